// TERVANE-V3 and TERVANE-KLN90B in the real host: their records against the
// geometry tables, their two exports, the transponder code entered with clicks
// and read back from the simulator, the data key and a reload requested through
// COM_AREA, the KLN 90B off record and knob, the tour scenario's reproducible
// snapshots, and each unit flying the sample program coupled. Each test runs in a
// simulator directory of its own with a data manager stand-in that closes at once.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "flight_summary.h"
#include "host.h"
#include "panels/kln90b/kln90b_geometry.h"
#include "panels/v3/v3_geometry.h"
#include "scenario.h"
#include "sys/shared_area.h"
#include "tests/panels/sim_dir_fixture.h"
#include "wire/shared_areas.h"

namespace {

// Element indices: the head is 0, its children follow in list order.
namespace v3 {
using namespace v3_geometry;
constexpr size_t Element(Field f) { return 1 + size_t(f); }
constexpr size_t kLampElement = 1 + kFieldCount;
}  // namespace v3
namespace kln {
using namespace kln90b_geometry;
constexpr size_t Element(Field f) { return 2 + size_t(f); }
constexpr size_t kSeparatorElement = 1, kOverlayElement = 2 + kFieldCount,
                 kEntLampElement = kOverlayElement + 1, kGpsOnLampElement = kOverlayElement + 2;
}  // namespace kln

// The three-leg program (London, Paris, Munich) in a simulator directory of the
// test's own.
class UnitsInHost : public SimDirTest {
 protected:
  static bool ClickAt(host::Host& panel, host::Gauge& g, const Box& box) {
    return panel.Click(g, box.CentreX(), box.CentreY());
  }
};

void ExpectFieldsAsTable(host::Gauge& g, size_t first, int count, const Box* boxes,
                         const int32_t* maxChars) {
  for (int i = 0; i < count; ++i) {
    auto* field = reinterpret_cast<StringElement*>(g.elements[first + size_t(i)]);
    ASSERT_EQ(field->base.kind, kStringElement) << i;
    EXPECT_EQ(field->base.x, boxes[i].x) << i;
    EXPECT_EQ(field->base.y, boxes[i].y) << i;
    EXPECT_EQ(field->width, boxes[i].width) << i;
    EXPECT_EQ(field->height, boxes[i].height) << i;
    EXPECT_EQ(field->maxChars, maxChars[i]) << i;
    EXPECT_STREQ(field->fontFace, "Courier New");
  }
}

void ExpectRectsAsTable(host::Gauge& g, int count, const Box* boxes, const int32_t* cursors) {
  ASSERT_EQ(g.mouseRectCount, size_t(count + 2));
  EXPECT_EQ(g.mouseRects[0].kind, kMouseGaugeEntry);
  for (int i = 0; i < count; ++i) {
    const MouseRect& r = g.mouseRects[1 + i];
    EXPECT_EQ(r.kind, kMouseActive) << i;
    EXPECT_EQ(r.x, boxes[i].x) << i;
    EXPECT_EQ(r.y, boxes[i].y) << i;
    EXPECT_EQ(r.width, boxes[i].width) << i;
    EXPECT_EQ(r.height, boxes[i].height) << i;
    EXPECT_EQ(r.cursor, cursors[i]) << i;
  }
  EXPECT_EQ(g.mouseRects[1 + count].kind, kMouseGaugeClose);
}

TEST_F(UnitsInHost, TablesAsTheGeometrySays) {
  host::Host panel(dir_.string());
  {
    SCOPED_TRACE("V3");
    host::Gauge& g = panel.Load("TERVANE-V3.gau");
    EXPECT_EQ(g.header->declaredWidth, 170u);
    EXPECT_EQ(g.width, 490);
    EXPECT_EQ(g.height, 130);
    ASSERT_EQ(g.elements.size(), size_t(2 + v3::kFieldCount));
    EXPECT_EQ(g.bitmaps.at(102).size(), QSize(33, 20));
    Box boxes[v3::kFieldCount];
    int32_t chars[v3::kFieldCount];
    for (int i = 0; i < v3::kFieldCount; ++i)
      boxes[i] = v3::kFields[i].box, chars[i] = v3::kFields[i].maxChars;
    ExpectFieldsAsTable(g, 1, v3::kFieldCount, boxes, chars);
    Box keys[v3::kKeyCount];
    int32_t cursors[v3::kKeyCount];
    for (int i = 0; i < v3::kKeyCount; ++i)
      keys[i] = v3::kKeys[i].box, cursors[i] = v3::kKeys[i].cursor;
    ExpectRectsAsTable(g, v3::kKeyCount, keys, cursors);
    panel.Update();
    EXPECT_TRUE(g.Hidden(v3::kLampElement));  // not coupled
  }
  {
    SCOPED_TRACE("KLN 90B");
    host::Gauge& g = panel.Load("TERVANE-KLN90B.gau", 0, 140);
    EXPECT_EQ(g.header->declaredWidth, 170u);
    EXPECT_EQ(g.width, 493);
    EXPECT_EQ(g.height, 154);
    ASSERT_EQ(g.elements.size(), size_t(5 + kln::kFieldCount));
    EXPECT_EQ(g.bitmaps.at(104).size(), QSize(11, 11));
    EXPECT_EQ(g.bitmaps.at(105).size(), QSize(32, 20));
    EXPECT_EQ(g.bitmaps.at(106).size(), QSize(9, 96));
    EXPECT_EQ(g.bitmaps.at(107).size(), QSize(333, 116));
    Box boxes[kln::kFieldCount];
    int32_t chars[kln::kFieldCount];
    for (int i = 0; i < kln::kFieldCount; ++i)
      boxes[i] = kln::kFields[i].box, chars[i] = kln::kFields[i].maxChars;
    ExpectFieldsAsTable(g, 2, kln::kFieldCount, boxes, chars);
    Box controls[kln::kControlCount];
    int32_t cursors[kln::kControlCount];
    for (int i = 0; i < kln::kControlCount; ++i)
      controls[i] = kln::kControls[i].box, cursors[i] = kln::kControls[i].cursor;
    ExpectRectsAsTable(g, kln::kControlCount, controls, cursors);
    // Starts switched off: the overlay shown, both lamps dark.
    EXPECT_FALSE(g.Hidden(kln::kOverlayElement));
    EXPECT_TRUE(g.Hidden(kln::kEntLampElement));
    EXPECT_TRUE(g.Hidden(kln::kGpsOnLampElement));
    EXPECT_FALSE(g.Hidden(kln::kSeparatorElement));
  }
}

// Each module's whole public face: the two exports (the sanitizer's ODR markers
// aside).
TEST(UnitModules, ExportOnlyLinkageAndImportTable) {
  for (const char* file : {"TERVANE-V3.gau", "TERVANE-KLN90B.gau"}) {
    std::string command = "nm -D --defined-only '" SIM_DIR "/Gauges/" + std::string(file) + "'";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::vector<std::string> names;
    char line[512];
    while (std::fgets(line, sizeof line, pipe)) {
      char name[256];
      if (std::sscanf(line, "%*s %*s %255s", name) == 1 &&
          std::string(name).rfind("__odr_asan", 0) != 0)
        names.push_back(name);
    }
    pclose(pipe);
    EXPECT_EQ(names, (std::vector<std::string>{"ImportTable", "Linkage"})) << file;
  }
}

// Knob, knob, 7, 7, 0, 0, knob: the simulator's transponder then holds 7700.
TEST_F(UnitsInHost, V3TransponderCodeThroughTheKeys) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load("TERVANE-V3.gau");
  panel.Sim().SetTransponder(0x1200);
  panel.Update();
  auto key = [&](v3::Key k) { return ClickAt(panel, g, v3::kKeys[k].box); };
  ASSERT_TRUE(key(v3::kKnob));
  EXPECT_EQ(g.ShownText(v3::Element(v3::kWindow)), "1200");
  ASSERT_TRUE(key(v3::kKnob));
  for (v3::Key k : {v3::kKey7, v3::kKey7, v3::kKey0, v3::kKey0}) ASSERT_TRUE(key(k));
  EXPECT_EQ(g.ShownText(v3::Element(v3::kArrival)), "Of");  // key 0 typed a digit
  ASSERT_TRUE(key(v3::kKnob));
  ASSERT_EQ(panel.KeyEvents().size(), 1u);
  EXPECT_EQ(panel.KeyEvents()[0].eventId, 0x100B3u);
  EXPECT_EQ(panel.KeyEvents()[0].value, 0x7700u);
  EXPECT_EQ(panel.Sim().Variable(0x26)->storage.bcd, 0x7700u);
  EXPECT_EQ(g.ShownText(v3::Element(v3::kWindow)), "7700");
  // Two navigation cycles later the window shows the heading value again.
  for (int i = 0; i < 36; ++i) panel.Update();
  EXPECT_EQ(g.ShownText(v3::Element(v3::kWindow)).size(), 4u);
  EXPECT_EQ(g.ShownText(v3::Element(v3::kWindow))[0], ' ');
}

