// The recorder gauge of the host tests (recorder_gauge.h): a gauge module without
// the engine, with one element of every kind. Its variants are compile-time
// options of tervane_add_recorder_module: RECORDER_NAME names the gauge,
// RECORDER_BAD_MAGIC gives a header the host must refuse, RECORDER_DATA_BUTTON
// makes the block button a data button.
#include "recorder_gauge.h"

#include <cstdio>

#include "panel/panel_services.h"
#include "panels/kit/record_builders.h"
#ifdef RECORDER_DATA_BUTTON
#include "sys/library.h"
#endif

using namespace recorder;

// Every routine below reaches the host through Services(), so the services pointer, left null in
// this table's initializer at the end of the file, must be set before any routine runs.
TERVANE_MODULE_EXPORT GaugeImportTable ImportTable;
TERVANE_MODULE_EXPORT GaugeLinkage Linkage;
static PanelServices*& Services() { return ImportTable.services; }

// Starts at zero, is raised only by ClickRoutine, and appears after the bar in the text field.
static int clicks;  // this module's own state

// Each report is one key event: kClick (8) with three clicks sends 0xF008 with value 3, so a test
// reads both order and count from the key-event log.
static void ReportCall(uint32_t what, uint32_t value = 0) {
  Services()->SendKeyEvent(kReportBase + what, value);
}

// Declared ahead because the elements, the mouse rectangles and the header point at one another
// and are defined further down.
extern ImageElement head;
extern StringElement text;
extern MouseRect rects[];
extern GaugeHeader header;

// The buffer holds maxChars characters plus the terminator; value 2.5 after three clicks gives
// "2.5|3", and longer text is cut at 15 characters.
static double TextRoutine(double value) {
  ReportCall(kText);
  std::snprintf(text.textBuffer, size_t(text.maxChars) + 1, "%.1f|%d", value, clicks);
  return value;
}

static double NeedleRoutine(double value) {
  ReportCall(kNeedle);
  return value;
}

static double SliderRoutine(ModuleVar* var) {
  ReportCall(kSlider);
  return var->value.real;
}

// Writes "click N" over the text field, then runs InitElements over the whole tree from the head
// image.
static int32_t ClickRoutine(int32_t, int32_t) {
  ++clicks;
  ReportCall(kClick, uint32_t(clicks));
  std::snprintf(text.textBuffer, size_t(text.maxChars) + 1, "click %d", clicks);
  Services()->InitElements(&head.base);
  return 1;
}

// When built with RECORDER_DATA_BUTTON, the routine returns only after OpenMainDialog returns, and
// the library is freed only then; a missing library or symbol leaves just the report.
static int32_t BlockRoutine(int32_t, int32_t) {
  ReportCall(kBlock);
#ifdef RECORDER_DATA_BUTTON
  if (sys::Library* library = sys::LoadLibraryByName("TervData.dll")) {
    auto open = reinterpret_cast<int32_t (*)()>(sys::LibrarySymbol(library, "OpenMainDialog"));
    if (open) open();
    sys::FreeLibraryByHandle(library);
  }
#endif
  return 1;
}

static void GaugeQuery() {
  ReportCall(kQuery);
  Services()->QueryElements(&head.base);
}

// Elements are installed before the mouse rectangles are installed and registered; GaugeKill
// undoes these steps in the opposite order.
static void GaugeInstall(uint32_t argument) {
  ReportCall(kInstall, argument);
  Services()->InstallElements(&head.base, argument);
  Services()->InstallMouseRects(rects, &header, static_cast<char*>(head.word15) + 4);
  Services()->RegisterMouseRects(rects, &header);
}

static void GaugeInit() {
  // The report's value is 1 once the host has given the text field a buffer, 0 before.
  ReportCall(kInit, text.textBuffer != nullptr);
  Services()->InitElements(&head.base);
}

