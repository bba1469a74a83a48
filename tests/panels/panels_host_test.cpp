// TERVANE-V1, -V2 and -V4 in the real host: their tables as the host sees them,
// the aircraft position decoded from the simulator's 64-bit values, a click on
// every rectangle doing what its button does, and V1 and V2 in one process each
// keeping their own state. Each test runs in a simulator directory of its own with
// a three-leg GPS memory file and a data manager stand-in that closes at once.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

#include "host.h"
#include "panels/v124/v1_geometry.h"
#include "panels/v124/v2_geometry.h"
#include "panels/v124/v4_geometry.h"
#include "scenario.h"
#include "sim_dir_fixture.h"
#include "support/exported_symbols.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace {

// What a test needs to know of one variant, read from its geometry table: sizes,
// element indices (the head is 0, the overlay 1, then the fields in table order)
// and a point inside each of its buttons (the centre of its box, face pixels).
struct Variant {
  const PanelGeometry* geometry;
  const char* file;
  int width, height, declaredWidth, fields, buttons;
  size_t leg, ident, name, waypointLat, heading, eta, presentLon, presentLat, status, arrival;
  struct Point {
    int x, y;
  } coupling, headingDisplay, groundSpeed, arrivalAction, hold, coordinates, next, previous, data,
      positionSource;
};

constexpr size_t kNone = 0;

constexpr size_t ElementOf(const PanelGeometry& g, FieldRole role) {
  int index = FieldIndex(g, role);
  return index < 0 ? kNone : size_t(2 + index);
}

constexpr Variant::Point PointIn(const PanelGeometry& g, ButtonRole role) {
  int index = ButtonIndex(g, role);
  if (index < 0) return {-1, -1};
  const Box& box = g.buttons[size_t(index)].box;
  return {box.CentreX(), box.CentreY()};
}

constexpr Variant FromGeometry(const PanelGeometry& g) {
  return {&g,
          g.gaugeFile,
          g.face.width,
          g.face.height,
          int(g.face.declaredWidth),
          int(g.fields.size()),
          int(g.buttons.size()),
          ElementOf(g, kLegField),
          ElementOf(g, kIdentField),
          ElementOf(g, kNameField),
          ElementOf(g, kWaypointLatField),
          ElementOf(g, kHeadingField),
          ElementOf(g, kEtaField),
          ElementOf(g, kPresentLonField),
          ElementOf(g, kPresentLatField),
          ElementOf(g, kStatusField),
          ElementOf(g, kArrivalActionField),
          PointIn(g, kCouplingButton),
          PointIn(g, kHeadingDisplayButton),
          PointIn(g, kGroundSpeedButton),
          PointIn(g, kArrivalActionButton),
          PointIn(g, kHoldButton),
          PointIn(g, kCoordinateFormatButton),
          PointIn(g, kNextLegButton),
          PointIn(g, kPreviousLegButton),
          PointIn(g, kDataButton),
          PointIn(g, kPositionSourceButton)};
}

constexpr Variant kV1 = FromGeometry(v1_geometry::kPanel);
constexpr Variant kV2 = FromGeometry(v2_geometry::kPanel);
constexpr Variant kV4 = FromGeometry(v4_geometry::kPanel);
const Variant* const kVariants[] = {&kV1, &kV2, &kV4};

// The three-leg program (London, Paris, Munich) in a simulator directory of the
// test's own.
class PanelsInHost : public SimDirTest {};

