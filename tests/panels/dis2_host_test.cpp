// TERVANE-DIS2 in the real host beside TERVANE-Concorde: the pages and their key,
// the lines following the Concorde engine through its exported items, the
// placeholders for an invalid program, an index out of the table, a missing
// Concorde module, and the zeros of a Concorde module the host never installed;
// the library held from install to kill.
#include <cstring>
#include <string>

#include "panels/concorde/concorde_geometry.h"
#include "panels/dis2/dis2_geometry.h"
#include "sim_dir_fixture.h"
#include "sys/library.h"
#include "wire/program_records.h"

namespace {

constexpr char kConcorde[] = "TERVANE-Concorde.gau";
constexpr char kDis2[] = "TERVANE-DIS2.gau";

// Leg 3 is ABCD at N 45 30'15" (30.25 decimal minutes), E 7 10'30".
constexpr char kProgram[] =
    "EGLL\r\nLONDON HEATHROW\r\nW  0* 27.68m\r\nN 51* 28.65m\r\n\r\n"
    "LFPG\r\nPARIS CH DE GAULLE\r\nE  2* 32.87m\r\nN 49* 0.58m\r\n\r\n"
    "ABCD\r\nTHIRD POINT\r\nE  7* 10.50m\r\nN 45* 30.25m\r\n";

// The simulator's latitude word for N 45 30'15": 273025 hundredths of a minute.
constexpr uint32_t kLatitude45_30_15 = 5056919;

struct Lines {
  std::string top, middle, bottom;
  bool operator==(const Lines&) const = default;
};
std::ostream& operator<<(std::ostream& out, const Lines& l) {
  return out << '[' << l.top << "|" << l.middle << "|" << l.bottom << ']';
}

Lines Shown(const host::Gauge& dis2) {
  return {dis2.ShownText(1), dis2.ShownText(2), dis2.ShownText(3)};
}

const Lines kWaypointPlaceholders = {"LG -- -----", "- --\xBA--'--\"", "- --\xBA--'--\""};
const Lines kTimePlaceholders = {"ETA   --:--", "DST   -----", "GSPD   ----"};

class SecondDisplay : public SimDirTest {
 protected:
  void SetUp() override {
    SimDirTest::SetUp();
    WriteProgram(kProgram);
  }

  // Replaces the Gauges link with a folder of its own holding DIS2 and, when asked,
  // a fresh copy of the Concorde module (one this process has never loaded).
  void OwnGaugesFolder(bool withConcordeCopy) {
    fs::remove(dir_ / "Gauges");
    fs::create_directory(dir_ / "Gauges");
    fs::create_symlink(fs::path(SIM_DIR) / "Gauges" / kDis2, dir_ / "Gauges" / kDis2);
    if (withConcordeCopy)
      fs::copy_file(fs::path(SIM_DIR) / "Gauges" / kConcorde, dir_ / "Gauges" / kConcorde);
  }

  bool ClickPage(host::Host& panel, host::Gauge& dis2) {
    using dis2_geometry::kPageKey;
    return panel.Click(dis2, kPageKey.CentreX(), kPageKey.CentreY());
  }

  bool ClickConcorde(host::Host& panel, host::Gauge& strip, ButtonRole role) {
    const Box& box =
        concorde_geometry::kPanel.buttons[size_t(ButtonIndex(concorde_geometry::kPanel, role))].box;
    return panel.Click(strip, box.CentreX(), box.CentreY());
  }
};

TEST_F(SecondDisplay, PagesFollowTheConcordeEngine) {
  host::Host panel(dir_.string());
  SetPosition(panel, 0x47, kLatitude45_30_15);
  host::Gauge& strip = panel.Load(kConcorde);
  host::Gauge& dis2 = panel.Load(kDis2, 0, 50);
  EXPECT_EQ(dis2.header->declaredWidth, 240u);
  EXPECT_EQ(dis2.width, dis2_geometry::kFaceWidth);
  EXPECT_EQ(dis2.height, dis2_geometry::kFaceHeight);
  panel.Update();
  EXPECT_EQ(Shown(dis2).top, "LG 01 EGLL");  // page 1 first

  ASSERT_TRUE(ClickConcorde(panel, strip, kNextLegButton));
  ASSERT_TRUE(ClickConcorde(panel, strip, kNextLegButton));
  panel.Update();
  const Lines waypoint = {"LG 03 ABCD",
                          "N 45\xBA"
                          "30'15\"",
                          "E  7\xBA"
                          "10'30\""};
  EXPECT_EQ(Shown(dis2), waypoint);

  // The items are the engine's fields: a write through one shows on the next update.
  auto* distance = static_cast<double*>(sys::LibrarySymbol(strip.library, "Dist"));
  auto* hours = static_cast<int32_t*>(sys::LibrarySymbol(strip.library, "ETAh"));
  auto* minutes = static_cast<int32_t*>(sys::LibrarySymbol(strip.library, "ETAm"));
  auto* speed = static_cast<int32_t*>(sys::LibrarySymbol(strip.library, "ETAspeed"));
  ASSERT_TRUE(distance && hours && minutes && speed);
  *distance = 1234.9;
  *hours = 1;
  *minutes = 5;
  *speed = 250;
  ASSERT_TRUE(ClickPage(panel, dis2));
  EXPECT_EQ(Shown(dis2), waypoint);  // the key changes nothing until the next update
  panel.Update();
  EXPECT_EQ(Shown(dis2), (Lines{"ETA   01:05", "DST    1234", "GSPD    250"}));

  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  // The aircraft at N 45 30'15" reads as the waypoint at the same latitude did.
  EXPECT_EQ(Shown(dis2).top, "CURRENT POS");
  EXPECT_EQ(Shown(dis2).middle, waypoint.middle);
  EXPECT_EQ(Shown(dis2).bottom,
            "E  0\xBA"
            "00'00\"");

  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2), waypoint);

  // An invalid program (the reload the data button arms) turns pages 1 and 2 into
  // placeholders; page 0 keeps the position.
  ASSERT_TRUE(ClickConcorde(panel, strip, kDataButton));
  panel.Update();
  EXPECT_EQ(Shown(dis2), kWaypointPlaceholders);
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2), kTimePlaceholders);
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2).middle, waypoint.middle);
}

