// The coordinate format button in its plain form: the flag only; the position
// lines take the new form at the host's next update. A panel whose waypoint lines
// redraw at once has its own form (panels/v124/waypoint_screen.cpp).
#include "panels/kit/panel_kit.h"

int32_t kit::ToggleCoordinateFormat(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  coordDecimal = !coordDecimal;
  return 1;
}
