// What V1 and V4 do their own way: their screen has waypoint coordinate lines, so
// RefreshScreen redraws them with the other program lines, and the coordinate
// format button redraws them at once (the aircraft lines take the new form at the
// host's next update). Everything else is the kit's.
#include "panels/kit/panel_kit.h"

void RefreshScreen() {
  LegText(0.0);
  IdentText(0.0);
  NameText(0.0);
  WaypointLonText(0.0);
  WaypointLatText(0.0);
  HeadingText(0.0);
  EtaText(0.0);
  DistanceText(0.0);
  ShowNewTexts();
}

int32_t ToggleCoordinateFormat(int32_t, int32_t) {
  if (gps.powerFailed) return 1;
  coordDecimal = !coordDecimal;
  WaypointLonText(0.0);
  WaypointLatText(0.0);
  ShowNewTexts();
  return 1;
}