// I is another module's word: outside Pr's 99 entries the page shows its
// placeholders; an ident without its NUL is cut to keep the line at 11 characters.
TEST_F(SecondDisplay, ForeignIndexAndIdentStayInBounds) {
  host::Host panel(dir_.string());
  host::Gauge& strip = panel.Load(kConcorde);
  host::Gauge& dis2 = panel.Load(kDis2, 0, 50);
  auto* leg = static_cast<int32_t*>(sys::LibrarySymbol(strip.library, "I"));
  auto* program = static_cast<ProgramLeg*>(sys::LibrarySymbol(strip.library, "Pr"));
  ASSERT_TRUE(leg && program);
  for (int32_t wild : {99, 150, -1, INT32_MIN}) {
    *leg = wild;
    panel.Update();
    EXPECT_EQ(Shown(dis2), kWaypointPlaceholders) << wild;
  }
  *leg = 98;
  std::memcpy(program[98].ident, "WXYZUV", 6);
  panel.Update();
  EXPECT_EQ(Shown(dis2).top, "LG 99 WXYZU");
  *leg = 0;
}

TEST_F(SecondDisplay, PlaceholdersWithoutTheConcordeModule) {
  OwnGaugesFolder(false);
  host::Host panel(dir_.string());
  SetPosition(panel, 0x47, kLatitude45_30_15);
  host::Gauge& dis2 = panel.Load(kDis2);
  panel.Update();
  EXPECT_EQ(Shown(dis2), kWaypointPlaceholders);
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2), kTimePlaceholders);
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2),
            (Lines{"CURRENT POS", kWaypointPlaceholders.middle, kWaypointPlaceholders.bottom}));
}

// A Concorde module loaded but never installed as a gauge holds zeros in every
// item: leg 01 with an empty ident, empty coordinate lines (a hemisphere byte of 0
// ends the text), time 00:00 and zero distance and speed.
TEST_F(SecondDisplay, ZerosOfAConcordeModuleNeverInstalled) {
  OwnGaugesFolder(true);
  host::Host panel(dir_.string());
  sys::Library* concorde = sys::LoadLibraryByName(kConcorde);
  ASSERT_NE(concorde, nullptr);
  host::Gauge& dis2 = panel.Load(kDis2);
  EXPECT_EQ(sys::LibraryUseCount(concorde), 2);  // DIS2 was handed the same module
  panel.Update();
  EXPECT_EQ(Shown(dis2), (Lines{"LG 01 ", "", ""}));
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2), (Lines{"ETA   00:00", "DST       0", "GSPD      0"}));
  ASSERT_TRUE(ClickPage(panel, dis2));
  panel.Update();
  EXPECT_EQ(Shown(dis2), (Lines{"CURRENT POS", "", ""}));
  panel.Kill(dis2);
  EXPECT_EQ(sys::LibraryUseCount(concorde), 1);  // released at kill
  sys::FreeLibraryByHandle(concorde);
}

// DIS2 holds the Concorde module from install to kill; the host's own hold keeps
// it loaded and running afterwards.
TEST_F(SecondDisplay, HoldsTheConcordeModuleUntilKilled) {
  host::Host panel(dir_.string());
  host::Gauge& strip = panel.Load(kConcorde);
  EXPECT_EQ(sys::LibraryUseCount(strip.library), 1);
  host::Gauge& dis2 = panel.Load(kDis2, 0, 50);
  EXPECT_EQ(sys::LibraryUseCount(strip.library), 2);
  panel.Kill(dis2);
  EXPECT_EQ(sys::LibraryUseCount(strip.library), 1);
  panel.Update();
  EXPECT_EQ(strip.ShownText(1), "01/03");
}

}  // namespace
