// The blink every panel shows: a wind warning's colour change and the V3 code
// cursor's dash appear in the blink's on phase and not in its off phase. The
// engine toggles blinkPhase on the 9th and the 18th call of each 18-call cycle;
// the on phase is blinkPhase set, for every panel alike.
#pragma once

#include "engine/gps_state.h"

inline bool BlinkOn() { return gps.blinkPhase != 0; }