TEST_F(PanelsInHost, TablesAndArtAgree) {
  host::Host panel(dir_.string());
  for (const Variant* v : kVariants) {
    SCOPED_TRACE(v->file);
    host::Gauge& g = panel.Load(v->file);
    EXPECT_EQ(g.name, v->file);
    EXPECT_EQ(g.header->declaredWidth, uint32_t(v->declaredWidth));
    EXPECT_EQ(g.width, v->width);
    EXPECT_EQ(g.height, v->height);
    ASSERT_EQ(g.elements.size(), size_t(2 + v->fields));
    // The overlay covers the face and is hidden while the unit has power.
    ASSERT_EQ(g.bitmaps.count(102), 1u);
    EXPECT_EQ(g.bitmaps.at(102).size(), g.bitmaps.at(101).size());
    EXPECT_TRUE(g.Hidden(1));
    EXPECT_EQ(g.mouseRectCount, size_t(v->buttons + 2));
    const QImage& face = g.bitmaps.at(101);
    for (size_t i = 2; i < g.elements.size(); ++i) {
      auto* field = reinterpret_cast<StringElement*>(g.elements[i]);
      ASSERT_EQ(field->base.kind, kStringElement);
      EXPECT_STREQ(field->fontFace, "Courier New");
      // Every field lies on the face.
      EXPECT_LE(field->base.x + field->width, v->width) << i;
      EXPECT_LE(field->base.y + field->height, v->height) << i;
      // The module's field is the geometry table's, and the art drew nothing under it.
      const FieldGeometry& expected = v->geometry->fields[i - 2];
      EXPECT_EQ(field->base.x, expected.box.x) << i;
      EXPECT_EQ(field->base.y, expected.box.y) << i;
      EXPECT_EQ(field->width, expected.box.width) << i;
      EXPECT_EQ(field->height, expected.box.height) << i;
      EXPECT_EQ(field->maxChars, expected.maxChars) << i;
      EXPECT_EQ(field->textColour, expected.colour) << i;
      EXPECT_EQ(field->backgroundColour, expected.background) << i;
      int printed = 0;
      for (int y = expected.box.y; y < expected.box.y + expected.box.height; ++y)
        for (int x = expected.box.x; x < expected.box.x + expected.box.width; ++x)
          if ((face.pixel(x, y) & 0xFFFFFFu) != 0) ++printed;
      EXPECT_EQ(printed, 0) << "face pixels under field " << i;
    }
    // The registered rectangles are the geometry table's buttons, in its order.
    ASSERT_NE(g.mouseRects, nullptr);
    EXPECT_EQ(g.mouseRects[0].kind, kMouseGaugeEntry);
    for (size_t b = 0; b < size_t(v->buttons); ++b) {
      const MouseRect& rect = g.mouseRects[1 + b];
      const Box& expected = v->geometry->buttons[b].box;
      EXPECT_EQ(rect.kind, kMouseActive) << b;
      EXPECT_EQ(rect.x, expected.x) << b;
      EXPECT_EQ(rect.y, expected.y) << b;
      EXPECT_EQ(rect.width, expected.width) << b;
      EXPECT_EQ(rect.height, expected.height) << b;
    }
    EXPECT_EQ(g.mouseRects[1 + v->buttons].kind, kMouseGaugeClose);
  }
}

// Each module's whole public face: the two exports (the sanitizer's ODR markers
// aside); the panel's tables and routines stay hidden. The Concorde module adds
// its eleven data items, and nothing else; the second display has only the two.
TEST(PanelModules, ExportOnlyLinkageAndImportTable) {
  const std::vector<std::string> kBoth = {"ImportTable", "Linkage"};
  struct Module {
    const char* file;
    std::vector<std::string> exports;
  };
  const Module modules[] = {
      {kV1.file, kBoth},
      {kV2.file, kBoth},
      {kV4.file, kBoth},
      {"TERVANE-LEARJET.gau", kBoth},
      {"TERVANE-DIS2.gau", kBoth},
      {"TERVANE-Concorde.gau",
       {"ApHdg", "Dist", "ETAh", "ETAm", "ETAspeed", "Hdg", "I", "ImportTable", "InvalidData",
        "Lat", "Linkage", "Lon", "Pr"}},
  };
  for (const Module& m : modules)
    EXPECT_EQ(testsupport::ExportedSymbols(SIM_DIR "/Gauges/" + std::string(m.file)), m.exports)
        << m.file;
}