static void GaugeUpdate() {
  ReportCall(kUpdate);
  Services()->UpdateElements(&head.base);
}

static void GaugeGenerate(uint32_t argument) {
  ReportCall(kGenerate);
  Services()->GenerateElements(&head.base, argument);
}

static void GaugeDraw() {
  ReportCall(kDraw);
  Services()->PlotElements(&head.base);
}

static void GaugeKill() {
  ReportCall(kKill);
  Services()->UnregisterMouseRects(rects, &header);
  Services()->KillElements(&head.base);
}

static void Nothing() {}

// Points from value to position about the pivot (50,50): -100 maps to (100,50), 0 to (50,0), 100
// to (0,50).
static const ScaleEntry needleScale[3] = {
    {100, 50, -100.0, 0.0}, {50, 0, 0.0, 0.0}, {0, 50, 100.0, 0.0}};

static NeedleElement needle = Needle({.bitmap = 4097,
                                      .x = 50,
                                      .y = 50,
                                      .pivotX = 2,
                                      .pivotY = 2,
                                      .flags = 0,
                                      .header = &header,
                                      .token = 0x3D,
                                      .routine = NeedleRoutine,
                                      .scale = needleScale,
                                      .scaleCount = 3});

// Reads token 0x3D like the needle, so one variable moves both.
static SliderElement slider = Slider({.bitmap = 4098,
                                      .x = 80,
                                      .y = 40,
                                      .flags = 0,
                                      .header = &header,
                                      .vertical = {0x3D, SliderRoutine, -2.0}});

StringElement text = TextField({.x = 0,
                                .y = 80,
                                .width = 100,
                                .height = 16,
                                .colour = 0x0000FF00,
                                .background = 0,
                                .highlight = 0,
                                .maxChars = 15,
                                .text = TextRoutine,
                                .header = &header,
                                .token = 0x155});

// Null-terminated; the children are visited in this order: text, needle, slider.
static GaugeElement* children[] = {&text.base, &needle.base, &slider.base, nullptr};

ImageElement head = Image({.bitmap = 4096, .header = &header, .children = children});

// The header takes this cell's address, not the element's.
static GaugeElement* headCell = &head.base;

static constexpr MouseRect ButtonAt(const Box& box, MouseRoutine routine) {
  return Button(
      {.x = box.x, .y = box.y, .width = box.width, .height = box.height, .routine = routine});
}

// Gauge entry, the two buttons placed by the boxes in recorder_gauge.h (click at 10,10, block at
// 40,10, each 20 by 20), gauge close, then the list end.
MouseRect rects[] = {
    MouseEntry(kMouseGaugeEntry),
    ButtonAt(kClickButton, ClickRoutine),
    ButtonAt(kBlockButton, BlockRoutine),
    MouseEntry(kMouseGaugeClose),
    MouseEntry(kMouseListEnd),
};

#ifndef RECORDER_NAME
#define RECORDER_NAME "TEST_RECORDER"
#endif

static constexpr GaugeHeader RecorderHeader() {
  GaugeHeader h = Header({.name = RECORDER_NAME,
                          .headCell = &headCell,
                          .query = GaugeQuery,
                          .init = GaugeInit,
                          .update = GaugeUpdate,
                          .draw = GaugeDraw,
                          .kill = GaugeKill,
                          .install = GaugeInstall,
                          .generate = GaugeGenerate,
                          .declaredWidth = 128});
#ifdef RECORDER_BAD_MAGIC
  // Overrides the magic that Header set, giving a header the host must refuse while every other
  // field stays valid.
  h.magic = 0x263;
#endif
  return h;
}

GaugeHeader header = RecorderHeader();

// Makes the header reachable from the module's exported linkage; both routine slots do nothing.
GaugeLinkage Linkage = {kLinkageModuleId, Nothing, Nothing, {}, &header, 0};
GaugeImportTable ImportTable = {kImportPanelServicesId, nullptr, 0, 0};
