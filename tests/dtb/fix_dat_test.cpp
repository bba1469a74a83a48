// The fix.dat reader (tools/dtb/fix_dat.h) on small files of version 600 and 1100:
// the records, skipped fixes and refused files.
#include "fix_dat.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// The layout of FlightGear's Navaids/fix.dat.gz; the first fix is on line 4.
const char kFixDat600[] =
    "I\n"
    "600 Version - data cycle 2013.10, build 20131334, metadata FixXP700. Copyright\n"
    "\n"
    " 51.530278 -000.738889 BIGNO\n"
    "-33.946111  151.177222 SYD01\n"
    " 95.000000  010.000000 POLAR\n"
    " 00.000000  000.000000 0000E\n"
    "99\n"
    " 10.000000  010.000000 AFTER\n";

// Each fix is expected as ident;FIX;latitude;longitude;;ident; with the ident also as the name.
// All fixes go into region 0, even SYD01 in the southern hemisphere. The AFTER line past "99" is
// never read.
TEST(FixDat, EveryFixBecomesOneRecordOfTheCustomSet) {
  dtb::Conversion result;
  std::string error;
  ASSERT_TRUE(dtb::ConvertFixDat(kFixDat600, "fix.dat", &result, &error)) << error;
  EXPECT_EQ(result.lines[0], (std::vector<std::string>{
                                 "BIGNO;FIX;N 51* 31.82m;W  0* 44.33m;;BIGNO;",
                                 "SYD01;FIX;S 33* 56.77m;E151* 10.63m;;SYD01;",
                                 "0000E;FIX;N  0* 0.00m;E  0* 0.00m;;0000E;",
                             }));
  // Every region other than 0 must stay empty.
  for (int r = 1; r < dtb::kRegionCount; ++r) EXPECT_TRUE(result.lines[r].empty());
  EXPECT_EQ(result.Skipped(), 1);
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0], "fix.dat:6: skipped, coordinate out of range");
}

TEST(FixDat, Version1100ColumnsAfterTheIdentAreIgnored) {
  dtb::Conversion result;
  std::string error;
  // CR LF endings and the "A" header are accepted, and the extra 1100 columns after the ident
  // leave the record unchanged.
  ASSERT_TRUE(dtb::ConvertFixDat("A\r\n1100 Version\r\n 51.5 -0.5 ABCDE ENRT EG 2\r\n99\r\n",
                                 "fix.dat", &result, &error))
      << error;
  EXPECT_EQ(result.lines[0],
            std::vector<std::string>{"ABCDE;FIX;N 51* 30.00m;W  0* 30.00m;;ABCDE;"});
}

TEST(FixDat, RefusesFilesThatAreNotFixDatNamingTheLine) {
  struct Case {
    std::string text;
    std::string error;
  };
  const Case cases[] = {
      {"", "fix.dat:1: no version line"},
      {"X\n600 Version\n99\n", "fix.dat:1: not a fix.dat file"},
      {"I\nVersion 600\n99\n", "fix.dat:2: no version number"},
      {"I\n600 Version\n 51.5 -0.5 ABC\n", "fix.dat:3: the file ends without its \"99\" line"},
      {"I\n600 Version\n 51.5 -0.5\n99\n", "fix.dat:3: a fix needs latitude, longitude and ident"},
      {"I\n600 Version\n 51.5N -0.5 ABC\n99\n", "fix.dat:3: latitude or longitude is not a number"},
      {"I\n600 Version\n nan -0.5 ABC\n99\n", "fix.dat:3: latitude or longitude is not a number"},
      {"I\n600 Version\n" + std::string(1100, ' ') + "\n99\n", "fix.dat:3: line longer than 1024"},
  };
  for (const Case& c : cases) {
    dtb::Conversion result;
    // Seeding "kept" shows that a refused file leaves what the result already held and adds no
    // partial records.
    result.lines[0].push_back("kept");
    std::string error;
    EXPECT_FALSE(dtb::ConvertFixDat(c.text, "fix.dat", &result, &error)) << c.text;
    // rfind(..., 0) == 0 checks only that the message starts with the expected text, so it may go
    // on with more detail.
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error << "\n  wanted: " << c.error;
    EXPECT_EQ(result.lines[0], std::vector<std::string>{"kept"});  // a refusal writes nothing
  }
}

}  // namespace
