// The status field: red STANDBY, or green ACTIVE (ACTIVE WND with a wind
// correction) blinking red on a wind warning.
#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"

double kit::StatusText(double value) {
  StringElement* field = panelFields[kStatusField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.headingCoupled) {
    SetColour(field, gps.windWarning && BlinkOn() ? kRed : kGreen);
    WriteText(field, "%s", gps.windCorrected ? "ACTIVE WND" : "ACTIVE");
  } else {
    SetColour(field, kRed);
    WriteText(field, "STANDBY");
  }
  return value;
}
