// The data manager as a gauge runs it: TervData.so loaded by name from the
// simulator directory, OpenMainDialog called with a fresh temporary folder as the
// current directory, and the dialog driven by a headless user script. Every
// problem the dialog layer reports (an unanswered box, an unknown id, a script
// left open) fails the test.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/program_text.h"
#include "sys/library.h"
#include "ui/headless.h"
#include "ui/message_box.h"
#include "wire/program_file.h"

namespace dmtest {

namespace fs = std::filesystem;
using ui::headless::User;

// Control ids of "MainDialog" as a user meets them.
enum : int {
  kOk = 1000,
  kIdent = 1003,
  kName = 1004,
  kEast = 1005,
  kWest = 1006,
  kLonDeg = 1007,
  kLonMin = 1008,
  kLonSec = 1009,
  kNorth = 1010,
  kSouth = 1011,
  kLatDeg = 1012,
  kLatMin = 1013,
  kLatSec = 1014,
  kAdd = 1016,
  kInsert = 1017,
  kUpdate = 1018,
  kDelete = 1019,
  kLoadProgram = 1020,
  kNewProgram = 1021,
  kSaveProgram = 1022,
  kLoadToGps = 1023,
  kStatus = 1024,
  kNavaids = 1025,
  kAirports = 1026,
  kLegList = 1032,
  kDatabaseList = 1033,
  kBusyNotice = 1037,
  kSetting = 1050,
};

constexpr const char* kIoMessage =
    "GPS program loading fail with a system IO error:\n\n"
    "Reasons can be the file was not found or system fail\n"
    "when reading the file (system read file error).";
constexpr const char* kDiscardMessage =
    "Actual loaded GPS Program has been modified and\n"
    "is not saved either to a file or to GPS Memory.\n\nDo you really want to continue ?";

inline ProgramLeg MakeLeg(const char* ident, const char* name, char lonHemisphere, int lonDegrees,
                          double lonMinutes, char latHemisphere, int latDegrees,
                          double latMinutes) {
  ProgramLeg leg = {};
  std::strncpy(leg.ident, ident, sizeof leg.ident - 1);
  std::strncpy(leg.name, name, sizeof leg.name - 1);
  leg.longitude = {lonHemisphere, lonDegrees, int(lonMinutes),
                   int((lonMinutes - int(lonMinutes)) * 60), lonMinutes};
  leg.latitude = {latHemisphere, latDegrees, int(latMinutes),
                  int((latMinutes - int(latMinutes)) * 60), latMinutes};
  return leg;
}

// n legs "P01".."Pnn" named "POINT 01"...
inline std::vector<ProgramLeg> Legs(int n) {
  std::vector<ProgramLeg> legs;
  for (int i = 0; i < n; ++i) {
    char ident[16], name[32];
    std::snprintf(ident, sizeof ident, "P%02d", i + 1);
    std::snprintf(name, sizeof name, "POINT %02d", i + 1);
    legs.push_back(MakeLeg(ident, name, 'E', i % 180, 10.5, 'N', i % 90, 20.25));
  }
  return legs;
}

// A user typing one leg into the editor.
struct EditorLeg {
  const char* ident;
  const char* name;
  bool west;
  const char* lonDeg;
  const char* lonMin;
  const char* lonSec;
  bool south;
  const char* latDeg;
  const char* latMin;
  const char* latSec;
};

inline void TypeLeg(User& u, const EditorLeg& leg) {
  u.Type(kIdent, leg.ident);
  u.Type(kName, leg.name);
  u.Click(leg.west ? kWest : kEast);
  u.Type(kLonDeg, leg.lonDeg);
  u.Type(kLonMin, leg.lonMin);
  u.Type(kLonSec, leg.lonSec);
  u.Click(leg.south ? kSouth : kNorth);
  u.Type(kLatDeg, leg.latDeg);
  u.Type(kLatMin, leg.latMin);
  u.Type(kLatSec, leg.latSec);
}

inline const EditorLeg kZurich = {"LSZH", "ZURICH", false, "8", "33", "0", false, "47", "27", "30"};
inline const EditorLeg kMunich = {"EDDM", "MUNICH", false, "11", "47", "0", false, "48", "21", "0"};
inline const EditorLeg kGeneva = {"LSGG", "GENEVA", false, "6", "6", "30", false, "46", "14", "18"};

// The program buttons' enabled states, in the order Add, Insert, Update, Delete,
// Save Program, Load to GPS.
inline std::vector<bool> ProgramButtons(const User& u) {
  return {u.Enabled(kAdd),    u.Enabled(kInsert),      u.Enabled(kUpdate),
          u.Enabled(kDelete), u.Enabled(kSaveProgram), u.Enabled(kLoadToGps)};
}

class DataManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ui::headless::SetProblemHandler([](const std::string& p) { ADD_FAILURE() << p; });
    const char* simDir = std::getenv("TERVANE_SIM_DIR");
    ASSERT_NE(simDir, nullptr) << "TERVANE_SIM_DIR is not set";
    library_ = sys::LoadLibraryByName((std::string(simDir) + "/TervData.so").c_str());
    ASSERT_NE(library_, nullptr) << sys::LastLibraryError();
    open_ = reinterpret_cast<int (*)()>(sys::LibrarySymbol(library_, "OpenMainDialog"));
    ASSERT_NE(open_, nullptr);
    fs::create_directories(Dir() / "TERVANE/Programs");
  }
  void TearDown() override {
    for (const std::string& unused : ui::headless::UnusedAnswers()) ADD_FAILURE() << unused;
    sys::FreeLibraryByHandle(library_);
    ui::headless::Reset();
  }

  fs::path Dir() const { return temp_.path(); }
  std::string GpsMemory() const { return (Dir() / "TERVANE.dat").string(); }
  std::string Programs() const { return (Dir() / "TERVANE/Programs").string(); }

  void WriteGpsMemory(const std::vector<ProgramLeg>& legs) {
    ASSERT_EQ(WriteProgramFile(GpsMemory().c_str(), legs.data(), int(legs.size())), 1);
  }

  static std::vector<ProgramLeg> ReadProgram(const std::string& path) {
    std::vector<ProgramLeg> legs(kMaxLegs);
    ProgramReadResult result = ReadProgramFile(path.c_str(), legs.data());
    EXPECT_EQ(result.status, kStatusEnd) << path;
    legs.resize(size_t(result.legCount));
    return legs;
  }

  // Opens the dialog with `script` as the user; returns OpenMainDialog's result.
  // Without a readable GPS memory file the opening shows the IO message: its OK is
  // queued here.
  int Run(ui::headless::DialogScript script) {
    if (!fs::is_regular_file(GpsMemory())) ui::headless::AnswerMessageBox(ui::kIdOk);
    ui::headless::OnDialog("MainDialog", std::move(script));
    return open_();
  }
  int OpenWithoutScript() { return open_(); }

  // Closes through OK, confirming the discard of a modified program when asked.
  static void CloseConfirming(User& u) {
    ui::headless::AnswerMessageBox(ui::kIdOk);
    u.Click(kOk);
    EXPECT_TRUE(u.Ended());
  }

  static size_t Beeps() { return ui::headless::Beeps().size(); }
  static const std::vector<ui::headless::MessageBoxRecord>& Boxes() {
    return ui::headless::MessageBoxes();
  }

 private:
  enginetest::ScopedTempDir temp_;
  sys::Library* library_ = nullptr;
  int (*open_)() = nullptr;
};

}  // namespace dmtest