// Upper words of the simulator's latitude (signed) and longitude (unsigned) and the
// texts they give in both coordinate forms.
TEST_F(PanelsInHost, AircraftPositionFromTheSimulatorsWords) {
  struct Case {
    const char* what;
    uint32_t lat, lon;
    const char *latDms, *lonDms, *latDecimal, *lonDecimal;
  };
  const Case cases[] = {
      {"equator and Greenwich", 0, 0,
       "N  0\xBA"
       "00'00\"",
       "E  0\xBA"
       "00'00\"",
       "N  0\xBA"
       "0.00'",
       "E  0\xBA"
       "0.00'"},
      // 15/16 of 2^32: 22.5 degrees west less about a ten-thousandth of a minute.
      {"15/16 of the longitude word", 0, 0xF0000000u,
       "N  0\xBA"
       "00'00\"",
       "W 22\xBA"
       "29'59\"",
       "N  0\xBA"
       "0.00'",
       "W 22\xBA"
       "30.00'"},
      {"40.5 N", 4500786, 0,
       "N 40\xBA"
       "30'00\"",
       "E  0\xBA"
       "00'00\"",
       "N 40\xBA"
       "30.00'",
       "E  0\xBA"
       "0.00'"},
      {"a ten-thousandth of a minute less", 4500785, 0,
       "N 40\xBA"
       "29'59\"",
       "E  0\xBA"
       "00'00\"",
       "N 40\xBA"
       "30.00'",
       "E  0\xBA"
       "0.00'"},
      {"south", uint32_t(-4500786), 0,
       "S 40\xBA"
       "30'00\"",
       "E  0\xBA"
       "00'00\"",
       "S 40\xBA"
       "30.00'",
       "E  0\xBA"
       "0.00'"},
      // 2^31 is the 180th meridian; the simulator's scale puts it a shade past 180.
      {"180th meridian", 0, 0x80000000u,
       "N  0\xBA"
       "00'00\"",
       "W179\xBA"
       "59'59\"",
       "N  0\xBA"
       "0.00'",
       "W179\xBA"
       "60.00'"},
      {"just below 2^32", 0, 0xFFFFFFFFu,
       "N  0\xBA"
       "00'00\"",
       "W  0\xBA"
       "00'00\"",
       "N  0\xBA"
       "0.00'",
       "W  0\xBA"
       "0.00'"},
  };
  host::Host panel(dir_.string());
  host::Gauge& g = panel.Load("TERVANE-V1.gau");
  for (int decimal = 0; decimal < 2; ++decimal) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.what) + (decimal ? ", decimal" : ", DMS"));
      SetPosition(panel, 0x47, c.lat);
      SetPosition(panel, 0x48, c.lon);
      panel.Update();
      EXPECT_EQ(g.ShownText(kV1.presentLat), decimal ? c.latDecimal : c.latDms);
      EXPECT_EQ(g.ShownText(kV1.presentLon), decimal ? c.lonDecimal : c.lonDms);
    }
    ASSERT_TRUE(panel.Click(g, kV1.coordinates.x, kV1.coordinates.y));
  }
  // A latitude word far outside the earth still fits the field.
  SetPosition(panel, 0x47, 0x80000000u);
  panel.Update();
  EXPECT_LE(g.ShownText(kV1.presentLat).size(), 11u);
}

