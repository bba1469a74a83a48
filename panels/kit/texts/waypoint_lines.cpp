// The active waypoint's latitude and longitude lines, in the long form, with
// placeholders while the program is invalid.
#include "panels/kit/field_text.h"

double kit::WaypointLatText(double value) {
  StringElement* field = panelFields[kWaypointLatField];
  if (BlankWhilePowerFailed(field)) return value;
  WriteWaypointCoordinate(field, true);
  return value;
}

double kit::WaypointLonText(double value) {
  StringElement* field = panelFields[kWaypointLonField];
  if (BlankWhilePowerFailed(field)) return value;
  WriteWaypointCoordinate(field, false);
  return value;
}
