// TERVANE-LEARJET in the real host: its table as the host sees it (face and
// overlay, 24 fields, 8 keys), the labels and legends drawn as fields, a click on
// every key, the coordinate format taking effect at the next update, and the
// power-failure overlay.
#include <cstring>
#include <string>

#include "panels/learjet/learjet_geometry.h"
#include "sim_dir_fixture.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace {

// Every element index and click point in these tests comes from this geometry table, so the tests
// follow the table rather than fixed coordinates.
constexpr const PanelGeometry& kScreen = learjet_geometry::kPanel;

// Element index of a field: the head is 0, the overlay 1, then the fields.
constexpr size_t ElementOf(FieldRole role) { return size_t(2 + FieldIndex(kScreen, role)); }

// Each test gets the fixture's simulator directory, whose program the tests read as three legs
// beginning EGLL, then LFPG.
class LearJetInHost : public SimDirTest {
 protected:
  // Reads what the host currently displays for the field, so a check sees text only after a
  // routine or a key has written it.
  std::string Shown(host::Gauge& g, FieldRole role) { return g.ShownText(ElementOf(role)); }
  // Clicks the centre of the key's box and returns what the host's Click returns, which every
  // caller here expects to be true.
  bool Press(host::Host& panel, host::Gauge& g, ButtonRole role) {
    const Box& box = kScreen.buttons[size_t(ButtonIndex(kScreen, role))].box;
    return panel.Click(g, box.CentreX(), box.CentreY());
  }
};

TEST_F(LearJetInHost, TableLabelsAndLegends) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kScreen.gaugeFile);
  EXPECT_EQ(g.header->declaredWidth, 240u);
  EXPECT_EQ(g.width, 256);
  EXPECT_EQ(g.height, 190);
  // One element per field after the head and the overlay, so the field count fixes the element
  // count.
  ASSERT_EQ(g.elements.size(), 2 + kScreen.fields.size());
  // Bitmap 102 is the overlay; element 1 must start hidden because the unit starts with power.
  ASSERT_EQ(g.bitmaps.count(102), 1u);
  EXPECT_TRUE(g.Hidden(1));
  // One rectangle per key, plus the two gauge rectangles that bracket them.
  EXPECT_EQ(g.mouseRectCount, kScreen.buttons.size() + 2);
  const QImage& face = g.bitmaps.at(101);
  for (size_t i = 0; i < kScreen.fields.size(); ++i) {
    auto* field = reinterpret_cast<StringElement*>(g.elements[2 + i]);
    const FieldGeometry& expected = kScreen.fields[i];
    EXPECT_EQ(field->base.x, expected.box.x) << i;
    EXPECT_EQ(field->base.y, expected.box.y) << i;
    EXPECT_EQ(field->maxChars, expected.maxChars) << i;
    EXPECT_EQ(field->textColour, expected.colour) << i;
    // The art must be black under every field box, except row 111, where a white line crosses the
    // face.
    for (int y = expected.box.y; y < expected.box.y + expected.box.height; ++y)
      for (int x = expected.box.x; x < expected.box.x + expected.box.width; ++x)
        if (y != 111) ASSERT_EQ(face.pixel(x, y) & 0xFFFFFFu, 0u) << "face under field " << i;
  }
  EXPECT_EQ(face.pixel(8, 111) & 0xFFFFFFu, 0xFFFFFFu);  // the white lines
  EXPECT_EQ(face.pixel(246, 0) & 0xFFFFFFu, 0xFFFFFFu);
  // One update runs the field routines; before it the fields hold no text to compare.
  panel.Update();
  const std::pair<FieldRole, const char*> shown[] = {
      {kLegLabel, "LEG"},          {kIdentLabel, "ID"},          {kSpeedLabel, "SPD"},
      {kEtaLabel, "ETA"},          {kHeadingLabel, "HDG"},       {kWindHeadingLabel, "WHD"},
      {kDistanceLabel, "DST"},     {kDataLegend, "DA"},          {kModeLegend, "MD"},
      {kHoldLegendField, "PL"},    {kPositionLegendField, "AC"}, {kCouplingLegendField, "SY"},
      {kArrivalActionField, "OF"}, {kLegField, "01/03"},         {kIdentField, "EGLL"},
      {kSpeedField, "----"},       {kEtaField, "--:--"},         {kStatusField, "    "},
  };
  for (const auto& [role, text] : shown) EXPECT_EQ(Shown(g, role), text) << role;
}

