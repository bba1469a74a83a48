// Stand-ins for the data manager library "TervData": OpenMainDialog records the
// call in "dialog-calls" and, as "Load to GPS" does, writes a two-leg program
// into the GPS memory file of the current directory; then, as a file dialog may,
// it leaves the current directory in a folder of its own ("moved-by-dialog"). Built with
// FAKE_DM_WITHOUT_DIALOG it lacks the export, as a damaged library would.
#ifdef _WIN32
#include <direct.h>
#else
#include <sys/stat.h>
#include <unistd.h>
#endif

#include <cstdio>
#include <cstring>

#include "wire/program_file.h"

#ifndef FAKE_DM_WITHOUT_DIALOG
extern "C" __attribute__((visibility("default"))) int32_t OpenMainDialog() {
  if (FILE* calls = std::fopen("dialog-calls", "ab")) {
    std::fputs("called\n", calls);
    std::fclose(calls);
  }
  ProgramLeg legs[2] = {};
  std::strcpy(legs[0].ident, "DMA");
  std::strcpy(legs[0].name, "FROM DIALOG A");
  legs[0].longitude = {'E', 8, 33, 0, 33.5};
  legs[0].latitude = {'N', 47, 27, 30, 27.5};
  std::strcpy(legs[1].ident, "DMB");
  std::strcpy(legs[1].name, "FROM DIALOG B");
  legs[1].longitude = {'E', 11, 47, 0, 47.0};
  legs[1].latitude = {'N', 48, 21, 0, 21.0};
  WriteProgramFile("TERVANE.dat", legs, 2);
#ifdef _WIN32
  _mkdir("moved-by-dialog");
  if (_chdir("moved-by-dialog") != 0) return 0;
#else
  mkdir("moved-by-dialog", 0700);
  if (chdir("moved-by-dialog") != 0) return 0;
#endif
  return 1;
}
#else
extern "C" __attribute__((visibility("default"))) int32_t SomethingElse() { return 0; }
#endif
