// Each format both ways: a program written in the format and read back gives the
// same legs (to hundredths of a minute, the program's precision), and each format's
// hand-written fixture in its usual real-world shape gives EGLL - LFPG - USR01 -
// LSGG with the notices of what it could not carry over.
#include <filesystem>

#include "plan_test_support.h"
#include "support/temp_folder.h"

namespace {

using namespace plantest;
using plan::Format;

// Legs that reach every corner a writer could get wrong: both hemispheres of each
// axis, zero, the largest values, hundredths that do not survive a sloppy
// conversion (0.29, 59.99), and a Windows-1252 name.
std::vector<ProgramLeg> RoundTripLegs() {
  return {
      Leg("EGLL", "LONDON HEATHROW", 'N', 51, 2865, 'W', 0, 2768),
      Leg("LFPG", "PARIS CDG", 'N', 49, 58, 'E', 2, 3287),
      Leg("USR01", "GEN\xc8VE USER POINT", 'S', 0, 29, 'W', 179, 5999),
      Leg("SOUTH", "NEAR THE POLE", 'S', 89, 5999, 'E', 180, 0),
      Leg("ZERO", "NULL ISLAND", 'N', 0, 0, 'E', 0, 0),
      Leg("LSGG", "GENEVA", 'N', 46, 1428, 'E', 6, 654),
  };
}

struct FormatCase {
  Format format;
  bool keepsNames;
  bool keepsTitle;
};

const FormatCase kFormats[] = {
    {Format::kProgram, true, false},     {Format::kGpx, true, true},
    {Format::kFlightGear, false, false}, {Format::kLittleNavmap, true, false},
    {Format::kXPlaneFms, false, false},  {Format::kGarminFpl, true, true},
};

TEST(PlanRoundTrip, EveryFormatGivesBackTheLegsItWasGiven) {
  plan::Plan original;
  original.legs = RoundTripLegs();
  original.title = "Round trip";
  for (const FormatCase& c : kFormats) {
    SCOPED_TRACE(plan::FormatName(c.format));
    std::string bytes;
    plan::Outcome written = plan::WritePlanBytes(original, c.format, &bytes);
    ASSERT_TRUE(written.ok) << written.error;
    EXPECT_EQ(HasNotice(written, "title"), !c.keepsTitle) << Notices(written);
    EXPECT_EQ(HasNotice(written, "names are not written"), !c.keepsNames) << Notices(written);
    plan::Plan back;
    plan::Outcome read = plan::ReadPlanBytes(bytes, "written", c.format, {}, &back);
    ASSERT_TRUE(read.ok) << read.error << "\n" << bytes;
    std::vector<ProgramLeg> expected = original.legs;
    if (!c.keepsNames)
      for (ProgramLeg& leg : expected) leg.name[0] = '\0';
    EXPECT_EQ(Describe(back.legs), Describe(expected)) << bytes;
    EXPECT_EQ(back.title, c.keepsTitle ? "Round trip" : "");
    EXPECT_TRUE(read.notices.empty()) << Notices(read);
  }
}

TEST(PlanRoundTrip, FilesAreReplacedWholeAndTheFormatGoesByExtension) {
  testsupport::TempFolder folder("tervane-plan");
  plan::Plan original;
  original.legs = RoundTripLegs();
  for (const char* name : {"a.prg", "a.gpx", "a.fgfp", "a.xml", "a.lnmpln", "a.FMS", "a.fpl"}) {
    std::string path = folder.string() + "/" + name;
    Format format = plan::FormatFromExtension(path);
    ASSERT_NE(format, Format::kUnknown) << name;
    plan::Outcome written = plan::WritePlanFile(path, format, original);
    ASSERT_TRUE(written.ok) << written.error;
    plan::Plan back;
    plan::Outcome read = plan::ReadPlanFile(path, format, {}, &back);
    ASSERT_TRUE(read.ok) << read.error;
    EXPECT_EQ(back.legs.size(), original.legs.size()) << name;
  }
  // Only the written files: no temporary file is left beside them.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            7);
  EXPECT_EQ(plan::FormatFromExtension("plan.kml"), Format::kUnknown);
  EXPECT_EQ(plan::FormatFromExtension("dir.gpx/plan"), Format::kUnknown);
}

TEST(PlanRoundTrip, AWriteThatFailsLeavesTheOldFile) {
  testsupport::TempFolder folder("tervane-plan");
  plan::Plan original;
  original.legs = RoundTripLegs();
  plan::Outcome missing =
      plan::WritePlanFile(folder.string() + "/no/such/a.gpx", Format::kGpx, original);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("cannot be written"), std::string::npos) << missing.error;

  std::string path = folder.string() + "/a.gpx";
  WriteText(path, "old");
  original.legs.resize(100, original.legs[0]);
  plan::Outcome tooLong = plan::WritePlanFile(path, Format::kGpx, original);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_NE(tooLong.error.find("100 legs"), std::string::npos) << tooLong.error;
  EXPECT_EQ(ReadText(path), "old");
}

// The fixture plan as each format gives it: names where the format has them.
struct FixtureCase {
  const char* file;
  Format format;
  const char* names[4];
  const char* title;
  std::vector<const char*> notices;
};