// The data key shows "DATA RELOADING" on the main line; a reload asked for through
// COM_AREA does not show the name: the main line reads "--/-- ID: -----".
TEST_F(UnitsInHost, V3ReloadFromTheDataKeyAndFromComArea) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load("TERVANE-V3.gau");
  panel.Update();
  ASSERT_TRUE(ClickAt(panel, g, v3::kKeys[v3::kKey6].box));
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "DATA RELOADING");
  for (int i = 0; i < 36; ++i) panel.Update();
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "01/03 ID: EGLL");

  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  WriteAreaInt32(sys::SharedAreaView(com), TERVANE_COM_AT(reloadRequest), 1);
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "--/-- ID: -----");
  for (int i = 0; i < 34; ++i) panel.Update();
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "01/03 ID: EGLL");
  sys::CloseSharedArea(com);
}

// During a power failure the fields are empty and the keys dead, except key 6:
// it types the digit 6 into an entry in progress, and otherwise opens the data
// manager, whose reload shows once power returns.
TEST_F(UnitsInHost, V3KeySixDuringAPowerFailure) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load("TERVANE-V3.gau");
  panel.Sim().SetTransponder(0x1200);
  panel.Update();
  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  auto requestPower = [&](int32_t failed) {
    WriteAreaInt32(sys::SharedAreaView(com), TERVANE_COM_AT(powerFailRequest), failed);
    panel.Update();
  };
  auto key = [&](v3::Key k) { return ClickAt(panel, g, v3::kKeys[k].box); };
  ASSERT_TRUE(key(v3::kKnob));
  ASSERT_TRUE(key(v3::kKnob));  // editing 1200 from the leftmost digit
  requestPower(1);
  for (size_t i = 1; i <= size_t(v3::kFieldCount); ++i) EXPECT_EQ(g.ShownText(i), "") << i;
  ASSERT_TRUE(key(v3::kKey3));  // dead
  ASSERT_TRUE(key(v3::kKey6));
  requestPower(0);
  ASSERT_TRUE(key(v3::kKnob));
  ASSERT_EQ(panel.KeyEvents().size(), 1u);
  EXPECT_EQ(panel.KeyEvents()[0].value, 0x6200u);

  for (int i = 0; i < 36; ++i) panel.Update();  // the code shown runs out
  requestPower(1);
  ASSERT_TRUE(key(v3::kKey6));
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "");
  requestPower(0);
  EXPECT_EQ(g.ShownText(v3::Element(v3::kMainLine)), "DATA RELOADING");
  sys::CloseSharedArea(com);
}

