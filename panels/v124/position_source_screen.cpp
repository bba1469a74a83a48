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

// Shows the active leg's coordinate instead when the pilot chose so.
static bool ShowWaypointInstead(StringElement* field, bool latitude) {
  if (!showWaypointPosition) {
    SetColour(field, kLightGrey);
    return false;
  }
  SetColour(field, kYellow);
  WriteWaypointCoordinate(field, latitude);
  return true;
}

double PresentLatText(double value) {
  StringElement* field = panelFields[kPresentLatField];
  if (BlankWhilePowerFailed(field)) return value;
  if (field) ConvertLatitude(field->sources[0]);
  if (!ShowWaypointInstead(field, true))
    WriteAircraftCoordinate(field, gps.presentLat, CoordForm::kShort);
  return value;
}

double PresentLonText(double value) {
  StringElement* field = panelFields[kPresentLonField];
  if (BlankWhilePowerFailed(field)) return value;
  if (field) ConvertLongitude(field->sources[0]);
  if (!ShowWaypointInstead(field, false))
    WriteAircraftCoordinate(field, gps.presentLon, CoordForm::kLong);
  return value;
}