TEST(PlanFixtures, EachFormatsUsualShapeGivesTheSameFourLegs) {
  const FixtureCase cases[] = {
      {"egll-lsgg.gpx",
       Format::kGpx,
       {"London Heathrow", "Paris Charles de Gau", "C\xf4te-d'Or user point", "Gen\xe8ve Cointrin"},
       "EGLL-LSGG",
       {"elevations", "1 waypoints (<wpt>) ignored", "1 tracks",
        "name 'Paris Charles de Gaulle' cut"}},
      {"egll-lsgg.fgfp",
       Format::kFlightGear,
       {"", "", "", ""},
       "",
       {"departure runway '27R' ignored", "runway leg 'EGLL 27R' left out",
        "runway leg 'LSGG 22' left out", "hdgToAlt leg '(5000)' left out",
        "altitude and speed restrictions"}},
      {"egll-lsgg.lnmpln",
       Format::kLittleNavmap,
       {"London Heathrow", "Paris Charles de Gau", "Burgundy user point", "Gen\xe8ve Cointrin"},
       "",
       {"Procedures ignored", "airways are ignored", "altitudes", "cruising altitude"}},
      {"egll-lsgg.fms",
       Format::kXPlaneFms,
       {"", "", "", ""},
       "",
       {"DEPRWY RW27R ignored", "DESRWY RW22 ignored", "altitudes are ignored",
        "leg 3 has no ident; named WP03"}},
      {"egll-lsgg.fpl",
       Format::kGarminFpl,
       {"LONDON HEATHROW", "PARIS CHARLES DE GAU", "BURGUNDY", "GENEVA"},
       "EGLL TO LSGG",
       {"elevations are ignored"}},
  };
  for (const FixtureCase& c : cases) {
    SCOPED_TRACE(c.file);
    plan::Plan result;
    plan::Outcome outcome = plan::ReadPlanFile(Fixture(c.file), c.format, {}, &result);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::vector<ProgramLeg> expected = {
        Leg("EGLL", c.names[0], 'N', 51, 2865, 'W', 0, 2768),
        Leg("LFPG", c.names[1], 'N', 49, 58, 'E', 2, 3287),
        Leg(c.format == Format::kXPlaneFms ? "WP03" : "USR01", c.names[2], 'N', 47, 3000, 'E', 4,
            3000),
        Leg("LSGG", c.names[3], 'N', 46, 1428, 'E', 6, 654),
    };
    EXPECT_EQ(Describe(result.legs), Describe(expected));
    EXPECT_EQ(result.title, c.title);
    for (const char* notice : c.notices)
      EXPECT_TRUE(HasNotice(outcome, notice)) << notice << " not in\n" << Notices(outcome);
  }
}

TEST(PlanFixtures, GpxWaypointsAloneAreTheRouteInFileOrder) {
  std::string gpx =
      "<gpx version='1.1' xmlns='http://www.topografix.com/GPX/1/1'>"
      "<wpt lat='51.4775' lon='-0.461389'><name>EGLL</name></wpt>"
      "<trk><trkseg><trkpt lat='1' lon='1'/></trkseg></trk>"
      "<wpt lat='46.238064' lon='6.10895'><name>LSGG</name><cmt>Geneva</cmt></wpt></gpx>";
  plan::Plan result;
  plan::Outcome outcome = plan::ReadPlanBytes(gpx, "w.gpx", Format::kGpx, {}, &result);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  EXPECT_EQ(Describe(result.legs), Describe({Leg("EGLL", "", 'N', 51, 2865, 'W', 0, 2768),
                                             Leg("LSGG", "Geneva", 'N', 46, 1428, 'E', 6, 654)}));
  EXPECT_TRUE(HasNotice(outcome, "waypoints (<wpt>) in file order")) << Notices(outcome);
  EXPECT_TRUE(HasNotice(outcome, "1 tracks (<trk>) ignored")) << Notices(outcome);
}

TEST(PlanTexts, IdentsAndNamesAreCutAndConvertedWithANotice) {
  std::string gpx =
      "<gpx><rte>"
      "<rtept lat='54.38' lon='18.47'><name>GDANSK1</name><desc>Gda\xc5\x84sk \xc5\x81"
      "eba \xe2\x82\xac \xe2\x9c\x88</desc></rtept>"
      "<rtept lat='1' lon='2'><desc>no ident</desc></rtept>"
      "<rtept lat='1' lon='2'><name>A&#9;B</name></rtept>"
      "</rte></gpx>";
  plan::Plan result;
  plan::Outcome outcome = plan::ReadPlanBytes(gpx, "t.gpx", Format::kGpx, {}, &result);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  ASSERT_EQ(result.legs.size(), 3u);
  EXPECT_STREQ(result.legs[0].ident, "GDANS");
  // Letters Windows-1252 lacks lose their accents, the euro sign has a byte, the
  // aeroplane has none.
  EXPECT_STREQ(result.legs[0].name, "Gdansk Leba \x80 ?");
  EXPECT_STREQ(result.legs[1].ident, "WP02");
  EXPECT_STREQ(result.legs[2].ident, "A B");  // a control character cannot stand in a line
  EXPECT_TRUE(HasNotice(outcome, "leg 1: ident 'GDANSK1' cut to 5 characters: 'GDANS'"))
      << Notices(outcome);
  EXPECT_TRUE(HasNotice(outcome, "leg 1: name 'Gda\xc5\x84sk") &&
              HasNotice(outcome, "written as 'Gdansk Leba \xe2\x82\xac ?' (Windows-1252)"))
      << Notices(outcome);
  EXPECT_TRUE(HasNotice(outcome, "leg 2 has no ident; named WP02")) << Notices(outcome);
  EXPECT_TRUE(HasNotice(outcome, "leg 3: ident 'A\tB' written as 'A B'")) << Notices(outcome);
}

}  // namespace
