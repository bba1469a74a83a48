// What V2 does its own way: no waypoint coordinate lines; instead its two position
// lines show the aircraft or, after a press on the values (TogglePositionSource),
// the active waypoint in yellow. The aircraft position is converted either way, so
// COM_AREA keeps following the aircraft. The coordinate format button is the kit's
// plain form: these lines take the new form at the host's next update.
#include "panels/kit/field_text.h"

void RefreshScreen() {
  LegText(0.0);
  IdentText(0.0);
  NameText(0.0);
  HeadingText(0.0);
  EtaText(0.0);
  DistanceText(0.0);
  ShowNewTexts();
}

// The aircraft in light grey, the active waypoint (when the pilot chose so) in yellow.
static void ShowAircraftOrWaypoint(StringElement* field, bool latitude) {
  SetColour(field, showWaypointPosition ? kYellow : kLightGrey);
  ShowPositionLine(field, latitude, showWaypointPosition);
}

double PresentLatText(double value) {
  StringElement* field = panelFields[kPresentLatField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowAircraftOrWaypoint(field, true);
  return value;
}

double PresentLonText(double value) {
  StringElement* field = panelFields[kPresentLonField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowAircraftOrWaypoint(field, false);
  return value;
}