// A click inside each rectangle, checked by what the unit then shows or sends.
TEST_F(PanelsInHost, EveryRectangleDoesWhatItsButtonDoes) {
  for (const Variant* v : kVariants) {
    SCOPED_TRACE(v->file);
    host::Host panel(dir_.string());
    host::Gauge& g = panel.Load(v->file);
    auto click = [&](Variant::Point p) { return panel.Click(g, p.x, p.y); };
    SetPosition(panel, 0x47, 4500786);
    panel.Update();
    ASSERT_EQ(g.ShownText(v->leg), "01/03");
    ASSERT_EQ(g.ShownText(v->ident), "EGLL");
    EXPECT_FALSE(panel.Click(g, v->width - 2, v->height - 2));

    ASSERT_TRUE(click(v->next));
    EXPECT_EQ(g.ShownText(v->leg), "02/03");
    EXPECT_EQ(g.ShownText(v->ident), "LFPG");
    EXPECT_EQ(g.ShownText(v->name), "PARIS CH DE GAULLE");
    ASSERT_TRUE(click(v->previous));
    ASSERT_TRUE(click(v->previous));
    EXPECT_EQ(g.ShownText(v->leg), "03/03");
    ASSERT_TRUE(click(v->next));
    EXPECT_EQ(g.ShownText(v->leg), "01/03");

    ASSERT_TRUE(click(v->hold));
    EXPECT_EQ(g.ShownText(v->leg), "01-SD");
    ASSERT_TRUE(click(v->hold));
    EXPECT_EQ(g.ShownText(v->leg), "01/03");

    ASSERT_TRUE(click(v->arrivalAction));
    EXPECT_EQ(g.ShownText(v->arrival), "Ps");

    // No wind correction: HDG keeps the track; no ETA yet: the ETA button is inert.
    std::string heading = g.ShownText(v->heading);
    ASSERT_TRUE(click(v->headingDisplay));
    EXPECT_EQ(g.ShownText(v->heading), heading);
    ASSERT_TRUE(click(v->groundSpeed));
    EXPECT_EQ(g.ShownText(v->eta), "--:--");

    ASSERT_TRUE(click(v->coordinates));
    if (v->waypointLat != kNone) {
      EXPECT_EQ(g.ShownText(v->waypointLat),
                "N 51\xBA"
                "28.65'");  // at once
    }
    panel.Update();
    EXPECT_EQ(g.ShownText(v->presentLat),
              "N 40\xBA"
              "30.00'");
    if (v->positionSource.x >= 0) {
      ASSERT_TRUE(click(v->positionSource));
      panel.Update();
      EXPECT_EQ(g.ShownText(v->presentLat),
                "N 51\xBA"
                "28.65'");
      EXPECT_EQ(g.StateOf(g.Element(v->presentLat))->shownTextColour, 0x0028BEC8u);
    }

    panel.Sim().Set(0x67, 0.0);  // autopilot off: coupling engages it
    size_t before = panel.KeyEvents().size();
    ASSERT_TRUE(click(v->coupling));
    ASSERT_EQ(panel.KeyEvents().size(), before + 3);
    EXPECT_EQ(panel.KeyEvents()[before].eventId, 0x1002Cu);
    EXPECT_EQ(panel.KeyEvents()[before + 1].eventId, 0x1010Fu);
    EXPECT_EQ(panel.KeyEvents()[before + 2].eventId, 0x101FAu);
    panel.Update();
    EXPECT_EQ(g.ShownText(v->status), "ACTIVE");

    ASSERT_TRUE(click(v->data));
    EXPECT_EQ(g.ShownText(v->name), "DATA RELOADING");
    EXPECT_EQ(g.ShownText(v->ident), "-----");
    EXPECT_EQ(g.ShownText(v->leg), "--/--");
    panel.Update();
    EXPECT_EQ(g.ShownText(v->status), "STANDBY");  // the reload uncoupled the unit
  }
}

TEST_F(PanelsInHost, V1AndV2InOneProcessKeepTheirOwnState) {
  host::Host panel(dir_.string());
  host::Gauge& v1 = panel.Load(kV1.file);
  host::Gauge& v2 = panel.Load(kV2.file, 270, 0);
  SetPosition(panel, 0x47, 4500786);
  panel.Update();
  ASSERT_TRUE(panel.Click(v1, kV1.next.x, kV1.next.y));
  ASSERT_TRUE(panel.Click(v1, kV1.next.x, kV1.next.y));
  ASSERT_TRUE(panel.Click(v1, kV1.coordinates.x, kV1.coordinates.y));
  ASSERT_TRUE(panel.Click(v2, kV2.hold.x, kV2.hold.y));
  ASSERT_TRUE(panel.Click(v2, kV2.arrivalAction.x, kV2.arrivalAction.y));
  ASSERT_TRUE(panel.Click(v2, kV2.arrivalAction.x, kV2.arrivalAction.y));
  panel.Update();
  EXPECT_EQ(v1.ShownText(kV1.leg), "03/03");
  EXPECT_EQ(v1.ShownText(kV1.ident), "EDDM");
  EXPECT_EQ(v1.ShownText(kV1.arrival), "Of");
  EXPECT_EQ(v1.ShownText(kV1.presentLat),
            "N 40\xBA"
            "30.00'");
  EXPECT_EQ(v2.ShownText(kV2.leg), "01-SD");
  EXPECT_EQ(v2.ShownText(kV2.ident), "EGLL");
  EXPECT_EQ(v2.ShownText(kV2.arrival), "Ci");
  EXPECT_EQ(v2.ShownText(kV2.presentLat),
            "N 40\xBA"
            "30'00\"");
}

