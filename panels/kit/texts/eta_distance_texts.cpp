// The ETA field (the time to the active waypoint, or the ground speed for a few
// navigation cycles after the ETA button) and the distance field. A 5-digit speed
// or a huge distance is cut at the field's width.
#include "panels/kit/field_text.h"
#include "sys/numeric.h"

double kit::EtaText(double value) {
  StringElement* field = panelFields[kEtaField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid || !gps.etaValid)
    WriteText(field, "--:--");
  else if (gps.speedDisplayCount > 0)
    WriteText(field, " %d", gps.groundSpeed);
  else
    WriteText(field, "%02d:%02d", gps.etaHours, gps.etaMinutes);
  return value;
}

double kit::DistanceText(double value) {
  StringElement* field = panelFields[kDistanceField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, "-----nm");
  else
    WriteText(field, "%5dnm", sys::TruncateToInt32(gps.distanceNm));
  return value;
}