TEST_F(LearJetInHost, EveryKeyDoesWhatItsLegendSays) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kScreen.gaugeFile);
  // Set before the first update so the present-position lines have a value to format.
  SetPosition(panel, 0x47, 4500786);  // N 40 30
  panel.Update();
  ASSERT_TRUE(Press(panel, g, kNextLegButton));
  EXPECT_EQ(Shown(g, kLegField), "02/03");
  EXPECT_EQ(Shown(g, kIdentField), "LFPG");
  // From leg 2, the first press goes to leg 1 and the second wraps round to leg 3.
  ASSERT_TRUE(Press(panel, g, kPreviousLegButton));
  ASSERT_TRUE(Press(panel, g, kPreviousLegButton));
  EXPECT_EQ(Shown(g, kLegField), "03/03");
  // With hold on, the leg field shows the leg number with SD in place of the leg count.
  ASSERT_TRUE(Press(panel, g, kHoldButton));
  EXPECT_EQ(Shown(g, kHoldLegendField), "SD");
  EXPECT_EQ(Shown(g, kLegField), "03-SD");
  ASSERT_TRUE(Press(panel, g, kArrivalActionButton));
  EXPECT_EQ(Shown(g, kArrivalActionField), "PS");

  // MD: the position lines take the decimal form at the next host update only.
  ASSERT_TRUE(Press(panel, g, kCoordinateFormatButton));
  // Straight after the press the line still holds the degrees, minutes and seconds form.
  EXPECT_EQ(Shown(g, kPresentLatField),
            "N 40\xBA"
            "30'00\"");
  panel.Update();
  EXPECT_EQ(Shown(g, kPresentLatField),
            "N 40\xBA"
            "30.00'");

  ASSERT_TRUE(Press(panel, g, kPositionSourceButton));
  EXPECT_EQ(Shown(g, kPositionLegendField), "WP");  // at once
  EXPECT_EQ(Shown(g, kPresentLatField),
            "N 40\xBA"
            "30.00'");
  // The active leg is leg 3, so the line now shows that waypoint's latitude in decimal form.
  panel.Update();
  EXPECT_EQ(Shown(g, kPresentLatField),
            "N 48\xBA"
            "21.23'");  // Munich, the active leg

  // With variable 0x67 at zero, the coupling press is expected to send exactly three key events.
  panel.Sim().Set(0x67, 0.0);
  ASSERT_TRUE(Press(panel, g, kCouplingButton));
  EXPECT_EQ(Shown(g, kCouplingLegendField), "AP");  // at once
  ASSERT_EQ(panel.KeyEvents().size(), 3u);
  EXPECT_EQ(panel.KeyEvents()[0].eventId, 0x1002Cu);

  // The reload blanks the name, ident and distance at once, before any update.
  ASSERT_TRUE(Press(panel, g, kDataButton));
  EXPECT_EQ(Shown(g, kNameField), "DATA RELOADING");
  EXPECT_EQ(Shown(g, kIdentField), "-----");
  EXPECT_EQ(Shown(g, kDistanceField), "-----");
  panel.Update();
  EXPECT_EQ(Shown(g, kCouplingLegendField), "SY");  // the reload uncoupled the unit
}

TEST_F(LearJetInHost, PowerFailureShowsTheOverlayAndEmptiesEveryField) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kScreen.gaugeFile);
  panel.Update();
  // The test writes the power-failure request itself, standing in for another process that uses
  // the same area.
  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  void* view = sys::SharedAreaView(com);
  WriteAreaInt32(view, TERVANE_COM_AT(powerFailRequest), 1);
  panel.Update();
  // After the update the overlay shows, and every field from element 2 onward is empty.
  EXPECT_FALSE(g.Hidden(1));
  for (size_t i = 2; i < g.elements.size(); ++i) EXPECT_EQ(g.ShownText(i), "") << i;
  // Clicks still land on their rectangles during the failure, but the checks after power returns
  // show that they changed nothing.
  EXPECT_TRUE(Press(panel, g, kPositionSourceButton));
  EXPECT_TRUE(Press(panel, g, kHoldButton));
  WriteAreaInt32(view, TERVANE_COM_AT(powerFailRequest), 0);
  panel.Update();
  EXPECT_TRUE(g.Hidden(1));
  EXPECT_EQ(Shown(g, kPositionLegendField), "AC");
  EXPECT_EQ(Shown(g, kHoldLegendField), "PL");
  EXPECT_EQ(Shown(g, kLegLabel), "LEG");
  sys::CloseSharedArea(com);
}

}  // namespace
