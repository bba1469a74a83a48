// The ETA button: the ETA field shows the ground speed for four navigation cycles;
// a second press restarts the count. Needs an ETA to replace.
#include "panels/kit/panel_kit.h"

int32_t kit::ShowGroundSpeed(int32_t, int32_t) {
  if (PowerFailed() || gps.programInvalid || !gps.etaValid) return 1;
  gps.speedDisplayCount = 4;
  ::EtaText(0.0);  // the panel's form
  ShowNewTexts();
  return 1;
}
