// readme.txt lists what each error number of the program reader means: every code
// the reader reports has a line in its table, every line of the table reaches the
// file, and the file the build put into the simulator directory is that text.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "readme_text.h"
#include "support/temp_folder.h"
#include "wire/program_file.h"
#include "wire/program_status_table.h"

namespace {

// Files that make the reader stop with each error it can report from a file.
struct BadFile {
  const char* why;
  std::string text;
  int status;
};

std::string Leg(const char* longitude = "E  8* 33.50m", const char* latitude = "N 47* 27.50m") {
  return std::string("LSZH\r\nZURICH\r\n") + longitude + "\r\n" + latitude + "\r\n\r\n";
}

TEST(Readme, EveryErrorTheReaderReportsHasAMeaning) {
  std::string hundredLegs;
  for (int i = 0; i < kMaxLegs; ++i) hundredLegs += Leg();
  hundredLegs += "EXTRA\r\n";
  const BadFile cases[] = {
      {"line too long", "LSZH\r\n" + std::string(300, 'A') + "\r\n", kStatusLineTooLong},
      {"no hemisphere", Leg("X  8* 33.50m"), kStatusHemisphere},
      {"minutes missing", Leg("E  8*"), kStatusCoordinateCut},
      {"longitude above 180", Leg("E 181* 0.00m"), kStatusLongitudeRange},
      {"latitude above 90", Leg("E  8* 33.50m", "N 91* 0.00m"), kStatusLatitudeRange},
      {"minutes 60", Leg("E  8* 60.00m"), kStatusMinutesRange},
      {"point without digit", Leg("E  8* 33.m"), kStatusPointWithoutDigit},
      {"line after leg 99", hundredLegs, kStatusLegAfterLast},
      {"file ends in a leg", "LSZH\r\nZURICH\r\n", kStatusLegCut},
  };
  testsupport::TempFolder folder;
  ASSERT_TRUE(folder.ok());
  ProgramLeg legs[kMaxLegs];
  for (const BadFile& c : cases) {
    SCOPED_TRACE(c.why);
    std::string path = folder.string() + "/bad.prg";
    std::ofstream(path, std::ios::binary) << c.text;
    ProgramReadResult result = ReadProgramFile(path.c_str(), legs);
    EXPECT_EQ(result.status, c.status);
    EXPECT_NE(ProgramStatusMeaning(result.status), nullptr);
  }
  ProgramReadResult missing = ReadProgramFile((folder.string() + "/none.prg").c_str(), legs);
  EXPECT_NE(ProgramStatusMeaning(missing.status), nullptr);
  EXPECT_EQ(ProgramStatusMeaning(kStatusOk), nullptr);  // not an error
}

TEST(Readme, EveryLineOfTheTableReachesTheFileAndANewCodeToo) {
  size_t count = 0;
  const ProgramStatusEntry* table = ProgramStatusTable(&count);
  std::vector<ProgramStatusEntry> extended(table, table + count);
  extended.push_back({123, "An invented code added to the table."});
  std::string text = ReadmeText(extended.data(), extended.size());
  for (const ProgramStatusEntry& entry : extended) {
    SCOPED_TRACE(entry.code);
    std::string number = (entry.code < 100 ? " " : "") + std::to_string(entry.code) + "\r\n";
    EXPECT_NE(text.find("\r\n" + number), std::string::npos);
    // The meaning's first words, before any wrap.
    std::string start = std::string(entry.meaning).substr(0, 20);
    EXPECT_NE(text.find(start), std::string::npos);
  }
  EXPECT_EQ(ReadmeText().find("123\r\n"), std::string::npos);
  // Wrapped lines stay within 78 characters.
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) EXPECT_LE(line.size(), 79u) << line;
}

TEST(Readme, TheSimulatorDirectoryHoldsTheGeneratedFile) {
  const char* simDir = std::getenv("TERVANE_SIM_DIR");
  ASSERT_NE(simDir, nullptr);
  std::ifstream in(std::string(simDir) + "/readme.txt", std::ios::binary);
  ASSERT_TRUE(in) << "no readme.txt in " << simDir;
  std::stringstream content;
  content << in.rdbuf();
  EXPECT_EQ(content.str(), ReadmeText());
}

}  // namespace
