// tervane-win-smoke: a small stand-in for the simulator that proves a Windows build
// of a gauge module works: it loads the module by name through the services layer,
// hands it a service table, runs its gauge routines for a number of updates, and
// has a second process of its own read both shared areas by name.
//
//   tervane-win-smoke run SIM_DIR GAUGE [UPDATES [COMPANION]]
//       load SIM_DIR/Gauges/GAUGE (and COMPANION, a gauge that reads GAUGE by name,
//       such as the second display beside the Concorde unit) and run them
//   tervane-win-smoke read                           (the second process) print the areas
//   tervane-win-smoke datamgr SIM_DIR [READY_FILE DONE_FILE]
//       load and run TERVANE-V1.gau, press its data button (the unit loads
//       TervData.dll by name and runs its dialog on this thread) and work the
//       dialog from a second thread (datamgr_driver.h)
//   tervane-win-smoke probe SIM_DIR GAUGE PROBE_EXE
//       load and run GAUGE as `run` does, then drive IpcProbe (PROBE_EXE) against
//       its areas (probe_check.h)
//
// The run prints what it saw and exits 0 only when every bitmap the module's
// elements name is one of its resources, the module published its program in both areas, the second
// process read the same program, and both names were gone once the module was unloaded.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "datamgr_driver.h"
#include "module_resources.h"
#include "panel/panel_services.h"
#include "panel/sim_tokens.h"
#include "panels/v124/v1_geometry.h"
#include "probe_check.h"
#include "run_self.h"
#include "sys/library.h"
#include "sys/paths.h"
#include "sys/shared_area.h"
#include "sys/text_codec.h"
#include "wire/concorde_items.h"
#include "wire/shared_areas.h"

