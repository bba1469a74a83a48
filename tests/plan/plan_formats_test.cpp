// Each format both ways: a program written in the format and read back gives the
// same legs (to hundredths of a minute, the program's precision), and each format's
// hand-written fixture in its usual real-world shape gives EGLL - LFPG - USR01 -
// LSGG with the notices of what it could not carry over.
#include <signal.h>
#include <sys/resource.h>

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
  // Hundredths here are of a minute: 'S', 0, 29 is S 0° 0.29', and 5999 is 59.99', the largest a
  // minute can hold at the program's precision.
  return {
      Leg("EGLL", "LONDON HEATHROW", 'N', 51, 2865, 'W', 0, 2768),
      Leg("LFPG", "PARIS CDG", 'N', 49, 58, 'E', 2, 3287),
      Leg("USR01", "GEN\xc8VE USER POINT", 'S', 0, 29, 'W', 179, 5999),
      Leg("SOUTH", "NEAR THE POLE", 'S', 89, 5999, 'E', 180, 0),
      Leg("ZERO", "NULL ISLAND", 'N', 0, 0, 'E', 0, 0),
      Leg("LSGG", "GENEVA", 'N', 46, 1428, 'E', 6, 654),
  };
}

// What a format carries besides positions; the writer must raise a notice exactly when it drops
// the title or the names.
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

// For each format the plan is written to bytes and read back in the same format; notices beyond
// the two checked ones are not examined on writing.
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
    // Printing the bytes on failure shows what the writer produced.
    ASSERT_TRUE(read.ok) << read.error << "\n" << bytes;
    std::vector<ProgramLeg> expected = original.legs;
    if (!c.keepsNames)
      for (ProgramLeg& leg : expected) leg.name[0] = '\0';
    // Comparing Describe strings rather than structs shows every leg as text on a mismatch;
    // formats without names are compared against legs with empty names.
    EXPECT_EQ(Describe(back.legs), Describe(expected)) << bytes;
    EXPECT_EQ(back.title, c.keepsTitle ? "Round trip" : "");
    // Reading back a file written here must raise no notice at all, so writers may not produce
    // anything their own reader would question.
    EXPECT_TRUE(read.notices.empty()) << Notices(read);
  }
}

TEST(PlanRoundTrip, FilesAreReplacedWholeAndTheFormatGoesByExtension) {
  testsupport::TempFolder folder("tervane-plan");
  plan::Plan original;
  original.legs = RoundTripLegs();
  // Seven distinct names cover each format's extension, an extra .xml one and an upper-case .FMS,
  // which must still be recognised.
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
  // Only the final path component counts: a directory named dir.gpx gives no format to the file
  // plan inside it.
  EXPECT_EQ(plan::FormatFromExtension("dir.gpx/plan"), Format::kUnknown);
}

TEST(PlanRoundTrip, AWriteThatFailsLeavesTheOldFile) {
  testsupport::TempFolder folder("tervane-plan");
  plan::Plan original;
  original.legs = RoundTripLegs();
  // A missing parent directory makes the write fail, with no file made.
  plan::Outcome missing =
      plan::WritePlanFile(folder.string() + "/no/such/a.gpx", Format::kGpx, original);
  EXPECT_FALSE(missing.ok);
  EXPECT_NE(missing.error.find("cannot be written"), std::string::npos) << missing.error;

  std::string path = folder.string() + "/a.gpx";
  WriteText(path, "old");
  // Padding with copies of the first leg to 100 legs is refused for GPX; the error names the count
  // and the old file's text is untouched.
  original.legs.resize(100, original.legs[0]);
  plan::Outcome tooLong = plan::WritePlanFile(path, Format::kGpx, original);
  EXPECT_FALSE(tooLong.ok);
  EXPECT_NE(tooLong.error.find("100 legs"), std::string::npos) << tooLong.error;
  EXPECT_EQ(ReadText(path), "old");

  // A write that fails part-way (here the process may write no file larger than 64
  // bytes, as a full disk would stop it): the old file stays whole, and nothing is
  // left beside it.
  original.legs.resize(99);
  // The current limits are kept so they can be restored right after the write.
  struct rlimit before {};
  ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &before), 0);
  // Exceeding RLIMIT_FSIZE raises SIGXFSZ, which ends the process by default; with it ignored, the
  // write fails with an error the writer must report instead.
  void (*handler)(int) = signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = before;
  // Only the soft limit shrinks; 64 bytes is far less than 99 legs of GPX, so the write stops
  // part-way.
  small.rlim_cur = 64;
  ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
  plan::Outcome cut = plan::WritePlanFile(path, Format::kGpx, original);
  // Limits and handler are put back before any expectation, so a failed check cannot leave the
  // rest of the run unable to write large files.
  setrlimit(RLIMIT_FSIZE, &before);
  signal(SIGXFSZ, handler);
  EXPECT_FALSE(cut.ok);
  EXPECT_NE(cut.error.find("cannot be written"), std::string::npos) << cut.error;
  EXPECT_EQ(ReadText(path), "old");
  // One entry: the old file, with no partial temporary file left in the folder.
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder.path()),
                          std::filesystem::directory_iterator()),
            1);
}

