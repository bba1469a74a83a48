// TERVANE-DIS2, the second display: three text lines repeating what the Concorde
// GPS module computes but does not show on its own strip, one page at a time
// (0 the aircraft position, 1 the active waypoint, 2 time, distance and ground
// speed), and a key stepping the pages. It has no navigation of its own and binds
// no simulator variable: at install it loads "TERVANE-Concorde.gau" by name (the
// module the host already holds as a gauge is handed back) and looks up nine of its
// exported items, which are that module's live engine fields.
//
// Invariants:
//  (1) An item is read only through an address this module looked up and only
//      while it holds the library; the addresses are forgotten when it lets go.
//  (2) I comes from another module: Pr is indexed only with a value inside its 99
//      entries; any other value shows the placeholder.
//  (3) Every line fits its 11 characters (the host's buffer holds 11 and a NUL).
//
// Sections: module state; the items; the line routines; the page key; the gauge
// routines; the gauge records.
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <type_traits>

#include "dis2_geometry.h"
#include "panel/panel_services.h"
#include "panels/kit/coordinate_text.h"
#include "panels/kit/record_builders.h"
#include "sys/library.h"
#include "sys/numeric.h"
#include "wire/concorde_items.h"
#include "wire/program_records.h"

TERVANE_MODULE_EXPORT GaugeImportTable ImportTable;
TERVANE_MODULE_EXPORT GaugeLinkage Linkage;

static PanelServices* Host() { return ImportTable.services; }

namespace {
extern ImageElement head;
extern StringElement lines[dis2_geometry::kLineCount];
extern MouseRect mouseRects[];
extern GaugeHeader gaugeHeader;
}  // namespace

// ---- Module state ----

constexpr int32_t kPageCount = 3;
static int32_t displayPage = 1;  // 0 position, 1 waypoint, 2 time and distance; 1 at load

static sys::Library* concordeLibrary;  // the Concorde module as this module holds it

// The items' addresses in the Concorde module, null for an item not found.
struct ConcordeItems {
  const void* lon;          // GeoCoord
  const void* lat;          // GeoCoord
  const void* program;      // Pr: 99 ProgramLeg
  const void* activeLeg;    // I: int32, index into Pr
  const void* etaHours;     // int32
  const void* etaMinutes;   // int32
  const void* groundSpeed;  // ETAspeed: int32, knots
  const void* distance;     // Dist: double, nautical miles
  const void* invalid;      // InvalidData: int32 flag
};
static ConcordeItems items;

// ---- The items ----

// Items are read by copying, each as the type the exporting module's table gives
// it: the records are packed and the module's layout is not this module's to
// assume.
template <class Item>
static typename Item::Type Read(const void* item) {
  typename Item::Type value;
  std::memcpy(&value, item, sizeof value);
  return value;
}

static bool ProgramValid() {
  return items.invalid && Read<concorde_items::InvalidData>(items.invalid) == 0;
}

// The active record of Pr, or false when the waypoint items are missing, the
// program is invalid or I points outside the table (2).
static bool ReadActiveLeg(ProgramLeg* leg, int32_t* index) {
  if (!items.program || !items.activeLeg || !ProgramValid()) return false;
  using Entry = std::remove_extent_t<concorde_items::Pr::Type>;
  static_assert(std::is_same_v<Entry, ProgramLeg>);
  *index = Read<concorde_items::I>(items.activeLeg);
  if (*index < 0 || *index >= int32_t(std::extent_v<concorde_items::Pr::Type>)) return false;
  std::memcpy(leg, static_cast<const unsigned char*>(items.program) + sizeof(Entry) * *index,
              sizeof *leg);
  return true;
}

static bool TimeItemsKnown() {
  return items.etaHours && items.etaMinutes && items.groundSpeed && items.distance &&
         ProgramValid();
}

// ---- The line routines ----

// "\xBA" is the degree sign in Windows-1252; '"' after the seconds is their mark.
static constexpr char kCoordinatePlaceholder[] = "- --\xBA--'--\"";