namespace {

int updatesRun = 0;

int32_t NoElements(GaugeElement*) { return 0; }
int32_t NoElementsWithArgument(GaugeElement*, uint32_t) { return 0; }

// The string elements below `element`, depth first.
void CollectStrings(GaugeElement* element, int depth, std::vector<StringElement*>* out) {
  if (!element || depth > 16) return;
  if (element->kind == kStringElement) out->push_back(reinterpret_cast<StringElement*>(element));
  if (element->children)
    for (GaugeElement** child = element->children; *child; ++child)
      CollectStrings(*child, depth + 1, out);
}

// Text buffers the host hands the string elements at install, as the simulator does.
std::vector<std::unique_ptr<char[]>> textBuffers;

int32_t InstallTextBuffers(GaugeElement* head, uint32_t) {
  std::vector<StringElement*> strings;
  CollectStrings(head, 0, &strings);
  for (StringElement* string : strings) {
    if (string->textBuffer || string->maxChars < 0 || string->maxChars > 4096) continue;
    textBuffers.push_back(std::make_unique<char[]>(string->maxChars + 1));
    string->textBuffer = textBuffers.back().get();
  }
  return 0;
}

// Runs every string element's routines (each variable reads 0, the heading 90).
int32_t RunTextRoutines(GaugeElement* head) {
  std::vector<StringElement*> strings;
  CollectStrings(head, 0, &strings);
  for (StringElement* string : strings) {
    for (int i = 0; i < 3; ++i)
      if (string->sourceRoutines[i]) string->sourceRoutines[i](&string->sources[i]);
    if (string->textRoutine) string->textRoutine(string->sources[0].value.real);
  }
  return 0;
}
int32_t NoMouseRects(MouseRect*, GaugeHeader*) { return 0; }
// The mouse list the last gauge installed, for the run that presses its data button.
MouseRect* installedMouseRects = nullptr;
int32_t KeepMouseRects(MouseRect* list, GaugeHeader*, void*) {
  installedMouseRects = list;
  return 0;
}
int32_t IgnoreKeyEvent(uint32_t, uint32_t) { return 0; }
int32_t BindAnyVariable(ModuleVar*) { return 1; }

// A parked aircraft: heading 90, the rest zero.
int32_t ReadParkedVariable(ModuleVar* var) {
  var->value.real = var->token == kTokenHeading ? 90.0 : 0.0;
  return 1;
}

PanelServices MakeServices() {
  PanelServices services{};
  services.RedrawElements = NoElements;
  services.QueryElements = NoElements;
  services.InstallElements = InstallTextBuffers;
  services.InitElements = NoElements;
  services.UpdateElements = RunTextRoutines;
  services.GenerateElements = NoElementsWithArgument;
  services.PlotElements = NoElements;
  services.KillElements = NoElements;
  services.InstallMouseRects = KeepMouseRects;
  services.RegisterMouseRects = NoMouseRects;
  services.UnregisterMouseRects = NoMouseRects;
  services.SendKeyEvent = IgnoreKeyEvent;
  services.BindVariable = BindAnyVariable;
  services.ReadVariable = ReadParkedVariable;
  return services;
}

struct AreaReading {
  bool read = false;
  ComArea com{};
  PgrArea pgr{};
};

AreaReading ReadAreas() {
  AreaReading reading;
  sys::SharedArea* com = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  sys::SharedArea* pgr = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
  reading.read = com && pgr && sys::ReadSharedArea(com, 0, &reading.com, sizeof reading.com) &&
                 sys::ReadSharedArea(pgr, 0, &reading.pgr, sizeof reading.pgr);
  sys::CloseSharedArea(com);
  sys::CloseSharedArea(pgr);
  return reading;
}

// Every bitmap the element tree below `element` names, and how many of them the
// module's resources hold.
void CountBitmaps(GaugeElement* element, void* module, int depth, int* named, int* found) {
  if (!element || depth > 16) return;
  if (element->bitmapId != -1) {
    ++*named;
    if (ModuleHasBitmap(module, element->bitmapId)) ++*found;
  }
  if (element->children)
    for (GaugeElement** child = element->children; *child; ++child)
      CountBitmaps(*child, module, depth + 1, named, found);
}

std::string Ident(const ProgramLeg& leg) {
  return std::string(leg.ident, strnlen(leg.ident, sizeof leg.ident));
}

// A module that exports the Concorde unit's data items (the second display reads
// them by name): the program and the active leg they show are the ones the areas
// carry. True for another module without them; the Concorde unit must have them.
bool ExportedItemsAgree(sys::Library* library, const char* gaugeName, const AreaReading& areas) {
  const void* program = sys::LibrarySymbol(library, concorde_items::Pr::kName);
  if (!program && std::strcmp(gaugeName, "TERVANE-Concorde.gau") != 0) return true;
  int missing = 0;
#define TERVANE_COUNT_MISSING(symbol, field, type) \
  missing += sys::LibrarySymbol(library, #symbol) == nullptr;
  TERVANE_CONCORDE_ITEMS(TERVANE_COUNT_MISSING)
#undef TERVANE_COUNT_MISSING
  int32_t activeLeg = -1;
  if (const void* item = sys::LibrarySymbol(library, concorde_items::I::kName))
    std::memcpy(&activeLeg, item, sizeof activeLeg);
  bool agree = missing == 0 && program && std::memcmp(program, &areas.pgr, sizeof areas.pgr) == 0 &&
               activeLeg == areas.com.activeLeg;
  std::printf("run: the exported data items %s the areas (%d missing)\n",
              agree ? "agree with" : "DIFFER from", missing);
  return agree;
}

int ReadCommand() {
  AreaReading reading = ReadAreas();
  if (!reading.read) {
    std::printf("read: the areas %s and %s cannot be opened by name\n", kComAreaName, kPgrAreaName);
    return 1;
  }
  std::printf("read: legs %d, active leg %d, model %d, first leg %s, last leg %s\n",
              reading.com.legCount, reading.com.activeLeg, reading.com.modelCode,
              Ident(reading.pgr.legs[0]).c_str(),
              reading.com.legCount > 0 && reading.com.legCount <= kMaxLegs
                  ? Ident(reading.pgr.legs[reading.com.legCount - 1]).c_str()
                  : "-");
  std::fflush(stdout);
  // The parent compares: the exit code carries the leg count.
  return reading.com.legCount > 0 ? 100 + reading.com.legCount : 1;
}

// Loads `gauge` by name and hands it the service table; null header when it is not
// a gauge module.
GaugeHeader* LoadGauge(const char* gauge, sys::Library** library) {
  *library = sys::LoadLibraryByName(gauge);
  if (!*library) {
    std::printf("run: %s cannot be loaded: %s\n", gauge, sys::LastLibraryError().c_str());
    return nullptr;
  }
  auto* linkage = static_cast<GaugeLinkage*>(sys::LibrarySymbol(*library, "Linkage"));
  auto* imports = static_cast<GaugeImportTable*>(sys::LibrarySymbol(*library, "ImportTable"));
  if (!linkage || !imports || linkage->moduleId != kLinkageModuleId || !linkage->header ||
      linkage->header->magic != kGaugeHeaderMagic) {
    std::printf("run: %s does not export a gauge module's Linkage and ImportTable\n", gauge);
    return nullptr;
  }
  static PanelServices services = MakeServices();
  imports->services = &services;
  std::printf("run: loaded %s (gauge %s) from %s\n", gauge, linkage->header->name,
              sys::LibraryPath(*library));
  return linkage->header;
}

void StartGauge(GaugeHeader* header) {
  if (header->GaugeQuery) header->GaugeQuery();
  if (header->GaugeInstall) header->GaugeInstall(0);
  if (header->GaugeInit) header->GaugeInit();
}

void UpdateGauge(GaugeHeader* header) {
  if (header->GaugeUpdate) header->GaugeUpdate();
  if (header->GaugeGenerate) header->GaugeGenerate(0);
  if (header->GaugeDraw) header->GaugeDraw();
}

// The companion (a gauge that reads the first one by name, as the second display
// reads the Concorde unit) shows `ident` in one of its text fields.
bool CompanionShows(GaugeHeader* companion, const std::string& ident) {
  std::vector<StringElement*> strings;
  if (companion->headCell) CollectStrings(*companion->headCell, 0, &strings);
  bool shown = false;
  for (StringElement* string : strings) {
    if (!string->textBuffer) continue;
    std::printf("run: %s shows \"%s\"\n", companion->name,
                sys::Cp1252ToUtf8(string->textBuffer).c_str());
    shown = shown || (!ident.empty() && std::strstr(string->textBuffer, ident.c_str()));
  }
  return shown;
}

int RunCommand(const char* simDir, const char* gauge, int updates, const char* companionName) {
  if (!sys::SetCurrentDirectory(simDir)) {
    std::printf("run: no simulator folder %s\n", simDir);
    return 1;
  }
  sys::AddLibraryFolder((std::string(simDir) + "/Gauges").c_str());
  sys::Library* library = nullptr;
  GaugeHeader* header = LoadGauge(gauge, &library);
  if (!header) return 1;
  sys::Library* companionLibrary = nullptr;
  GaugeHeader* companion = nullptr;
  if (companionName && !(companion = LoadGauge(companionName, &companionLibrary))) return 1;

  StartGauge(header);
  if (companion) StartGauge(companion);
  for (; updatesRun < updates; ++updatesRun) {
    UpdateGauge(header);
    if (companion) UpdateGauge(companion);
  }
  int named = 0, found = 0;
  if (header->headCell)
    CountBitmaps(*header->headCell, sys::LibraryNativeHandle(library), 0, &named, &found);
  std::printf("run: the elements name %d bitmaps; the module's resources hold %d of them\n", named,
              found);
  AreaReading own = ReadAreas();
  std::printf("run: %d updates; this process reads %d legs, model %d\n", updatesRun,
              own.com.legCount, own.com.modelCode);

  int peer = RunSelf("read");
  bool peerAgrees = own.read && own.com.legCount > 0 && peer == 100 + own.com.legCount;
  bool itemsAgree = ExportedItemsAgree(library, header->name, own);
  std::printf("run: the second process %s\n",
              peerAgrees ? "read the same program by name" : "did not read the same program");

  bool companionAgrees = true;
  if (companion) {
    companionAgrees = CompanionShows(companion, Ident(own.pgr.legs[0]));
    std::printf("run: %s %s the active waypoint %s\n", companion->name,
                companionAgrees ? "shows" : "does NOT show", Ident(own.pgr.legs[0]).c_str());
    if (companion->GaugeKill) companion->GaugeKill();
    sys::FreeLibraryByHandle(companionLibrary);
  }
  if (header->GaugeKill) header->GaugeKill();
  sys::FreeLibraryByHandle(library);
  bool gone = !sys::SharedAreaExists(kComAreaName) && !sys::SharedAreaExists(kPgrAreaName);
  std::printf("run: after unloading, the area names are %s\n", gone ? "gone" : "still there");
  bool ok = own.read && peerAgrees && itemsAgree && companionAgrees && gone && named > 0 &&
            found == named;
  std::printf("%s\n", ok ? "smoke run passed" : "smoke run FAILED");
  return ok ? 0 : 1;
}

// The V1 unit's data button, as its face places it; null when the unit did not
// install it.
MouseRect* V1DataButton() {
  Box box{};
  for (const ButtonGeometry& button : v1_geometry::kButtons)
    if (button.role == kDataButton) box = button.box;
  for (MouseRect* rect = installedMouseRects; rect && rect->kind != kMouseListEnd; ++rect) {
    if (rect->kind == kMouseActive && rect->x == box.x && rect->y == box.y &&
        rect->width == box.width && rect->height == box.height && rect->routine)
      return rect;
  }
  return nullptr;
}

int DataManagerCommand(const char* simDir, const char* readyFile, const char* doneFile) {
  if (!sys::SetCurrentDirectory(simDir)) {
    std::printf("datamgr: no simulator folder %s\n", simDir);
    return 1;
  }
  sys::AddLibraryFolder((std::string(simDir) + "/Gauges").c_str());
  sys::Library* library = nullptr;
  GaugeHeader* header = LoadGauge("TERVANE-V1.gau", &library);
  if (!header) return 1;
  StartGauge(header);
  for (; updatesRun < 50; ++updatesRun) UpdateGauge(header);
  MouseRect* dataButton = V1DataButton();
  std::printf("datamgr: the unit's data button is %s\n", dataButton ? "installed" : "MISSING");
  bool ok = dataButton != nullptr;
  if (dataButton) {
    // The unit runs the data manager's dialog inside the button's routine, on this
    // thread, as the simulator runs it; the second thread works the dialog.
    bool driven = false;
    std::thread driver([&] { driven = DriveDataManagerDialog(simDir, readyFile, doneFile); });
    int32_t pressed = dataButton->routine(0, 0);
    driver.join();
    // After the dialog the unit reloads its program from TERVANE.dat (armed by the
    // button, read some updates later).
    for (int i = 0; i < 50; ++i, ++updatesRun) UpdateGauge(header);
    AreaReading after = ReadAreas();
    bool reloaded = after.read && after.com.legCount == 6;
    std::printf(
        "datamgr: the button's routine returned %d; after the reload the unit shows %d "
        "legs\n",
        pressed, after.com.legCount);
    ok = driven && pressed == 1 && reloaded;
  }
  if (header->GaugeKill) header->GaugeKill();
  sys::FreeLibraryByHandle(library);
  std::printf("%s\n", ok ? "data manager run passed" : "data manager run FAILED");
  return ok ? 0 : 1;
}

int ProbeCommand(const char* simDir, const char* gauge, const char* probeExe) {
  if (!sys::SetCurrentDirectory(simDir)) {
    std::printf("probe: no simulator folder %s\n", simDir);
    return 1;
  }
  sys::AddLibraryFolder((std::string(simDir) + "/Gauges").c_str());
  sys::Library* library = nullptr;
  GaugeHeader* header = LoadGauge(gauge, &library);
  if (!header) return 1;
  StartGauge(header);
  for (; updatesRun < 50; ++updatesRun) UpdateGauge(header);
  AreaReading own = ReadAreas();
  bool published = own.read && own.com.activeLeg >= 0 && own.com.activeLeg < own.com.legCount &&
                   own.com.legCount <= kMaxLegs;
  std::printf("probe: %s published %d legs, active leg %d\n", gauge, own.com.legCount,
              own.com.activeLeg);
  bool ok = published && CheckIpcProbe(probeExe, Ident(own.pgr.legs[own.com.activeLeg]));
  if (header->GaugeKill) header->GaugeKill();
  sys::FreeLibraryByHandle(library);
  std::printf("%s\n", ok ? "IpcProbe run passed" : "IpcProbe run FAILED");
  return ok ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
  if ((argc == 3 || argc == 5) && std::strcmp(argv[1], "datamgr") == 0)
    return DataManagerCommand(argv[2], argc == 5 ? argv[3] : nullptr,
                              argc == 5 ? argv[4] : nullptr);
  if (argc == 5 && std::strcmp(argv[1], "probe") == 0)
    return ProbeCommand(argv[2], argv[3], argv[4]);
  if (argc == 2 && std::strcmp(argv[1], "read") == 0) return ReadCommand();
  if (argc >= 4 && argc <= 6 && std::strcmp(argv[1], "run") == 0)
    return RunCommand(argv[2], argv[3], argc >= 5 ? std::atoi(argv[4]) : 50,
                      argc == 6 ? argv[5] : nullptr);
  std::fprintf(stderr,
               "usage: tervane-win-smoke run SIM_DIR GAUGE [UPDATES [COMPANION]] | "
               "tervane-win-smoke datamgr SIM_DIR [READY_FILE DONE_FILE] | "
               "tervane-win-smoke probe SIM_DIR GAUGE PROBE_EXE | tervane-win-smoke read\n");
  return 2;
}
