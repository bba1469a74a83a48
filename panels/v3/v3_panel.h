// The V3 unit's own routines and state, beside the kit's (panels/kit/panel_kit.h).
// The keys 0 to 7 have two meanings: a display or mode function normally, an octal
// digit of the transponder code while one is being entered (gps.entryMode).
//
// Invariants:
//  (1) codeCursor stays within 0..3 whatever presses came in between; every write
//      into codeDigits goes through it.
//  (2) Every text fits its field (panel_kit.h (1)); the window's code is four
//      characters whatever the simulator's transponder word holds.
#pragma once

#include <array>
#include <cstdint>

#include "panels/kit/panel_kit.h"
#include "panels/v3/v3_geometry.h"

// Transponder code entry: 0 at module load, kept through GaugeInit and reloads.
extern int32_t codeCursor;     // digit position being entered, 0 the leftmost (1)
extern int32_t codeDigits[4];  // the digits being entered, leftmost first

// The gauge table's fields by their place on the screen, and the lit AP key.
extern std::array<StringElement, v3_geometry::kFieldCount> screenFields;
extern ImageElement apLamp;

// Text routines the V3 unit adds; its own forms of the ETA, distance, position and
// status texts have the kit's names (v3_routines.h).
double MainLineText(double value);
double WindowText(double value);

// Keys.
int32_t CodeKnob(int32_t, int32_t);
int32_t CodeKey0(int32_t, int32_t);
int32_t CodeKey1(int32_t, int32_t);
int32_t CodeKey2(int32_t, int32_t);
int32_t CodeKey3(int32_t, int32_t);
int32_t CodeKey4(int32_t, int32_t);
int32_t CodeKey5(int32_t, int32_t);
int32_t CodeKey7(int32_t, int32_t);
int32_t NextKey(int32_t, int32_t);
int32_t PreviousKey(int32_t, int32_t);
int32_t ToggleNameLine(int32_t, int32_t);  // key 1 outside an entry

// NXT and PRV during an entry: the cursor one digit right (+1) or left (-1).
void MoveCodeCursor(int32_t step);

// Navigation cycles the window keeps what it shows.
constexpr int32_t kCodeShownCycles = 4;   // the current code, after a first knob press
constexpr int32_t kCodeEntryCycles = 16;  // an entry, restarted by every digit, NXT or PRV
constexpr int32_t kCodeSentCycles = 2;    // the code just sent