// Off: the off record every cycle and no navigation; on: the running record with
// model code 101. The knob is inert while a reload is pending.
TEST_F(UnitsInHost, Kln90bOffRecordKnobAndReload) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load("TERVANE-KLN90B.gau");
  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  void* view = sys::SharedAreaView(com);
  for (int i = 0; i < 36; ++i) panel.Update();
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(modelCode)), 0);
  EXPECT_EQ(g.ShownText(kln::Element(kln::kMainLine)), "");

  auto control = [&](kln::Control c) { return ClickAt(panel, g, kln::kControls[c].box); };
  ASSERT_TRUE(control(kln::kGpsOnKnob));
  EXPECT_TRUE(g.Hidden(kln::kOverlayElement));
  EXPECT_FALSE(g.Hidden(kln::kGpsOnLampElement));
  EXPECT_EQ(g.ShownText(kln::Element(kln::kMainLine)), "01/03 ID: EGLL");
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(modelCode)), 101);

  ASSERT_TRUE(control(kln::kDirectToKey));
  EXPECT_EQ(g.ShownText(kln::Element(kln::kMainLine)), "DATA RELOADING");
  ASSERT_TRUE(control(kln::kGpsOnKnob));  // inert: the reload is pending
  EXPECT_TRUE(g.Hidden(kln::kOverlayElement));
  for (int i = 0; i < 36; ++i) panel.Update();
  EXPECT_EQ(g.ShownText(kln::Element(kln::kMainLine)), "01/03 ID: EGLL");
  ASSERT_TRUE(control(kln::kGpsOnKnob));
  EXPECT_FALSE(g.Hidden(kln::kOverlayElement));
  sys::CloseSharedArea(com);
}

