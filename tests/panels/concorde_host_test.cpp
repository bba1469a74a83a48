// TERVANE-Concorde in the real host: its strip as the host sees it, its buttons,
// the eleven exported items seen through addresses looked up by name (the engine's
// own fields: every change shows at once), the position written only by the
// "LEG" label's routine, and no reaction to requests in COM_AREA.
#include <dlfcn.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "panels/concorde/concorde_geometry.h"
#include "scenario.h"
#include "sim_dir_fixture.h"
#include "sys/library.h"
#include "sys/shared_area.h"
#include "wire/program_records.h"
#include "wire/shared_areas.h"

namespace {

constexpr const PanelGeometry& kStrip = concorde_geometry::kPanel;

// Element index of a field: the head is 0 and the fields follow (no overlay).
constexpr size_t ElementOf(FieldRole role) { return size_t(1 + FieldIndex(kStrip, role)); }

struct Point {
  int x, y;
};
constexpr Point PointIn(ButtonRole role) {
  const Box& box = kStrip.buttons[size_t(ButtonIndex(kStrip, role))].box;
  return {box.CentreX(), box.CentreY()};
}

// The exported items of the loaded module, looked up as any reader would.
struct Items {
  explicit Items(host::Gauge& g) : handle(sys::LibraryNativeHandle(g.library)) {}
  template <typename T>
  T* At(const char* name) const {
    return static_cast<T*>(dlsym(handle, name));
  }
  void* handle;
};

using ConcordeInHost = SimDirTest;

TEST_F(ConcordeInHost, StripAsTheHostSeesIt) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kStrip.gaugeFile);
  EXPECT_EQ(g.header->declaredWidth, 240u);
  EXPECT_EQ(g.width, 310);
  EXPECT_EQ(g.height, 45);
  EXPECT_EQ(g.bitmaps.count(102), 0u);  // no overlay: the unit never loses power
  ASSERT_EQ(g.elements.size(), 1 + kStrip.fields.size());
  for (size_t i = 0; i < kStrip.fields.size(); ++i) {
    auto* field = reinterpret_cast<StringElement*>(g.elements[1 + i]);
    ASSERT_EQ(field->base.kind, kStringElement);
    EXPECT_EQ(field->base.x, kStrip.fields[i].box.x) << i;
    EXPECT_EQ(field->width, kStrip.fields[i].box.width) << i;
    EXPECT_EQ(field->maxChars, kStrip.fields[i].maxChars) << i;
    EXPECT_EQ(field->textColour, kStrip.fields[i].colour) << i;
  }
  EXPECT_EQ(g.mouseRectCount, kStrip.buttons.size() + 2);
  panel.Update();
  EXPECT_EQ(g.ShownText(ElementOf(kPositionLabelField)), "LEG");
  EXPECT_EQ(g.ShownText(ElementOf(kIdentLabel)), "ID");
  EXPECT_EQ(g.ShownText(ElementOf(kLegField)), "01/03");
  EXPECT_EQ(g.ShownText(ElementOf(kIdentField)), "EGLL");
  EXPECT_EQ(g.ShownText(ElementOf(kNameField)), "LONDON HEATHROW");
  EXPECT_EQ(g.ShownText(ElementOf(kStatusField)), " STBY ");
  EXPECT_EQ(g.ShownText(ElementOf(kArrivalActionField)), "OF");
}

TEST_F(ConcordeInHost, EveryRectangleDoesWhatItsButtonDoes) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kStrip.gaugeFile);
  auto click = [&](ButtonRole role) {
    Point p = PointIn(role);
    return panel.Click(g, p.x, p.y);
  };
  auto shown = [&](FieldRole role) { return g.ShownText(ElementOf(role)); };
  panel.Update();
  ASSERT_TRUE(click(kNextLegButton));
  EXPECT_EQ(shown(kLegField), "02/03");
  EXPECT_EQ(shown(kIdentField), "LFPG");
  ASSERT_TRUE(click(kPreviousLegButton));
  ASSERT_TRUE(click(kPreviousLegButton));
  EXPECT_EQ(shown(kLegField), "03/03");
  ASSERT_TRUE(click(kHoldButton));
  EXPECT_EQ(shown(kLegField), "03-SD");
  ASSERT_TRUE(click(kArrivalActionButton));
  EXPECT_EQ(shown(kArrivalActionField), "PS");
  std::string heading = shown(kHeadingField);
  ASSERT_TRUE(click(kHeadingDisplayButton));
  EXPECT_EQ(shown(kHeadingField), heading);  // no wind correction: the track stays

  panel.Sim().Set(0x67, 0.0);
  ASSERT_TRUE(click(kCouplingButton));
  ASSERT_EQ(panel.KeyEvents().size(), 3u);
  EXPECT_EQ(panel.KeyEvents()[0].eventId, 0x1002Cu);
  panel.Update();
  EXPECT_EQ(shown(kStatusField), "  ON  ");

  ASSERT_TRUE(click(kDataButton));
  EXPECT_EQ(shown(kNameField), "DATA RELOADING");
  EXPECT_EQ(shown(kIdentField), "-----");
  EXPECT_EQ(shown(kLegField), "--/--");
  panel.Update();
  EXPECT_EQ(shown(kStatusField), " STBY ");
}

