// Regions, coordinate texts, field texts, elevations and record lines of the
// database files (tools/dtb/dtb_records.h).
#include "dtb_records.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <limits>
#include <random>
#include <string>

#include "dtb_file_reading.h"

namespace {

// One row of the region table: a label printed on failure, the position and ident handed to the
// region rule, and the region it is expected to give.
struct PlaceCase {
  const char* place;
  double latitude, longitude;
  const char* ident;
  dtb::Region region;
};

// Places on both sides of every edge of the region rule.
const PlaceCase kPlaces[] = {
    {"New York", 40.64, -73.78, "JFK", dtb::kNamAK},
    {"Los Angeles", 33.94, -118.41, "LAX", dtb::kNamLZ},
    {"Los Angeles, lower-case ident", 33.94, -118.41, "lax", dtb::kNamLZ},
    {"Honolulu", 21.32, -157.92, "HNL", dtb::kNamAK},
    {"Panama", 9.07, -79.38, "PTY", dtb::kNamLZ},
    {"Bogota", 4.70, -74.15, "BOG", dtb::kSam},
    {"Caracas", 10.60, -66.99, "CCS", dtb::kSam},
    {"Tahiti", -17.55, -149.61, "PPT", dtb::kAsiOce},
    {"Nuuk", 64.19, -51.68, "GOH", dtb::kNamAK},
    {"NE Greenland", 70.74, -22.65, "CNP", dtb::kNamAK},
    {"Reykjavik", 64.13, -21.94, "RKV", dtb::kEur},
    {"Jan Mayen", 70.96, -8.58, "JAN", dtb::kEur},
    {"Lisbon", 38.78, -9.14, "LIS", dtb::kEur},
    {"Gibraltar", 36.15, -5.35, "GIB", dtb::kEur},
    {"Tangier", 35.73, -5.92, "TNG", dtb::kAfr},
    {"Algiers", 36.69, 3.22, "ALG", dtb::kAfr},
    {"Tunis", 36.85, 10.23, "TUN", dtb::kAfr},
    {"Palma", 39.55, 2.74, "PMI", dtb::kEur},
    {"Malta", 35.86, 14.48, "MLA", dtb::kEur},
    {"Tripoli", 32.66, 13.16, "MJI", dtb::kAfr},
    {"Heraklion", 35.34, 25.18, "HER", dtb::kEur},
    {"Larnaca", 34.88, 33.62, "LCA", dtb::kEur},
    {"Cairo", 30.12, 31.41, "CAI", dtb::kAfr},
    {"Tel Aviv", 32.01, 34.89, "TLV", dtb::kAsiOce},
    {"Hurghada", 27.18, 33.80, "HRG", dtb::kAfr},
    {"Jeddah", 21.68, 39.16, "JED", dtb::kAsiOce},
    {"Port Sudan", 19.43, 37.23, "PZU", dtb::kAfr},
    {"Sanaa", 15.48, 44.22, "SAH", dtb::kAsiOce},
    {"Djibouti", 11.55, 43.16, "JIB", dtb::kAfr},
    {"Mogadishu", 2.01, 45.30, "MGQ", dtb::kAfr},
    {"Male", 4.19, 73.53, "MLE", dtb::kAsiOce},
    {"Mauritius", -20.43, 57.68, "MRU", dtb::kAfr},
    {"Perth", -31.94, 115.97, "PER", dtb::kAsiOce},
    {"Istanbul", 41.26, 28.74, "IST", dtb::kEur},
    {"Aleppo", 36.18, 37.22, "ALP", dtb::kAsiOce},
    {"Tbilisi", 41.67, 44.95, "TBS", dtb::kAsiOce},
    {"Samara", 53.50, 50.16, "KUF", dtb::kEur},
    {"Yekaterinburg", 56.74, 60.80, "SVX", dtb::kAsiOce},
    {"McMurdo", -77.87, 167.06, "NZWD", dtb::kAsiOce},
    {"South Pole", -90.0, 0.0, "NZSP", dtb::kAsiOce},
};

TEST(DtbRegions, PositionsFallIntoTheirRegion) {
  // Each place is checked on its own and carries its label, so one run reports every misplaced
  // place, not just the first.
  for (const PlaceCase& c : kPlaces) {
    // Comparing the region keys as strings rather than the enum values makes a failure print
    // readable names such as "NAMa-k".
    EXPECT_STREQ(dtb::RegionKey(dtb::RegionOfPosition(c.latitude, c.longitude, c.ident)),
                 dtb::RegionKey(c.region))
        << c.place;
  }
}

// North American idents are expected to split on their first character: A to K into kNamAK and L
// to Z into kNamLZ, with case ignored, as "LAX" and "lax" both give kNamLZ.
TEST(DtbRegions, NorthAmericaSplitsAtL) {
  EXPECT_EQ(dtb::NorthAmericaByIdent("KJFK"), dtb::kNamAK);
  EXPECT_EQ(dtb::NorthAmericaByIdent("ABQ"), dtb::kNamAK);
  EXPECT_EQ(dtb::NorthAmericaByIdent("LAX"), dtb::kNamLZ);
  EXPECT_EQ(dtb::NorthAmericaByIdent("lax"), dtb::kNamLZ);
  EXPECT_EQ(dtb::NorthAmericaByIdent("ZZV"), dtb::kNamLZ);
  EXPECT_EQ(dtb::NorthAmericaByIdent("5A8"), dtb::kNamAK);  // digits go with A..K
  // An empty ident is expected to fall into kNamAK, the same side as the digits.
  EXPECT_EQ(dtb::NorthAmericaByIdent(""), dtb::kNamAK);
  // The two keys are checked as exact text: mixed case for the North American one, upper case for
  // Asia-Oceania.
  EXPECT_STREQ(dtb::RegionKey(dtb::kNamAK), "NAMa-k");
  EXPECT_STREQ(dtb::RegionKey(dtb::kAsiOce), "ASIOCE");
}

// One formatting case. A nullptr text means CoordinateText must return no value at all.
struct CoordinateCase {
  double degrees;
  bool longitude;
  const char* text;  // nullptr: refused
};

// NaN and the two infinities stand for non-finite input, which must be refused rather than
// formatted.
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInfinity = std::numeric_limits<double>::infinity();

// The expected form is a hemisphere letter, the degrees right-aligned in three places, '*', then
// minutes with two decimals and 'm'. For example, 51.4706 has a fraction of 0.4706 * 60 = 28.236',
// which is written 28.24. Rounding can carry: 49.9999999 gives 59.999994', which rounds to 60.00,
// so the text moves to 50 degrees and 0.00'. A negative value that rounds to zero takes the
// positive letter.
const CoordinateCase kCoordinates[] = {
    {51.4706, false, "N 51* 28.24m"},    // 28.236' rounds up
    {-0.461941, true, "W  0* 27.72m"},   // 27.716'
    {40.639447, false, "N 40* 38.37m"},  // 38.3668'
    {-73.779317, true, "W 73* 46.76m"},  // 46.759'
    {0.0, false, "N  0* 0.00m"},         // zero is north / east
    {0.0, true, "E  0* 0.00m"},          //
    {-0.00005, true, "E  0* 0.00m"},     // rounds to zero: no "W 0"
    {-0.0001, false, "S  0* 0.01m"},     // 0.006'
    {49.9999999, false, "N 50* 0.00m"},  // 59.99999' never writes 60.00'
    {90.0, false, "N 90* 0.00m"},        // the limits
    {-90.0, false, "S 90* 0.00m"},       //
    {180.0, true, "E180* 0.00m"},        //
    {-180.0, true, "W180* 0.00m"},       //
    {179.9999999, true, "E180* 0.00m"},  //
    {-33.94611, false, "S 33* 56.77m"},  //
    {90.0001, false, nullptr},           // beyond the limits
    {-180.01, true, nullptr},            //
    {120.0, false, nullptr},             // a longitude value as latitude
    {kNaN, false, nullptr},              //
    {kInfinity, true, nullptr},          //
    {-kInfinity, false, nullptr},        //
};

TEST(DtbCoordinates, TextsOfTheWriterFormRoundedToHundredths) {
  for (const CoordinateCase& c : kCoordinates) {
    std::optional<std::string> text = dtb::CoordinateText(c.degrees, c.longitude);
    if (!c.text) {
      // For a refused case the stray text, if any, is printed so the failure shows what was
      // produced.
      EXPECT_FALSE(text) << c.degrees << " gave " << text.value_or("");
      continue;
    }
    // ASSERT ends the test at the first missing text, so the dereference below never touches an
    // empty optional.
    ASSERT_TRUE(text) << c.degrees;
    EXPECT_EQ(*text, c.text) << c.degrees;
  }
}

// Every written coordinate reads back through ParseGeoCoord within 0.01' of its
// source, over the whole range and near every degree boundary.
TEST(DtbCoordinates, EveryTextParsesBackWithinAHundredthOfAMinute) {
  // A fixed seed makes the 20000 draws the same on every run, so a failure can be reproduced.
  std::mt19937_64 random(20240601);
  std::uniform_real_distribution<double> latitude(-90.0, 90.0), longitude(-180.0, 180.0);
  std::uniform_real_distribution<double> nearBoundary(-0.0002, 0.0002);
  for (int i = 0; i < 20000; ++i) {
    double values[2] = {latitude(random), longitude(random)};
    // On odd rounds both values are moved to within ±0.0002 degrees (±0.012') of a whole degree,
    // where rounding the minutes can carry into the degrees. The clamp keeps ±90 and ±180
    // themselves inside the valid range.
    if (i % 2) {  // a whole degree plus or minus a few thousandths of a minute
      values[0] = std::clamp(std::round(values[0]) + nearBoundary(random), -90.0, 90.0);
      values[1] = std::clamp(std::round(values[1]) + nearBoundary(random), -180.0, 180.0);
    }
    for (int k = 0; k < 2; ++k) {
      bool isLongitude = k == 1;
      std::optional<std::string> text = dtb::CoordinateText(values[k], isLongitude);
      ASSERT_TRUE(text) << values[k];
      std::optional<double> back = dtb::ParseCoordinateDegrees(*text, isLongitude);
      ASSERT_TRUE(back) << *text;
      // The degree error times 60 gives minutes. Half a hundredth (0.005') is the most that
      // rounding to two decimals can lose, and 1e-9 absorbs floating error. Example: 51.4706 is
      // written 28.24' and reads back as 51 + 28.24/60 = 51.470667, which is off by 0.004'.
      EXPECT_LE(std::fabs(*back - values[k]) * 60.0, 0.005 + 1e-9) << values[k] << " " << *text;
    }
  }
}

// A UTF-8 input and the exact Windows-1252 bytes FieldText is expected to return.
struct TextCase {
  const char* utf8;
  const char* cp1252;
};

// The cases expect the following. Characters that Windows-1252 holds become its single byte (ü to
// 0xFC, en dash to 0x96). Other accented letters fall back to their base Latin letter, and
// combining marks are dropped. Each character with no fit gives one '?', while each malformed byte
// gives its own '?'. The ';' separator becomes ','. Control characters become blanks, runs of
// blanks collapse to one, and leading and trailing blanks go.
const TextCase kTexts[] = {
    {"Z\xC3\xBCrich Airport", "Z\xFCrich Airport"},      // kept: 1252 has it
    {"Seattle\xE2\x80\x93Tacoma", "Seattle\x96Tacoma"},  // en dash 0x96
    {"Gda\xC5\x84sk Lech Wa\xC5\x82\xC4\x99sa",
     "Gdansk Lech Walesa"},  // n-acute, l-stroke, e-ogonek
    {"\xC5\x9E"
     "anl\xC4\xB1urfa",
     "Sanliurfa"},                                // S-cedilla, dotless i
    {"\xC4\xB0stanbul", "Istanbul"},              // I with dot
    {"Bac\xC4\x83u", "Bacau"},                    // a-breve
    {"Timi\xC8\x99oara", "Timisoara"},            // s-comma below
    {"N\xE1\xBB\x99i B\xC3\xA0i", "Noi B\xE0i"},  // o-circumflex-dot below
    {"Cafe\xCC\x81", "Cafe"},                     // combining acute dropped
    {"Hawai\xCA\xBBi", "Hawai'i"},                // okina
    {"\xE6\x9D\xB1\xE4\xBA\xAC", "??"},           // nothing fits
    {"bad \xFF byte", "bad ? byte"},              // invalid UTF-8
    {"over\xC0\xBBlong", "over??long"},           // overlong ';' refused
    {"Runway; Tower", "Runway, Tower"},           // the separator
    {"two\r\nlines\tand\x01", "two lines and"},   // controls to blanks
    {"  spaced   out  ", "spaced out"},           //
    {"", ""},
};

TEST(DtbTexts, FieldTextsAreWindows1252WithoutSeparatorsOrControls) {
  // The UTF-8 input is printed with a failure, since the 1252 output may not display.
  for (const TextCase& c : kTexts) EXPECT_EQ(dtb::FieldText(c.utf8), c.cp1252) << c.utf8;
}

TEST(DtbTexts, NumbersAndElevations) {
  // ParseNumber is expected to take the whole string as a decimal number, allowing surrounding
  // blanks, a leading '+' and an exponent.
  EXPECT_EQ(dtb::ParseNumber("-0.461941"), -0.461941);
  EXPECT_EQ(dtb::ParseNumber(" 83 "), 83.0);
  EXPECT_EQ(dtb::ParseNumber("+5"), 5.0);
  EXPECT_EQ(dtb::ParseNumber("1e2"), 100.0);
  // The refused inputs are blank input, trailing letters, hex, spelled-out nan and inf, a doubled
  // sign, a decimal comma, and an exponent that overflows a double.
  for (const char* refused : {"", " ", "abc", "12abc", "0x10", "nan", "inf", "+-1", "1,5", "1e999"})
    EXPECT_FALSE(dtb::ParseNumber(refused)) << refused;

  // Elevations round to the nearest whole number (83.4 gives 83, 83.5 gives 84). 100000 is the
  // largest accepted; 100001 and NaN give no value.
  EXPECT_EQ(dtb::ElevationText(83.4), "83");
  EXPECT_EQ(dtb::ElevationText(83.5), "84");
  EXPECT_EQ(dtb::ElevationText(-1266), "-1266");
  EXPECT_EQ(dtb::ElevationText(100000), "100000");
  EXPECT_FALSE(dtb::ElevationText(100001));
  EXPECT_FALSE(dtb::ElevationText(kNaN));
}

// RecordLine joins its eight fields with ';', so the three empty fields at the end still leave
// ";;;".
TEST(DtbLines, TheNameGivesWayToKeepALineWithin259Characters) {
  std::string coordinates = "N 51* 28.24m;W  0* 27.72m";
  std::vector<std::string> fields = {"Short", "EGLL", "N 51* 28.24m", "W  0* 27.72m", "83", "",
                                     "",      ""};
  EXPECT_EQ(dtb::RecordLine(fields), "Short;EGLL;" + coordinates + ";83;;;");

  // Here rest is everything but the name: 42 characters for the "Short" line minus the 5 of
  // "Short", so 37. A name of kMaxRecordChars - 37 characters then fills the line exactly.
  size_t rest = dtb::RecordLine(fields)->size() - fields[0].size();
  fields[0] = std::string(dtb::kMaxRecordChars - rest, 'x');  // fits exactly
  EXPECT_EQ(dtb::RecordLine(fields)->size(), dtb::kMaxRecordChars);
  // One character too many makes RecordLine shorten the name alone. The trailing 'y' must vanish
  // while every other field stays intact.
  fields[0] += "y";  // one more: cut
  std::optional<std::string> cut = dtb::RecordLine(fields);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->size(), dtb::kMaxRecordChars);
  EXPECT_EQ(cut->find('y'), std::string::npos);
  EXPECT_NE(cut->find(";EGLL;" + coordinates + ";83;;;"), std::string::npos);  // all intact

