// The test panel (test_panel.h): counts the engine's calls in every build; built
// as a gauge module (TEST_PANEL_IN_HOST) it also draws its fields at RefreshScreen
// and its coupling button acts.
#include "test_panel.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "engine/engine.h"
#include "engine/panel_interface.h"
#include "panels/kit/engine_gauge.h"
#include "panels/kit/record_builders.h"
#include "sys/numeric.h"

#ifdef TEST_PANEL_IN_HOST
constexpr bool kInHost = true;
#else
constexpr bool kInHost = false;
#endif

namespace testpanel {
static Calls calls;
Calls& PanelCalls() { return calls; }
}  // namespace testpanel

using testpanel::calls;

// The simulator's position words: the upper 32-bit half, scaled, is hundredths of
// a minute of arc (latitude signed, longitude east of Greenwich 0..360 degrees).
// Converted here on their own, not by the panel kit, so that the engine's tests do
// not lean on the code of the panels.
constexpr double kLatHundredthsPerUnit = 0.053990578644026614;
constexpr double kLonHundredthsPerUnit = 0.0005029142201840742;
constexpr double kHalfTurnHundredths = 1080000.0;

extern StringElement nameField, programField, latField, lonField, navigationField;

static void WriteField(StringElement& field, const char* format, ...)
    __attribute__((format(printf, 2, 3)));
static void WriteField(StringElement& field, const char* format, ...) {
  if (!field.textBuffer) return;
  va_list args;
  va_start(args, format);
  std::vsnprintf(field.textBuffer, size_t(field.maxChars) + 1, format, args);
  va_end(args);
}

static bool UpperHalf(const StringElement& field, uint32_t* word) {
  if (!field.sources[0].storage) return false;
  std::memcpy(word, static_cast<const unsigned char*>(field.sources[0].storage) + 4, 4);
  return true;
}

static GeoCoord Split(char hemisphere, double hundredths) {
  GeoCoord c{};
  c.hemisphere = hemisphere;
  c.degrees = sys::TruncateToInt32(hundredths) / 6000;
  c.decimalMinutes = (hundredths - c.degrees * 6000.0) * 0.01;
  c.minutes = sys::TruncateToInt32(c.decimalMinutes);
  c.seconds = sys::TruncateToInt32((c.decimalMinutes - c.minutes) * 60.0);
  return c;
}

static void ShowCoord(StringElement& field, const GeoCoord& c) {
  WriteField(field, "%c %d %.2f", c.hemisphere, c.degrees, c.decimalMinutes);
}

static double NameText(double value) {
  WriteField(nameField, "%s", ActiveLegEntry().name);
  return value;
}

static double ProgramText(double value) {
  WriteField(programField, "L%d A%d I%d R%d", gps.legCount, gps.activeLeg, gps.programInvalid,
             calls.refreshScreen);
  return value;
}

static double LatText(double value) {
  uint32_t word;
  if (!UpperHalf(latField, &word)) return value;
  double v = static_cast<int32_t>(word) * kLatHundredthsPerUnit;
  gps.presentLat = v < 0 ? Split('S', -v) : Split('N', v);
  gps.comImage.aircraftLat = gps.presentLat;
  ShowCoord(latField, gps.presentLat);
  return value;
}

static double LonText(double value) {
  uint32_t word;
  if (!UpperHalf(lonField, &word)) return value;
  double v = word * kLonHundredthsPerUnit;
  if (v >= kHalfTurnHundredths) {
    v = kHalfTurnHundredths - (v - kHalfTurnHundredths);
    gps.presentLon = Split('W', v < 0 ? 0 : v);
  } else {
    gps.presentLon = Split('E', v);
  }
  gps.comImage.aircraftLon = gps.presentLon;
  ShowCoord(lonField, gps.presentLon);
  return value;
}

static double NavigationText(double value) {
  WriteField(navigationField, "A%d C%d V%d H%d I%d M%d O%d", gps.activeLeg, gps.headingCoupled,
             gps.arrived, gps.commandedHeading, gps.programInvalid, gps.arrivalAction,
             gps.holdMode);
  return value;
}

void RefreshScreen() {
  ++calls.refreshScreen;
  if constexpr (kInHost) {
    NameText(0.0);
    ProgramText(0.0);
    NavigationText(0.0);
    Services()->InitElements(&headElement.base);
  }
}

// Couples and uncouples; coupling engages the autopilot when it is off, then
// sends the commanded heading.
int32_t ToggleHeadingCoupling(int32_t, int32_t) {
  ++calls.toggleHeadingCoupling;
  if constexpr (kInHost) {
    if (gps.powerFailed || gps.programInvalid) return 1;
    gps.headingCoupled = !gps.headingCoupled;
    if (gps.headingCoupled) {
      if (ReadBinding(Binding<kTokenAutopilotEngaged>()) == 0.0)
        Services()->SendKeyEvent(kEventAutopilotEngage, 0);
      SendCommandedHeading();
    }
    RefreshScreen();
  }
  return 1;
}

static int32_t ToggleHold(int32_t, int32_t) {
  gps.holdMode = !gps.holdMode;
  RefreshScreen();
  return 1;
}

static int32_t NextArrivalAction(int32_t, int32_t) {
  gps.arrivalAction = (gps.arrivalAction + 1) % 3;
  RefreshScreen();
  return 1;
}

// The routines of the models with a code entry or a unit switch: the engine calls
// them only in those models' builds.
void EnterCodeDigit(int32_t digit) { calls.codeDigits.push_back(digit); }
void ApplyUnitPower() { ++calls.applyUnitPower; }
void HideLampsAtInstall() { ++calls.hideLampsAtInstall; }

// Fields in the kit's green on its field background.
static constexpr StringElement Field(int32_t y, ValueRoutine routine, uint32_t token = 0) {
  return TextField({.x = 10,
                    .y = y,
                    .width = 180,
                    .height = 8,
                    .colour = kGreen,
                    .background = kFieldBackground,
                    .highlight = 0,
                    .maxChars = 40,
                    .text = routine,
                    .header = &gaugeHeader,
                    .token = token});
}

StringElement nameField = Field(2, NameText);
StringElement programField = Field(10, ProgramText);
StringElement latField = Field(18, LatText, kTokenLatitude);
StringElement lonField = Field(26, LonText, kTokenLongitude);
StringElement navigationField = Field(34, NavigationText);

static ImageElement overlay = Image({.bitmap = 102, .flags = 1, .header = &gaugeHeader});
static GaugeElement* children[] = {&overlay.base,  &nameField.base, &programField.base,
                                   &latField.base, &lonField.base,  &navigationField.base,
                                   nullptr};
ImageElement headElement =
    Image({.bitmap = 101, .flags = 5, .header = &gaugeHeader, .children = children});
static GaugeElement* headCell = &headElement.base;

static constexpr MouseRect ButtonAt(const testpanel::Box& box, MouseRoutine routine) {
  return Button(
      {.x = box.x, .y = box.y, .width = box.width, .height = box.height, .routine = routine});
}

MouseRect mouseRects[] = {
    MouseEntry(kMouseGaugeEntry),
    ButtonAt(testpanel::kDataButton, OpenDataManager),
    ButtonAt(testpanel::kCouplingButton, ToggleHeadingCoupling),
    ButtonAt(testpanel::kHoldButton, ToggleHold),
    ButtonAt(testpanel::kArrivalButton, NextArrivalAction),
    MouseEntry(kMouseGaugeClose),
    MouseEntry(kMouseListEnd),
};

GaugeHeader gaugeHeader = EngineGaugeHeader(&headCell);
