// The arrival action button: Of, Ps, Ci in turn; works while the program is invalid.
#include "panels/kit/panel_kit.h"

int32_t kit::CycleArrivalAction(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  gps.arrivalAction = gps.arrivalAction >= 2 ? 0 : gps.arrivalAction + 1;
  ::ArrivalActionText(0.0);  // the panel's form
  ShowNewTexts();
  return 1;
}