// The items are the engine's fields: a leg step changes I at once, a navigation
// cycle Dist, the reload InvalidData and the active entry's name in Pr.
TEST_F(ConcordeInHost, ExportedItemsFollowTheEngine) {
  host::Host panel(dir_.string());
  host::ScenarioAircraft aircraft;
  aircraft.latitude = 51.3;
  aircraft.longitude = 0.2;
  aircraft.trueHeading = 150;
  aircraft.trueAirspeed = 250;
  aircraft.altitude = 9000;
  host::StartAircraft(panel, aircraft);
  host::Gauge& g = panel.Load(kStrip.gaugeFile);
  Items items(g);
  auto* leg = items.At<int32_t>("I");
  auto* program = items.At<ProgramLeg>("Pr");
  auto* invalid = items.At<int32_t>("InvalidData");
  auto* distance = items.At<double>("Dist");
  auto* track = items.At<int32_t>("Hdg");
  auto* commanded = items.At<int32_t>("ApHdg");
  auto* speed = items.At<int32_t>("ETAspeed");
  auto* hours = items.At<int32_t>("ETAh");
  auto* minutes = items.At<int32_t>("ETAm");
  ASSERT_TRUE(leg && program && invalid && distance && track && commanded && speed && hours &&
              minutes);
  EXPECT_EQ(*leg, 0);
  EXPECT_EQ(*invalid, 0);
  EXPECT_STREQ(program[1].ident, "LFPG");
  EXPECT_EQ(*distance, 0.0);

  for (int i = 0; i < 18; ++i) panel.Update();  // the first navigation cycle
  double toLondon = *distance;
  EXPECT_GT(toLondon, 10.0);
  EXPECT_GT(*speed, 200);
  EXPECT_NE(*track, 0);
  char trackText[8];
  std::snprintf(trackText, sizeof trackText, "%03d", *track);
  EXPECT_EQ(g.ShownText(ElementOf(kHeadingField)), trackText);

  Point next = PointIn(kNextLegButton);
  ASSERT_TRUE(panel.Click(g, next.x, next.y));
  EXPECT_EQ(*leg, 1);
  EXPECT_EQ(*distance, toLondon);  // recomputed only by the next cycle
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_GT(*distance, 100.0);    // Paris is well over 100 nm from Kent
  EXPECT_EQ(*commanded, *track);  // no wind: no correction

  Point data = PointIn(kDataButton);
  ASSERT_TRUE(panel.Click(g, data.x, data.y));
  EXPECT_EQ(*invalid, 1);
  EXPECT_STREQ(program[1].name, "DATA RELOADING");
  for (int i = 0; i < 35; ++i) panel.Update();
  EXPECT_EQ(*invalid, 0);
  EXPECT_STREQ(program[1].name, "PARIS CH DE GAULLE");
}

// Lat and Lon are written by the "LEG" label's routine alone: zero until the host
// first runs it, unchanged by button routines and refreshes, current after every
// host update.
TEST_F(ConcordeInHost, PositionItemsAreWrittenOnlyByTheLegLabel) {
  host::Host panel(dir_.string());
  SetPosition(panel, 0x47, 4500786);      // N 40 30
  SetPosition(panel, 0x48, 0x80000000u);  // the 180th meridian
  host::Gauge& g = panel.Load(kStrip.gaugeFile);
  Items items(g);
  auto* lat = items.At<GeoCoord>("Lat");
  auto* lon = items.At<GeoCoord>("Lon");
  ASSERT_TRUE(lat && lon);
  const unsigned char zeros[sizeof(GeoCoord)] = {};
  EXPECT_EQ(std::memcmp(lat, zeros, sizeof zeros), 0);
  EXPECT_EQ(std::memcmp(lon, zeros, sizeof zeros), 0);

  panel.Update();
  EXPECT_EQ(lat->hemisphere, 'N');
  EXPECT_EQ(int32_t(lat->degrees), 40);
  EXPECT_EQ(lon->hemisphere, 'W');
  EXPECT_EQ(int32_t(lon->degrees), 179);

  SetPosition(panel, 0x47, 0);  // the equator
  for (ButtonRole role : {kNextLegButton, kHoldButton, kArrivalActionButton, kCouplingButton}) {
    Point p = PointIn(role);
    ASSERT_TRUE(panel.Click(g, p.x, p.y));
  }
  EXPECT_EQ(int32_t(lat->degrees), 40);
  panel.Update();
  EXPECT_EQ(lat->hemisphere, 'N');
  EXPECT_EQ(int32_t(lat->degrees), 0);
}

// Requests left in COM_AREA (power failure, leg, coupling, reload) are not taken;
// the unit keeps publishing its model code 301, and the publication clears them.
TEST_F(ConcordeInHost, TakesNoRequestsFromComArea) {
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load(kStrip.gaugeFile);
  Items items(g);
  panel.Update();
  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  void* view = sys::SharedAreaView(com);
  WriteAreaInt32(view, TERVANE_COM_AT(powerFailRequest), 1);
  WriteAreaInt32(view, TERVANE_COM_AT(legRequest), 1);
  WriteAreaInt32(view, TERVANE_COM_AT(activeLeg), 2);
  WriteAreaInt32(view, TERVANE_COM_AT(headingCoupled), 1);
  WriteAreaInt32(view, TERVANE_COM_AT(reloadRequest), 1);
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_EQ(*items.At<int32_t>("I"), 0);
  EXPECT_EQ(*items.At<int32_t>("InvalidData"), 0);
  EXPECT_EQ(g.ShownText(ElementOf(kLegField)), "01/03");
  EXPECT_EQ(g.ShownText(ElementOf(kStatusField)), " STBY ");
  EXPECT_TRUE(panel.KeyEvents().empty());
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(modelCode)), 301);
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(legRequest)), 0);
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(reloadRequest)), 0);
  sys::CloseSharedArea(com);
}

}  // namespace
