// The position values button: the position lines show the aircraft or the active
// waypoint, from the host's next update on.
#include "panels/kit/panel_kit.h"

int32_t kit::TogglePositionSource(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  showWaypointPosition = !showWaypointPosition;
  return 1;
}
