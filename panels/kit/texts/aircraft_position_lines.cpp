// The aircraft's position lines: each converts the simulator's value its record
// points at (position_conversion.cpp), then shows it; latitude in the short form,
// longitude in the long form. While the power has failed nothing is converted, so
// the published position keeps its last value.
#include "panels/kit/field_text.h"

double kit::PresentLatText(double value) {
  StringElement* field = panelFields[kPresentLatField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowPositionLine(field, true, false);
  return value;
}

double kit::PresentLonText(double value) {
  StringElement* field = panelFields[kPresentLonField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowPositionLine(field, false, false);
  return value;
}
