// The next and previous leg buttons: step the active leg through the program,
// wrapping at both ends, then redraw the panel's screen.
#include "panels/kit/panel_kit.h"

// Legs the buttons may step through: legCount held inside the table. After a
// failed reload legCount is 1 while activeLeg keeps its old value, so the buttons
// wrap when the index reaches or passes the count, never only when it equals it (2).
static int32_t SteppableLegs() {
  int32_t count = gps.legCount;
  if (count < 0) count = 0;
  if (count > kMaxLegs) count = kMaxLegs;
  return count;
}

static void AfterLegStep() {
  gps.previousDistanceNm = gps.distanceNm;
  gps.arrived = 0;
  RefreshScreen();
}

int32_t kit::NextLeg(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  int32_t count = SteppableLegs();
  int64_t next = int64_t(gps.activeLeg) + 1;
  if (next >= count || next < 0) next = 0;  // also 0 for an empty program
  gps.activeLeg = int32_t(next);
  AfterLegStep();
  return 1;
}

int32_t kit::PreviousLeg(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  int32_t count = SteppableLegs();
  int64_t previous = int64_t(gps.activeLeg) - 1;
  if (previous < 0 || previous >= count) previous = count - 1;
  if (previous < 0) previous = 0;  // empty program
  gps.activeLeg = int32_t(previous);
  AfterLegStep();
  return 1;
}
