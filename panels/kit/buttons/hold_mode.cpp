// The hold button: hold mode on or off, and the panel's screen redrawn.
#include "panels/kit/panel_kit.h"

int32_t kit::ToggleHoldMode(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  gps.holdMode = !gps.holdMode;
  RefreshScreen();
  return 1;
}
