// The nav.dat reader (tools/dtb/nav_dat.h) on small files of version 810 and 1100:
// kinds, pairing of DMEs with VORs, names, frequencies, regions, skipped rows and
// refused files.
#include "nav_dat.h"

#include <gtest/gtest.h>

#include <string>

#include "dtb_file_reading.h"

namespace {

// Line numbers matter to the messages: the first row is on line 4.
const char kNavDat810[] =
    "I\r\n"
    "810 Version - test data\r\n"
    "\r\n"
    "2  51.44830000 -000.41670000     0   375  25    0.000 BIG  Biggin Hill NDB\r\n"
    "3  51.48750000 -000.46670000    80 11430 130   -2.000 LON  London VOR-DME\r\n"
    "12 51.48750000 -000.46670000    80 11430 130    0.000 LON  London VOR-DME\r\n"
    "3  40.63000000 -073.77000000    10 11590 130  -13.000 JFK  Kennedy VORTAC\r\n"
    "12 40.63000000 -073.77000000    10 11590 130    0.000 JFK  Kennedy VORTAC\r\n"
    "3  33.93000000 -118.43000000   120 11360 130   12.000 LAX  Los Angeles VOR\r\n"
    "13 -33.94000000 151.17000000    20 11290  25    0.000 SYD  Sydney DME\r\n"
    "12 49.00000000  002.55000000   390 10890  18    0.000 ICGG LFPG 09R DME-ILS\r\n"
    "12 48.72000000  002.38000000   300 11100  40    0.000 OLY  Orly DME\r\n"
    "4  49.00000000  002.55000000   390 10890  18   85.000 ICGG LFPG 09R ILS-cat-III\r\n"
    "2  95.00000000  010.00000000     0   300  25    0.000 BAD  Beyond the pole NDB\r\n"
    "2  -26.1000000  028.20000000  5500   415.5 50  0.000 JB   Johann\xC3\xA9sburg; Rand NDB\r\n"
    "99\r\n"
    "2  10.00000000  010.00000000     0   300  25    0.000 AFT  After the end NDB\r\n";

// Navaid records are expected as name;kind;latitude;longitude;frequency;ident;elevation. The kind
// is the last word of the name and is taken off the name field. A VOR frequency of 11430 is
// written 114.30, while an NDB's 375 and 415.5 stay as given. Rows 3 and 12 of London share an
// ident and position, so they merge into one VOR-DME record.
TEST(NavDat, RowsOfVersion810BecomeNavaidRecords) {
  dtb::Conversion result;
  std::string error;
  ASSERT_TRUE(dtb::ConvertNavDat(kNavDat810, "nav.dat", &result, &error)) << error;
  EXPECT_EQ(result.lines[dtb::kEur],
            (std::vector<std::string>{
                "Biggin Hill;NDB;N 51* 26.90m;W  0* 25.00m;375;BIG;0",
                "London;VOR-DME;N 51* 29.25m;W  0* 28.00m;114.30;LON;80",
                "Orly;DME;N 48* 43.20m;E  2* 22.80m;111.00;OLY;300",  // no VOR OLY in the file
            }));
  EXPECT_EQ(result.lines[dtb::kNamAK],
            (std::vector<std::string>{"Kennedy;VORTAC;N 40* 37.80m;W 73* 46.20m;115.90;JFK;10"}));
  EXPECT_EQ(result.lines[dtb::kNamLZ],
            (std::vector<std::string>{"Los Angeles;VOR;N 33* 55.80m;W118* 25.80m;113.60;LAX;120"}));
  EXPECT_EQ(result.lines[dtb::kAsiOce],
            (std::vector<std::string>{"Sydney;DME;S 33* 56.40m;E151* 10.20m;112.90;SYD;20"}));
  // The UTF-8 é becomes the single 1252 byte 0xE9, and the ';' in the name becomes ','.
  EXPECT_EQ(result.lines[dtb::kAfr],
            (std::vector<std::string>{
                "Johann\xE9sburg, Rand;NDB;S 26* 6.00m;E 28* 12.00m;415.5;JB;5500"}));
  EXPECT_TRUE(result.lines[dtb::kSam].empty());

  EXPECT_EQ(result.ignored, 2);  // the ILS and its DME
  EXPECT_EQ(result.Skipped(), 1);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0], "nav.dat:14: skipped, coordinate out of range");
}

// In version 1100 two columns (ENRT, K1) come before the name. The Seattle rows still merge, and
// the ident SEA puts them in kNamLZ. For example, 47.43538889 has a fraction of 0.43538889 * 60 =
// 26.1233', which is written 26.12.
TEST(NavDat, Version1100HasRegionColumnsBeforeTheName) {
  const char text[] =
      "A\n"
      "1100 Version - data cycle 2101\n"
      "3  47.43538889 -122.30961111 350 11680 130 19.000 SEA ENRT K1 SEATTLE VORTAC\n"
      "12 47.43538889 -122.30961111 350 11680 130  0.000 SEA ENRT K1 SEATTLE VORTAC DME\n"
      "2  47.0 8.0 1500 330 25 0.000 ZH ENRT LS ZURICH EAST NDB\n"
      "99\n";
  dtb::Conversion result;
  std::string error;
  ASSERT_TRUE(dtb::ConvertNavDat(text, "nav.dat", &result, &error)) << error;
  EXPECT_EQ(result.lines[dtb::kNamLZ],
            (std::vector<std::string>{"SEATTLE;VORTAC;N 47* 26.12m;W122* 18.58m;116.80;SEA;350"}));
  EXPECT_EQ(result.lines[dtb::kEur],
            (std::vector<std::string>{"ZURICH EAST;NDB;N 47* 0.00m;E  8* 0.00m;330;ZH;1500"}));
}

