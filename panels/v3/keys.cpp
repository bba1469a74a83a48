// The V3 key row. Normally each key runs a display or mode function; while a code
// is being entered (gps.entryMode) the keys 0 to 7 are its octal digits and NXT
// and PRV move the entry's cursor. Every key is inert while the power has failed,
// except key 6, the data key, which is the engine's OpenDataManager (it types the
// digit 6 during an entry, power or not). Each routine returns 1.
#include "panels/v3/v3_panel.h"

// The digit during an entry, else `otherwise`; nothing while the power has failed.
template <int32_t digit, int32_t (*otherwise)()>
static int32_t DigitOr(int32_t, int32_t) {
  if (gps.powerFailed) return 1;
  if (gps.entryMode)
    EnterCodeDigit(digit);
  else
    otherwise();
  return 1;
}

static int32_t Nothing() { return 1; }
static int32_t ArrivalAction() { return CycleArrivalAction(0, 0); }
static int32_t NameLine() { return ToggleNameLine(0, 0); }
static int32_t CoordinateFormat() { return ToggleCoordinateFormat(0, 0); }
static int32_t PositionSource() { return TogglePositionSource(0, 0); }

// Key 2 outside an entry: hold mode, but not while the name is shown.
static int32_t HoldUnlessNameShown() {
  if (gps.showName) return 1;
  return ToggleHoldMode(0, 0);
}

int32_t CodeKey0(int32_t a, int32_t b) { return DigitOr<0, ArrivalAction>(a, b); }
int32_t CodeKey1(int32_t a, int32_t b) { return DigitOr<1, NameLine>(a, b); }
int32_t CodeKey2(int32_t a, int32_t b) { return DigitOr<2, HoldUnlessNameShown>(a, b); }
int32_t CodeKey3(int32_t a, int32_t b) { return DigitOr<3, CoordinateFormat>(a, b); }
int32_t CodeKey4(int32_t a, int32_t b) { return DigitOr<4, PositionSource>(a, b); }
int32_t CodeKey5(int32_t a, int32_t b) { return DigitOr<5, Nothing>(a, b); }
int32_t CodeKey7(int32_t a, int32_t b) { return DigitOr<7, Nothing>(a, b); }

int32_t NextKey(int32_t, int32_t) {
  if (gps.powerFailed) return 1;
  if (gps.entryMode)
    MoveCodeCursor(1);
  else
    NextLeg(0, 0);
  return 1;
}

int32_t PreviousKey(int32_t, int32_t) {
  if (gps.powerFailed) return 1;
  if (gps.entryMode)
    MoveCodeCursor(-1);
  else
    PreviousLeg(0, 0);
  return 1;
}

// Key 1: the main line shows the active leg's name, or the leg and ident again.
int32_t ToggleNameLine(int32_t, int32_t) {
  if (gps.powerFailed || gps.programInvalid) return 1;
  gps.showName = !gps.showName;
  MainLineText(0.0);
  ShowNewTexts();
  return 1;
}

// The HDG key: the window shows the desired track or the commanded heading.
int32_t ToggleHeadingDisplay(int32_t, int32_t) {
  if (gps.powerFailed || gps.programInvalid) return 1;
  showCommandedHeading = !showCommandedHeading;
  WindowText(0.0);
  ShowNewTexts();
  return 1;
}
