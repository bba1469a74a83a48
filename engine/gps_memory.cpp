// LoadGpsMemory: the gauge's reading of the GPS memory file into GpsState, with
// its checksum and the error texts a failed load leaves in the active entry's name.
//
// A failed load leaves a one-leg program (legCount 1) and activeLeg unchanged; the
// entry at activeLeg carries "Open data file error" or "Leg %d Line %d (%03d)".
// Legs read before the error have already replaced the old entries, and the loader
// never clears entries after legCount.
#include "engine/gps_memory.h"

#include <cassert>
#include <cstring>

#include "engine/engine.h"
#include "sys/paths.h"
#include "wire/program_file.h"

constexpr char kOpenErrorText[] = "Open data file error";
static_assert(sizeof kOpenErrorText == sizeof(ProgramLeg::name));

static int FailLoad() {
  gps.legCount = 1;  // the one entry that carries the error (2)
  return 0;
}

int LoadGpsMemoryStream(FILE* file) {
  ProgramReadResult result = ReadProgramBlocks(file, gps.legs, kGpsMemoryExtraLineRule);
  gps.programChecksum = result.checksum;
  if (result.status == kStatusEnd) {
    gps.legCount = result.legCount;
    if (gps.activeLeg > gps.legCount - 1) gps.activeLeg = gps.legCount - 1;
    if (gps.activeLeg < 0) gps.activeLeg = 0;
    assert(gps.legCount >= 0 && gps.legCount <= kMaxLegs &&
           "a successful load leaves legCount in 0..99 (2)");
    assert(gps.activeLeg >= 0 && gps.activeLeg <= (gps.legCount > 0 ? gps.legCount - 1 : 0) &&
           "a successful load leaves activeLeg in 0..legCount-1 (2)");
    return 1;
  }
  // At most 20 characters and the NUL; "Leg 100 Line 6 (999)" is the longest.
  char text[64];
  std::snprintf(text, sizeof text, "Leg %d Line %d (%03d)", result.errorLeg, result.errorLine,
                result.status);
  char* name = ActiveLegEntry().name;
  size_t length = strnlen(text, kNameChars);
  std::memcpy(name, text, length);
  name[length] = '\0';
  return FailLoad();
}

int LoadGpsMemoryFile(const char* path) {
  gps.programChecksum = 0;
  // Only a regular file is a data file: a directory, a FIFO or a device fails as a
  // file that cannot be opened, and opening one never waits (a FIFO without a
  // writer would hang the unit at install or at a reload in flight).
  FILE* file = sys::OpenRegularFileStream(path);
  if (!file) {
    std::memcpy(ActiveLegEntry().name, kOpenErrorText, sizeof kOpenErrorText);
    return FailLoad();
  }
  int loaded = LoadGpsMemoryStream(file);
  std::fclose(file);
  return loaded;
}

int LoadGpsMemory() { return LoadGpsMemoryFile(kGpsMemoryFileName); }
