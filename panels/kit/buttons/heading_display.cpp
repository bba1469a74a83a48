// The HDG button: the HDG field shows the desired track or the commanded heading.
#include "panels/kit/panel_kit.h"

int32_t kit::ToggleHeadingDisplay(int32_t, int32_t) {
  if (PowerFailed() || gps.programInvalid) return 1;
  showCommandedHeading = !showCommandedHeading;
  ::HeadingText(0.0);  // the panel's form
  ShowNewTexts();
  return 1;
}