// The fixture plan as each format gives it: names where the format has them.
struct FixtureCase {
  const char* file;
  Format format;
  // Expected leg names in order, with an empty string for formats that carry none.
  const char* names[4];
  const char* title;
  // Substrings each of which must appear in some notice; notices not listed here are not checked.
  std::vector<const char*> notices;
};

TEST(PlanFixtures, EachFormatsUsualShapeGivesTheSameFourLegs) {
  // Names are cut to 20 characters, so Paris Charles de Gaulle arrives as 'Paris Charles de Gau'
  // with a notice; the non-ASCII names are single Windows-1252 bytes.
  const FixtureCase cases[] = {
      {"egll-lsgg.gpx",
       Format::kGpx,
       {"London Heathrow", "Paris Charles de Gau", "C\xf4te-d'Or user point", "Gen\xe8ve Cointrin"},
       "EGLL-LSGG",
       {"elevations", "1 waypoint (<wpt>) ignored", "1 track (<trk>)",
        "name 'Paris Charles de Gaulle' cut"}},
      {"egll-lsgg.fgfp",
       Format::kFlightGear,
       {"", "", "", ""},
       "",
       {"departure runway '27R' ignored", "runway '27R' of EGLL taken as the airport",
        "runway '22' of LSGG taken as the airport", "hdgToAlt leg '(5000)' left out",
        "altitude and speed restrictions"}},
      {"egll-lsgg.lnmpln",
       Format::kLittleNavmap,
       {"London Heathrow", "Paris Charles de Gau", "Burgundy user point", "Gen\xe8ve Cointrin"},
       "",
       {"Procedures ignored", "airways are ignored", "altitudes", "cruising altitude",
        "departure start position '27R' ignored"}},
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
    // All five fixtures hold the same route; only the third leg's ident differs, since the FMS
    // fixture leaves it blank and the reader names it WP03 after its position.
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

// Plans that give their end airports by ident only: FlightGear's route manager
// saves the departure and destination (and runway legs) without a position, and
// online planners export the same shape; a Little Navmap airport waypoint may lack
// its <Pos>. The airports come from the databases, first and last.
struct AirportEndsCase {
  const char* what;
  Format format;
  // The plan's raw text, held by value so the cases can mix fixture files and built strings.
  std::string bytes;
  // Whether the reader is given the fixture database folder to place airports known by ident only.
  bool databases;
  std::vector<const char*> idents;
  std::vector<const char*> notices;
};

// Builds a version 2 FlightGear route with departure and destination as bare idents and two basic
// waypoints, KEF01 and KEF02, that carry positions.
std::string FlightGearEnds(const std::string& departure, const std::string& destination) {
  return "<PropertyList><version type='int'>2</version>"
         "<departure><airport type='string'>" +
         departure +
         "</airport></departure>"
         "<destination><airport type='string'>" +
         destination +
         "</airport></destination><route>"
         "<wp n='0'><type>basic</type><ident>KEF01</ident><lon>-22.3</lon><lat>64.05</lat></wp>"
         "<wp n='1'><type>basic</type><ident>KEF02</ident><lon>-22.1</lon><lat>64.1</lat></wp>"
         "</route></PropertyList>";
}

TEST(PlanFixtures, AirportsGivenByIdentOnlyBecomeTheFirstAndLastLegs) {
  // An airport the databases cannot place is left out with a notice rather than failing the read:
  // an unknown XXXX drops only the first leg, and without databases both ends go.
  const AirportEndsCase cases[] = {
      {"the route manager's file",
       Format::kFlightGear,
       ReadText(Fixture("bikf-birk.fgfp")),
       true,
       {"BIKF", "KEF01", "KEF02", "BIRK"},
       {"departure runway '11' ignored", "destination runway '19' ignored",
        "runway '11' of BIKF taken as the airport"}},
      {"an online planner's export",
       Format::kFlightGear,
       FlightGearEnds("BIKF", "BIRK"),
       true,
       {"BIKF", "KEF01", "KEF02", "BIRK"},
       {}},
      {"an unknown departure",
       Format::kFlightGear,
       FlightGearEnds("XXXX", "BIRK"),
       true,
       {"KEF01", "KEF02", "BIRK"},
       {"departure airport 'XXXX' left out"}},
      {"no databases",
       Format::kFlightGear,
       ReadText(Fixture("bikf-birk.fgfp")),
       false,
       {"KEF01", "KEF02"},
       {"runway leg's airport 'BIKF' left out", "runway leg's airport 'BIRK' left out"}},
      {"Little Navmap airports without <Pos>",
       Format::kLittleNavmap,
       "<LittleNavmap><Flightplan><Departure><Start>PARKING 3</Start></Departure><Waypoints>"
       "<Waypoint><Ident>BIKF</Ident><Type>AIRPORT</Type></Waypoint>"
       "<Waypoint><Ident>KEF01</Ident><Type>USER</Type><Pos Lon='-22.3' Lat='64.05'/></Waypoint>"
       "<Waypoint><Ident>KEF02</Ident><Type>USER</Type><Pos Lon='-22.1' Lat='64.1'/></Waypoint>"
       "<Waypoint><Name>Reykjavik</Name><Ident>birk</Ident><Type>AIRPORT</Type></Waypoint>"
       "</Waypoints></Flightplan></LittleNavmap>",
       true,
       {"BIKF", "KEF01", "KEF02", "BIRK"},
       {"departure start position 'PARKING 3' ignored"}},
  };
  // Positions the fixture databases hold for the two airports, compared against any leg carrying
  // their idents.
  const std::vector<ProgramLeg> known = {
      Leg("BIKF", "Keflavik Internation", 'N', 63, 5910, 'W', 22, 3635),
      Leg("BIRK", "Reykjavik Airport", 'N', 64, 780, 'W', 21, 5643)};
  for (const AirportEndsCase& c : cases) {
    SCOPED_TRACE(c.what);
    plan::ReadOptions options;
    if (c.databases) options.databaseFolder = Fixture("dtb");
    plan::Plan result;
    plan::Outcome outcome = plan::ReadPlanBytes(c.bytes, "p", c.format, options, &result);
    ASSERT_TRUE(outcome.ok) << outcome.error;
    std::vector<std::string> idents;
    // Idents are gathered as strings so the whole list, order included, is compared at once.
    for (const ProgramLeg& leg : result.legs) idents.push_back(FieldText(leg.ident));
    EXPECT_EQ(idents, std::vector<std::string>(c.idents.begin(), c.idents.end()))
        << Notices(outcome);
    // Each leg named like a known airport must sit exactly at the database position, whether or
    // not the plan gave one.
    for (const ProgramLeg& leg : result.legs)
      for (const ProgramLeg& airport : known)
        if (FieldText(leg.ident) == FieldText(airport.ident))
          EXPECT_EQ(Position(leg), Position(airport)) << FieldText(leg.ident);
    for (const char* notice : c.notices)
      EXPECT_TRUE(HasNotice(outcome, notice)) << notice << " not in\n" << Notices(outcome);
  }
}

// Formats that type their points write an end leg as an airport only when the
// databases know an airport of that ident there: a four-letter user point (STRT),
// or an airport's ident at another place, stays a user point. The airports named
// are the first leg's and the last's.
TEST(PlanWriters, OnlyAirportsTheDatabasesKnowAreWrittenAsAirports) {
  struct Ends {
    ProgramLeg first, last;
    bool firstAirport, lastAirport;
  };
  const ProgramLeg egll = Leg("EGLL", "", 'N', 51, 2865, 'W', 0, 2768);
  const ProgramLeg lsgg = Leg("LSGG", "", 'N', 46, 1428, 'E', 6, 654);
  // STRT has four letters like an airport ident but names no airport the databases know.
  const ProgramLeg strt = Leg("STRT", "", 'N', 50, 0, 'E', 1, 0);
  // EGLL's ident at a place far from the real airport, so a matching ident alone is not enough.
  const ProgramLeg farEgll = Leg("EGLL", "", 'N', 10, 0, 'E', 10, 0);
  const Ends ends[] = {
      {egll, lsgg, true, true},
      {strt, lsgg, false, true},
      {egll, farEgll, true, false},
  };
  // Text that appears only when an end is written as an airport, including the writers' exact
  // indentation.
  struct Marks {
    Format format;
    const char* firstAirport;
    const char* lastAirport;
  };
  const Marks marks[] = {
      {Format::kFlightGear, "<departure>\n    <airport type=\"string\">EGLL</airport>",
       "<destination>\n    <airport type=\"string\">LSGG</airport>"},
      {Format::kXPlaneFms, "ADEP EGLL", "ADES LSGG"},
      {Format::kLittleNavmap, "<Ident>EGLL</Ident>\n        <Type>AIRPORT</Type>",
       "<Ident>LSGG</Ident>\n        <Type>AIRPORT</Type>"},
      {Format::kGarminFpl, "<identifier>EGLL</identifier>\n      <type>AIRPORT</type>",
       "<identifier>LSGG</identifier>\n      <type>AIRPORT</type>"},
  };
  plan::WriteOptions options;
  options.databaseFolder = Fixture("dtb");
  for (const Ends& e : ends) {
    plan::Plan plan;
    // A middle leg keeps the first and last legs distinct ends of a three-leg plan.
    plan.legs = {e.first, Leg("MID", "", 'N', 48, 0, 'E', 3, 0), e.last};
    for (const Marks& m : marks) {
      SCOPED_TRACE(std::string(plan::FormatName(m.format)) + " " + FieldText(e.first.ident) + "-" +
                   FieldText(e.last.ident));
      std::string bytes;
      plan::Outcome written = plan::WritePlanBytes(plan, m.format, &bytes, options);
      ASSERT_TRUE(written.ok) << written.error;
      EXPECT_EQ(bytes.find(m.firstAirport) != std::string::npos, e.firstAirport) << bytes;
      EXPECT_EQ(bytes.find(m.lastAirport) != std::string::npos, e.lastAirport) << bytes;
      // One notice covers any end that falls back to a user point; with both ends known no such
      // notice is raised.
      EXPECT_EQ(HasNotice(written, "written as a user point"), !e.firstAirport || !e.lastAirport)
          << Notices(written);
    }
  }
  // Without the databases no leg is known as an airport.
  plan::Plan plain;
  plain.legs = {egll, lsgg};
  std::string bytes;
  // Without WriteOptions no database is consulted, so the FlightGear output has no departure block
  // at all.
  ASSERT_TRUE(plan::WritePlanBytes(plain, Format::kFlightGear, &bytes).ok);
  EXPECT_EQ(bytes.find("<departure>"), std::string::npos) << bytes;
}

TEST(PlanFixtures, GpxWaypointsAloneAreTheRouteInFileOrder) {
  // A GPX with no route: its two wpt elements become the legs in file order, and the track between
  // them is ignored.
  std::string gpx =
      "<gpx version='1.1' xmlns='http://www.topografix.com/GPX/1/1'>"
      "<wpt lat='51.4775' lon='-0.461389'><name>EGLL</name></wpt>"
      "<trk><trkseg><trkpt lat='1' lon='1'/></trkseg></trk>"
      "<wpt lat='46.238064' lon='6.10895'><name>LSGG</name><cmt>Geneva</cmt></wpt></gpx>";
  plan::Plan result;
  plan::Outcome outcome = plan::ReadPlanBytes(gpx, "w.gpx", Format::kGpx, {}, &result);
  ASSERT_TRUE(outcome.ok) << outcome.error;
  // -0.461389° is 27.68' to hundredths (0.461389 × 60 = 27.683), and Geneva's cmt supplies the
  // second leg's name while the first has none.
  EXPECT_EQ(Describe(result.legs), Describe({Leg("EGLL", "", 'N', 51, 2865, 'W', 0, 2768),
                                             Leg("LSGG", "Geneva", 'N', 46, 1428, 'E', 6, 654)}));
  EXPECT_TRUE(HasNotice(outcome, "waypoints (<wpt>) in file order")) << Notices(outcome);
  EXPECT_TRUE(HasNotice(outcome, "1 track (<trk>) ignored")) << Notices(outcome);
}

TEST(PlanTexts, IdentsAndNamesAreCutAndConvertedWithANotice) {
  // Three route points check an over-long ident, a UTF-8 description, a point with no name and a
  // name holding a tab entity.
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
  // Idents hold at most 5 characters, so GDANSK1 loses its last two.
  EXPECT_STREQ(result.legs[0].ident, "GDANS");
  // Letters Windows-1252 lacks lose their accents, the euro sign has a byte, the
  // aeroplane has none.
  EXPECT_STREQ(result.legs[0].name, "Gdansk Leba \x80 ?");
  // A leg without a name gets WP and its two-digit leg number.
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