  fields[0] = std::string(300, 'n');
  // The blank sits at the last position the cut keeps, so after the cut the line ends in a blank,
  // which is dropped and leaves one character less than the maximum.
  fields[0][dtb::kMaxRecordChars - rest - 1] = ' ';  // a cut right after a blank drops it
  EXPECT_EQ(dtb::RecordLine(fields)->size(), dtb::kMaxRecordChars - 1);

  // Field 5 alone already reaches the maximum, so no shortening of the name can save the line, and
  // RecordLine returns nothing.
  fields[5] = std::string(dtb::kMaxRecordChars, 'f');  // no name makes this fit
  EXPECT_FALSE(dtb::RecordLine(fields));
  // A ';' or a line break inside a field is refused here, not replaced; replacing is FieldText's
  // work.
  fields[5] = "a;b";  // a separator inside a field would shift the columns
  EXPECT_FALSE(dtb::RecordLine(fields));
  fields[5] = "a\nb";
  EXPECT_FALSE(dtb::RecordLine(fields));
}

TEST(DtbLines, FilesAreWrittenWithCrLfAndAFailedWriteLeavesNoTrace) {
  // The process id in the folder name keeps runs in parallel from sharing a folder.
  std::filesystem::path dir =
      std::filesystem::temp_directory_path() / ("dtb-write-" + std::to_string(::getpid()));
  std::filesystem::create_directories(dir);
  // An empty string means success. Every line, empty or last, ends in CR LF, and an empty list
  // writes an empty file.
  EXPECT_EQ(dtb::WriteDtbFile(dir / "A_X.dtb", {"a;b", "", "c"}), "");
  EXPECT_EQ(dtb_test::ReadBytes((dir / "A_X.dtb").string()), "a;b\r\n\r\nc\r\n");
  EXPECT_EQ(dtb::WriteDtbFile(dir / "A_EMPTY.dtb", {}), "");
  EXPECT_EQ(dtb_test::ReadBytes((dir / "A_EMPTY.dtb").string()), "");

  // The failure message names the path, and a failed write must not create the missing folder.
  std::string failure = dtb::WriteDtbFile(dir / "missing" / "A_X.dtb", {"a"});
  EXPECT_NE(failure.find("missing"), std::string::npos) << failure;
  EXPECT_FALSE(std::filesystem::exists(dir / "missing"));

  std::string error;
  // A folder is refused as input.
  EXPECT_FALSE(dtb::ReadInputFile(dir, 100, &error));
  EXPECT_NE(error.find("directory"), std::string::npos) << error;
  // The file is 10 bytes (3 + 2, 2, 1 + 2), so a limit of 9 refuses it and a limit of 10 reads it:
  // the limit itself is allowed.
  EXPECT_FALSE(dtb::ReadInputFile(dir / "A_X.dtb", 9, &error));  // 10 bytes
  EXPECT_NE(error.find("larger"), std::string::npos) << error;
  EXPECT_EQ(dtb::ReadInputFile(dir / "A_X.dtb", 10, &error), "a;b\r\n\r\nc\r\n");
  std::filesystem::remove_all(dir);
}

}  // namespace