// The VOR and the DME share the ident ABC but are 2 degrees of latitude apart, so they are
// expected as two records rather than one VOR-DME.
TEST(NavDat, ADmeFarFromTheVorOfItsIdentStaysADme) {
  const char text[] =
      "I\n810\n"
      "3  50.0 8.0 0 11000 130 0.0 ABC  Alpha VOR\n"
      "12 52.0 8.0 0 11000 130 0.0 ABC  Alpha DME\n"
      "99\n";
  dtb::Conversion result;
  std::string error;
  ASSERT_TRUE(dtb::ConvertNavDat(text, "nav.dat", &result, &error)) << error;
  ASSERT_EQ(result.lines[dtb::kEur].size(), 2u);
  // Field 1 of a record is its kind.
  EXPECT_EQ(dtb_test::SplitFields(result.lines[dtb::kEur][0])[1], "VOR");
  EXPECT_EQ(dtb_test::SplitFields(result.lines[dtb::kEur][1])[1], "DME");
}

// One malformed input. The message is matched only as a prefix.
struct NavDatRefusal {
  const char* what;
  std::string text;
  const char* message;  // the start of the message
};

const NavDatRefusal kNavDatRefusals[] = {
    {"empty", "", "n.dat:1: no version line"},
    {"no header", "810 Version\n2 1 1 0 300 25 0 AB Name\n99\n", "n.dat:1: not a nav.dat file"},
    {"JSON instead", "[{\"ident\": \"EGLL\"}]\n", "n.dat:1: not a nav.dat file"},
    {"no version after an empty first line", "\r\nVersion 810\r\n99\r\n",
     "n.dat:2: no version number"},
    {"no version", "I\nVersion 810\n99\n", "n.dat:2: no version number"},
    {"header only", "I\n", "n.dat:1: no version line"},
    {"no end line", "I\n810\n2 1 1 0 300 25 0 AB Name\n", "n.dat:3: the file ends without"},
    {"row code not a number", "I\n810\n\nX 1 1 0 300 25 0 AB Name\n99\n",
     "n.dat:4: row code is not a number"},
    {"latitude not a number", "I\n810\n2 north 1 0 300 25 0 AB Name\n99\n",
     "n.dat:3: latitude is not a number"},
    {"frequency not a number", "I\n810\n3 1 1 0 11x 25 0 AB Name\n99\n",
     "n.dat:3: frequency is not a number"},
    {"too few columns", "I\n810\n12 1 1 0 300 25 0\n99\n", "n.dat:3: row 12 has fewer than 8"},
    {"1100 without region columns", "I\n1100\n2 1 1 0 300 25 0 AB\n99\n",
     "n.dat:3: row 2 has fewer than 10"},
    {"line too long", "I\n810\n2 1 1 0 300 25 0 AB " + std::string(1100, 'N') + "\n99\n",
     "n.dat:3: line longer than 1024"},
    {"binary", std::string("I\n810\n\x00\x01\x02\n99\n", 14), "n.dat:3: row code is not a number"},
};

TEST(NavDatRefusal, MalformedFilesAreRefusedNamingFileAndLine) {
  for (const NavDatRefusal& c : kNavDatRefusals) {
    dtb::Conversion result;
    std::string error;
    EXPECT_FALSE(dtb::ConvertNavDat(c.text, "n.dat", &result, &error)) << c.what;
    // A prefix match: the message must start with file, line and reason.
    EXPECT_EQ(error.rfind(c.message, 0), 0u) << c.what << ": " << error;
  }
}

}  // namespace

namespace {

// FlightGear's Navaids/nav.dat.gz starts with an empty line where other copies
// have "I" or "A".
TEST(NavDat, FlightGearsCopyWithAnEmptyFirstLineIsRead) {
  dtb::Conversion result;
  std::string error;
  // An empty first line is accepted in place of "I" or "A", and the rows after it read as usual.
  ASSERT_TRUE(dtb::ConvertNavDat(
      "\r\n810 Version - data cycle 2013.10\r\n\r\n"
      "2  51.44830000 -000.41670000     0   375  25    0.000 BIG  Biggin Hill NDB\r\n99\r\n",
      "nav.dat", &result, &error))
      << error;
  EXPECT_EQ(result.lines[dtb::kEur],
            std::vector<std::string>{"Biggin Hill;NDB;N 51* 26.90m;W  0* 25.00m;375;BIG;0"});
}

}  // namespace
