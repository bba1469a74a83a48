// The transponder code entry of the V3 unit: the knob shows the current code, a
// second press within the shown cycles starts an entry with the current digits,
// the keys 0 to 7 (and the data key as 6) enter octal digits at the cursor, NXT
// and PRV move it, and a third press sends the code as four BCD digits. An entry
// left alone for 16 navigation cycles is dropped by the update cycle without
// sending anything.
//
//   idle (window: HDG value) -knob-> code shown (4 cycles) -knob-> editing (16
//   cycles, restarted by each digit, NXT, PRV) -knob-> code sent, shown 2 cycles
#include "panels/v3/v3_panel.h"

int32_t codeCursor;
int32_t codeDigits[4];

static void ShowWindow() {
  WindowText(0.0);
  ShowNewTexts();
}

// One step of the cursor, wrapping within the four digits (1).
static int32_t StepCursor(int32_t cursor, int32_t step) { return (cursor + step + 4) % 4; }

void EnterCodeDigit(int32_t digit) {
  gps.entryCountdown = kCodeEntryCycles;
  codeCursor = StepCursor(codeCursor, 0);  // held inside 0..3 before it indexes (1)
  codeDigits[codeCursor] = digit;
  codeCursor = StepCursor(codeCursor, 1);
  ShowWindow();
}

void MoveCodeCursor(int32_t step) {
  gps.entryCountdown = kCodeEntryCycles;
  codeCursor = StepCursor(StepCursor(codeCursor, 0), step);
  ShowWindow();
}

int32_t CodeKnob(int32_t, int32_t) {
  if (gps.powerFailed) return 1;
  if (gps.entryCountdown == 0) {
    gps.entryCountdown = kCodeShownCycles;
  } else if (gps.entryMode) {
    uint32_t code = uint32_t(codeDigits[0] & 0xF) << 12 | uint32_t(codeDigits[1] & 0xF) << 8 |
                    uint32_t(codeDigits[2] & 0xF) << 4 | uint32_t(codeDigits[3] & 0xF);
    Services()->SendKeyEvent(kEventTransponderSet, code);
    gps.entryCountdown = kCodeSentCycles;
    gps.entryMode = 0;
  } else {
    codeCursor = 0;
    ModuleVar& binding = Binding<kTokenTransponder>();
    Services()->ReadVariable(&binding);
    uint32_t v = binding.value.bcd;
    gps.entryCountdown = kCodeEntryCycles;
    gps.entryMode = 1;
    codeDigits[0] = int32_t(v >> 12 & 0xF);
    codeDigits[1] = int32_t(v >> 8 & 0xF);
    codeDigits[2] = int32_t(v >> 4 & 0xF);
    codeDigits[3] = int32_t(v & 0xF);
  }
  ShowWindow();
  return 1;
}