static char* LineBuffer(int line, size_t* size) {
  StringElement& field = lines[line];
  if (!field.textBuffer || field.maxChars < 0) return nullptr;
  *size = size_t(field.maxChars) + 1;
  return field.textBuffer;
}

// A coordinate in the short or long form, or the placeholder when `known` is false.
// A hemisphere byte of 0 (an item never written) ends the text there.
static void WriteCoordinate(int line, bool known, const GeoCoord& coord, CoordForm form) {
  size_t size;
  char* out = LineBuffer(line, &size);
  if (!out) return;
  if (known)
    FormatCoordinate(out, size, coord, form, false);
  else
    std::snprintf(out, size, "%s", kCoordinatePlaceholder);
}

static void WriteLine(int line, const char* format, ...) __attribute__((format(printf, 2, 3)));
static void WriteLine(int line, const char* format, ...) {
  size_t size;
  char* out = LineBuffer(line, &size);
  if (!out) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(out, size, format, args);
  va_end(args);
}

static double DisplayLine1Text(double value) {
  ProgramLeg leg;
  int32_t index;
  if (displayPage == 0) {
    WriteLine(0, "CURRENT POS");
  } else if (displayPage == 1) {
    if (ReadActiveLeg(&leg, &index))
      WriteLine(0, "LG %02d %.5s", index + 1, leg.ident);  // at most 11 characters (3)
    else
      WriteLine(0, "LG -- -----");
  } else if (TimeItemsKnown()) {
    WriteLine(0, "ETA   %02d:%02d", Read<concorde_items::ETAh>(items.etaHours),
              Read<concorde_items::ETAm>(items.etaMinutes));
  } else {
    WriteLine(0, "ETA   --:--");
  }
  Host()->InitElements(&head.base);
  return value;
}

static double DisplayLine2Text(double value) {
  ProgramLeg leg;
  int32_t index;
  if (displayPage == 0) {
    WriteCoordinate(1, items.lat != nullptr,
                    items.lat ? Read<concorde_items::Lat>(items.lat) : GeoCoord{},
                    CoordForm::kShort);
  } else if (displayPage == 1) {
    bool known = ReadActiveLeg(&leg, &index);
    WriteCoordinate(1, known, known ? leg.latitude : GeoCoord{}, CoordForm::kLong);
  } else if (TimeItemsKnown()) {
    WriteLine(1, "DST   %5d", sys::TruncateToInt32(Read<concorde_items::Dist>(items.distance)));
  } else {
    WriteLine(1, "DST   -----");
  }
  Host()->InitElements(&head.base);
  return value;
}

static double DisplayLine3Text(double value) {
  ProgramLeg leg;
  int32_t index;
  if (displayPage == 0) {
    WriteCoordinate(2, items.lon != nullptr,
                    items.lon ? Read<concorde_items::Lon>(items.lon) : GeoCoord{},
                    CoordForm::kLong);
  } else if (displayPage == 1) {
    bool known = ReadActiveLeg(&leg, &index);
    WriteCoordinate(2, known, known ? leg.longitude : GeoCoord{}, CoordForm::kLong);
  } else if (TimeItemsKnown()) {
    WriteLine(2, "GSPD   %4d", Read<concorde_items::ETAspeed>(items.groundSpeed));
  } else {
    WriteLine(2, "GSPD   ----");
  }
  Host()->InitElements(&head.base);
  return value;
}

// ---- The page key ----

// The lines change when the host next runs them.
static int32_t NextPage(int32_t, int32_t) {
  displayPage = displayPage + 1 >= kPageCount ? 0 : displayPage + 1;
  return 1;
}

// ---- Gauge routines ----

static void ModuleStartStop() {}

static void GaugeQuery() { Host()->QueryElements(&head.base); }

