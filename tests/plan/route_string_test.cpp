// Route strings against the fixture databases (tests/plan/fixtures/dtb): airports
// and navaids found by ident, DCT skipped, an ident found more than once taking the
// match nearest the previous point (the first point: nearest the next one), and an
// unknown ident refused by name.
#include "plan/route_database.h"
#include "plan_test_support.h"

namespace {

using namespace plantest;

// Every case resolves against this fixture folder, and the unknown-ident message names it.
const std::string kDatabases = Fixture("dtb");

// TRV is a VOR-DME in Burgundy and a VORTAC near Denver.
constexpr const char* kTrvFrance = "N 47* 30.00m / E  4* 30.00m";
// These are the strings Position produces, with degrees padded to three characters, so the cases
// can compare them exactly.
constexpr const char* kTrvDenver = "N 39* 30.00m / W104* 0.00m";

TEST(RouteString, AnIdentFoundTwiceTakesTheMatchNearestThePreviousPoint) {
  // `trvIndex` is where TRV lands among the legs. DCT makes no leg, so "KDEN DCT TRV" puts TRV at
  // index 1.
  struct Case {
    const char* route;
    size_t trvIndex;
    const char* trvPosition;
    const char* notice;
  } cases[] = {
      {"LFPG TRV LSGG", 1, kTrvFrance,
       "'TRV': 2 matches; took the one in N_TEST.dtb nearest the previous point"},
      {"KDEN DCT TRV", 1, kTrvDenver, "nearest the previous point"},
      {"TRV LSGG", 0, kTrvFrance, "nearest the next point"},
      {"TRV KDEN", 0, kTrvDenver, "nearest the next point"},
      {"trv", 0, kTrvFrance, "found first"},
  };
  // "trv" in lower case still resolves to ident TRV. With no neighbour to measure from, it takes
  // the match found first, the French one.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.route);
    plan::Plan result;
    plan::Outcome outcome = plan::ResolveRouteString(c.route, "route", kDatabases, &result);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    ASSERT_GT(result.legs.size(), c.trvIndex);
    EXPECT_STREQ(result.legs[c.trvIndex].ident, "TRV");
    EXPECT_EQ(Position(result.legs[c.trvIndex]), c.trvPosition);
    EXPECT_TRUE(HasNotice(outcome, c.notice)) << Notices(outcome);
  }
}

TEST(RouteString, TheFixtureResolvesToAirportsAndNavaidsWithTheirNames) {
  plan::Plan result;
  // The database folder is the first read option; route-string reading needs it to find idents.
  plan::ReadOptions options{kDatabases};
  plan::Outcome outcome =
      plan::ReadPlanFile(Fixture("egll-lsgg.txt"), plan::Format::kRouteString, options, &result);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  // Names are cut to 20 characters. LFPG's latitude of 49 degrees and 58 hundredths means 0.58
  // minutes.
  EXPECT_EQ(Describe(result.legs),
            Describe({Leg("EGLL", "London Heathrow Airp", 'N', 51, 2865, 'W', 0, 2768),
                      Leg("LFPG", "Charles de Gaulle In", 'N', 49, 58, 'E', 2, 3287),
                      Leg("TRV", "Travon", 'N', 47, 3000, 'E', 4, 3000),
                      Leg("LSGG", "Geneva Cointrin Inte", 'N', 46, 1428, 'E', 6, 654)}));
  EXPECT_TRUE(HasNotice(outcome, "name 'London Heathrow Airport' cut to 20")) << Notices(outcome);

  // Written back it is the idents; read again, the same legs.
  std::string text;
  plan::Outcome written = plan::WritePlanBytes(result, plan::Format::kRouteString, &text);
  ASSERT_TRUE(written.ok) << written.error;
  // Only the idents are written back, separated by spaces and ended with a newline, so names and
  // positions come back from the databases on reading.
  EXPECT_EQ(text, "EGLL LFPG TRV LSGG\n");
  plan::Plan again;
  ASSERT_TRUE(plan::ReadPlanBytes(text, "again", plan::Format::kRouteString, options, &again).ok);
  EXPECT_EQ(Describe(again.legs), Describe(result.legs));
}

TEST(RouteString, RefusalsNameTheIdentOrTheCount) {
  struct Case {
    std::string route;
    std::string error;
  } cases[] = {
      {"EGLL XXXX LSGG",
       "r: unknown ident 'XXXX' (not in the airport or navaid database files of " + kDatabases +
           ")"},
      {"DCT DCT", "r: no waypoints: the file holds no plan"},
      {[] {
         std::string many;
         // DCT makes no leg, so 120 repetitions give 120 waypoints. The message gives that full
         // count, not the first one past 99.
         for (int i = 0; i < 120; ++i) many += "EGLL DCT ";
         return many;
       }(),
       "r: 120 waypoints; a program holds at most 99"},
  };
  for (const Case& c : cases) {
    plan::Plan result;
    plan::Outcome outcome = plan::ResolveRouteString(c.route, "r", kDatabases, &result);
    EXPECT_FALSE(outcome.ok);
    EXPECT_EQ(outcome.error, c.error);
    // The result starts empty and a refusal must leave it empty.
    EXPECT_TRUE(result.legs.empty());
  }
  plan::Plan result;
  // A missing database folder is refused by its path before any ident is looked up.
  plan::Outcome noFolder = plan::ResolveRouteString("EGLL", "r", "/nonexistent", &result);
  EXPECT_EQ(noFolder.error, "r: no database folder /nonexistent");
}

}  // namespace