// Another process asks for a power failure through COM_AREA: the overlay shows,
// every field empties, every button but the data button is inert; when power
// returns the unit shows what it held before.
TEST_F(PanelsInHost, PowerFailureShowsTheOverlayAndStopsTheButtons) {
  for (const Variant* v : kVariants) {
    SCOPED_TRACE(v->file);
    host::Host panel(dir_.string());
    host::Gauge& g = panel.Load(v->file);
    auto click = [&](Variant::Point p) { return panel.Click(g, p.x, p.y); };
    panel.Update();
    ASSERT_TRUE(g.Hidden(1));
    sys::SharedArea* com = sys::OpenSharedArea("TERVANE_COM_IPC_11", 118);
    ASSERT_NE(com, nullptr);
    auto* view = static_cast<unsigned char*>(sys::SharedAreaView(com));
    auto requestPower = [&](int32_t failed) { std::memcpy(view + 114, &failed, 4); };

    requestPower(1);
    panel.Update();
    EXPECT_FALSE(g.Hidden(1));
    for (size_t i = 2; i < g.elements.size(); ++i) EXPECT_EQ(g.ShownText(i), "") << i;
    for (Variant::Point p : {v->coupling, v->headingDisplay, v->groundSpeed, v->arrivalAction,
                             v->hold, v->coordinates, v->next, v->previous, v->positionSource})
      if (p.x >= 0) EXPECT_TRUE(click(p));
    panel.Update();
    EXPECT_TRUE(panel.KeyEvents().empty());
    for (size_t i = 2; i < g.elements.size(); ++i) EXPECT_EQ(g.ShownText(i), "") << i;

    requestPower(0);
    panel.Update();
    EXPECT_TRUE(g.Hidden(1));
    EXPECT_EQ(g.ShownText(v->leg), "01/03");
    EXPECT_EQ(g.ShownText(v->ident), "EGLL");
    EXPECT_EQ(g.ShownText(v->arrival), "Of");
    EXPECT_EQ(g.ShownText(v->status), "STANDBY");

    // The data button works during the failure; the reload shows once power returns.
    requestPower(1);
    panel.Update();
    ASSERT_TRUE(click(v->data));
    EXPECT_EQ(g.ShownText(v->name), "");
    requestPower(0);
    panel.Update();
    EXPECT_EQ(g.ShownText(v->name), "DATA RELOADING");
    sys::CloseSharedArea(com);
  }
}

// The position fields are the only writers of the aircraft position in COM_AREA:
// it follows the simulator while the unit has power and keeps its last value
// through a power failure.
TEST_F(PanelsInHost, PublishedPositionHoldsThroughAPowerFailure) {
  host::Host panel(dir_.string());
  panel.Load(kV2.file);
  sys::SharedArea* com = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  ASSERT_NE(com, nullptr);
  void* view = sys::SharedAreaView(com);
  auto published = [&] {
    ComArea record = ReadComArea(view);
    return std::make_pair(int(record.aircraftLat.degrees), int(record.aircraftLon.degrees));
  };
  SetPosition(panel, 0x47, 4500786);      // N 40 30
  SetPosition(panel, 0x48, 0xF0000000u);  // W 22 29
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_EQ(published(), std::make_pair(40, 22));
  WriteAreaInt32(view, TERVANE_COM_AT(powerFailRequest), 1);
  SetPosition(panel, 0x47, 0);
  SetPosition(panel, 0x48, 0);
  for (int i = 0; i < 36; ++i) panel.Update();
  EXPECT_EQ(ReadAreaInt32(view, TERVANE_COM_AT(modelCode)), 0);  // the off record
  EXPECT_EQ(published(), std::make_pair(40, 22));
  WriteAreaInt32(view, TERVANE_COM_AT(powerFailRequest), 0);
  for (int i = 0; i < 18; ++i) panel.Update();
  EXPECT_EQ(published(), std::make_pair(0, 0));
  sys::CloseSharedArea(com);
}