// Finds the Concorde module and its items; without it every line that needs an
// item shows its placeholder until the next install tries again.
static void FindConcordeItems() {
  items = {};
  concordeLibrary = sys::LoadLibraryByName("TERVANE-Concorde.gau");
  if (!concordeLibrary) return;
  auto find = [](const char* name) -> const void* {
    return sys::LibrarySymbol(concordeLibrary, name);
  };
  using namespace concorde_items;
  items.lon = find(Lon::kName);
  items.lat = find(Lat::kName);
  items.program = find(Pr::kName);
  items.activeLeg = find(I::kName);
  items.etaHours = find(ETAh::kName);
  items.etaMinutes = find(ETAm::kName);
  items.groundSpeed = find(ETAspeed::kName);
  items.distance = find(Dist::kName);
  items.invalid = find(InvalidData::kName);
}

static void GaugeInstall(uint32_t argument) {
  Host()->InstallElements(&head.base, argument);
  Host()->InstallMouseRects(mouseRects, &gaugeHeader, static_cast<char*>(head.word15) + 4);
  Host()->RegisterMouseRects(mouseRects, &gaugeHeader);
  FindConcordeItems();
}

static void GaugeInit() { Host()->InitElements(&head.base); }
static void GaugeUpdate() { Host()->UpdateElements(&head.base); }
static void GaugeGenerate(uint32_t argument) { Host()->GenerateElements(&head.base, argument); }
static void GaugeDraw() { Host()->PlotElements(&head.base); }

// Lets go of the Concorde module (it stays loaded while the host holds it as a
// gauge) and forgets the addresses with it (1).
static void GaugeKill() {
  if (concordeLibrary) {
    sys::FreeLibraryByHandle(concordeLibrary);
    concordeLibrary = nullptr;
  }
  items = {};
  Host()->UnregisterMouseRects(mouseRects, &gaugeHeader);
  Host()->KillElements(&head.base);
}

// ---- Gauge records ----

namespace {

using namespace dis2_geometry;

enum : int32_t { kFaceBitmap = 102 };
enum : uint32_t { kHeadFlags = 5 };
constexpr uint32_t kLineColour = kYellow;

constexpr StringElement Line(const Box& box, ValueRoutine routine) {
  return TextField({.x = box.x,
                    .y = box.y,
                    .width = box.width,
                    .height = box.height,
                    .colour = kLineColour,
                    .background = kFieldBackground,
                    .highlight = kHighlight,
                    .maxChars = kLineChars,
                    .text = routine,
                    .header = &gaugeHeader});
}

StringElement lines[kLineCount] = {Line(kLines[0], DisplayLine1Text),
                                   Line(kLines[1], DisplayLine2Text),
                                   Line(kLines[2], DisplayLine3Text)};

GaugeElement* headChildren[] = {&lines[0].base, &lines[1].base, &lines[2].base, nullptr};

ImageElement head = Image(
    {.bitmap = kFaceBitmap, .flags = kHeadFlags, .header = &gaugeHeader, .children = headChildren});
GaugeElement* headCell = &head.base;

MouseRect mouseRects[] = {MouseEntry(kMouseGaugeEntry),
                          Button({.x = kPageKey.x,
                                  .y = kPageKey.y,
                                  .width = kPageKey.width,
                                  .height = kPageKey.height,
                                  .routine = NextPage,
                                  .cursor = kCursorIncrease}),
                          MouseEntry(kMouseGaugeClose), MouseEntry(kMouseListEnd)};

GaugeHeader gaugeHeader = Header({.name = "TERVANE-DIS2.gau",
                                  .headCell = &headCell,
                                  .query = GaugeQuery,
                                  .init = GaugeInit,
                                  .update = GaugeUpdate,
                                  .draw = GaugeDraw,
                                  .kill = GaugeKill,
                                  .install = GaugeInstall,
                                  .generate = GaugeGenerate,
                                  .declaredWidth = kDeclaredWidth});

}  // namespace

GaugeLinkage Linkage = {kLinkageModuleId, ModuleStartStop, ModuleStartStop, {}, &gaugeHeader, 0};
GaugeImportTable ImportTable = {kImportPanelServicesId, nullptr, 0, 0};