// The tour scenario with the sample GPS memory file: its snapshots come out the
// same on every run, and the units end where its clicks put them.
TEST_F(UnitsInHost, TourScenarioIsReproducible) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  ExpectReproducibleTour(TOUR_SCENARIO, 6, [](host::Host& panel) {
    host::Gauge* unitV3 = panel.FindGauge("TERVANE-V3.gau");
    host::Gauge* unitKln = panel.FindGauge("TERVANE-KLN90B.gau");
    ASSERT_TRUE(unitV3 && unitKln);
    EXPECT_EQ(unitV3->ShownText(v3::Element(v3::kMainLine)), "02/06 ID: LFPG");
    EXPECT_EQ(unitV3->ShownText(v3::Element(v3::kStatus)).substr(0, 3), "ON ");
    EXPECT_FALSE(unitV3->Hidden(v3::kLampElement));
    EXPECT_EQ(panel.Sim().Variable(0x26)->storage.bcd, 0x7700u);
    // The KLN 90B was switched off while coupled: overlay up, lamps dark.
    EXPECT_FALSE(unitKln->Hidden(kln::kOverlayElement));
    EXPECT_TRUE(unitKln->Hidden(kln::kEntLampElement));
    EXPECT_TRUE(unitKln->Hidden(kln::kGpsOnLampElement));
    EXPECT_EQ(unitKln->ShownText(kln::Element(kln::kHeading)).substr(0, 3), "WHG");
  });
}

// Each unit flies the sample program coupled (London to Munich, six legs, with a
// crosswind), passes every waypoint within 2 nm and pauses the simulator at the end.
TEST_F(UnitsInHost, EachUnitFliesTheSampleProgram) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  for (const char* file : {V3_FLIGHT_SCENARIO, KLN90B_FLIGHT_SCENARIO}) {
    SCOPED_TRACE(file);
    host::Scenario flight = host::LoadScenario(file);
    host::Host panel(dir_.string());
    host::FlightSummary summary;
    host::RunOptions options;
    options.summary = &summary;
    host::RunScenario(panel, flight, options);
    ASSERT_EQ(summary.Waypoints().size(), 6u);
    for (const auto& w : summary.Waypoints()) EXPECT_LT(w.closestNm, 2.0) << w.ident;
    EXPECT_EQ(summary.LegsSequenced(), 5);
    EXPECT_TRUE(summary.Arrived());
    EXPECT_TRUE(panel.Sim().Paused());
  }
}

}  // namespace