// With the aircraft flying, the ETA button shows the ground speed until the fourth
// navigation cycle after the press (one cycle every 18 updates) counts it out.
TEST_F(PanelsInHost, EtaShowsTheGroundSpeedForFourCycles) {
  host::Host panel(dir_.string());
  host::ScenarioAircraft aircraft;
  aircraft.latitude = 51.3;
  aircraft.longitude = 0.2;
  aircraft.trueHeading = 150;
  aircraft.trueAirspeed = 250;
  aircraft.altitude = 9000;
  host::StartAircraft(panel, aircraft);
  host::Gauge& g = panel.Load(kV1.file);
  auto isTime = [](const std::string& text) {
    return text.size() == 5 && text[2] == ':' && text != "--:--";
  };
  auto isSpeed = [](const std::string& text) {
    return text.size() >= 2 && text[0] == ' ' && text.find(':') == std::string::npos;
  };
  for (int i = 0; i < 19; ++i) panel.Update();  // one navigation cycle at update 18
  ASSERT_TRUE(isTime(g.ShownText(kV1.eta))) << g.ShownText(kV1.eta);
  ASSERT_TRUE(panel.Click(g, kV1.groundSpeed.x, kV1.groundSpeed.y));
  EXPECT_TRUE(isSpeed(g.ShownText(kV1.eta))) << g.ShownText(kV1.eta);
  while (panel.UpdateCount() < 89) panel.Update();
  EXPECT_TRUE(isSpeed(g.ShownText(kV1.eta))) << g.ShownText(kV1.eta);
  panel.Update();  // the fourth cycle after the press
  EXPECT_TRUE(isTime(g.ShownText(kV1.eta))) << g.ShownText(kV1.eta);
}

// A wind stronger than the aircraft is fast has no wind triangle: coupled, the
// status blinks between green and red with the engine's blink phase.
TEST_F(PanelsInHost, StatusBlinksOnAWindWarning) {
  host::Host panel(dir_.string());
  host::ScenarioAircraft aircraft;
  aircraft.latitude = 51.3;
  aircraft.longitude = 0.2;
  aircraft.trueHeading = 150;
  aircraft.trueAirspeed = 60;
  aircraft.windFrom = 270;
  aircraft.windKnots = 150;
  aircraft.autopilot = true;
  host::StartAircraft(panel, aircraft);
  host::Gauge& g = panel.Load(kV1.file);
  for (int i = 0; i < 19; ++i) panel.Update();
  ASSERT_TRUE(panel.Click(g, kV1.coupling.x, kV1.coupling.y));
  std::set<uint32_t> colours;
  for (int i = 0; i < 36; ++i) {
    panel.Update();
    ASSERT_EQ(g.ShownText(kV1.status).rfind("ACTIVE", 0), 0u) << g.ShownText(kV1.status);
    colours.insert(g.StateOf(g.Element(kV1.status))->shownTextColour);
  }
  EXPECT_EQ(colours, (std::set<uint32_t>{0x0000FF, 0x00FF00}));
}

// The tour scenario with the sample GPS memory file: its snapshots come out the
// same on every run, and the units end where its clicks put them.
TEST_F(PanelsInHost, TourScenarioIsReproducible) {
  fs::copy_file(SAMPLE_GPS_MEMORY, dir_ / "TERVANE.dat", fs::copy_options::overwrite_existing);
  ExpectReproducibleTour(TOUR_SCENARIO, 5, [](host::Host& panel) {
    host::Gauge* v1 = panel.FindGauge(kV1.file);
    host::Gauge* v2 = panel.FindGauge(kV2.file);
    host::Gauge* v4 = panel.FindGauge(kV4.file);
    ASSERT_TRUE(v1 && v2 && v4);
    EXPECT_EQ(v1->ShownText(kV1.leg), "02/06");
    EXPECT_EQ(v1->ShownText(kV1.status).rfind("ACTIVE", 0), 0u);  // with or without WND
    EXPECT_EQ(v2->ShownText(kV2.ident), "LFPG");
    EXPECT_EQ(v4->ShownText(kV4.waypointLat),
              "N 49\xBA"
              "0.58'");
  });
}

}  // namespace
