// The arrival action field: Of, Ps or Ci; empty for a value outside 0..2.
#include "panels/kit/field_text.h"

double kit::ArrivalActionText(double value) {
  static const char* const kActionTexts[] = {"Of", "Ps", "Ci"};
  StringElement* field = panelFields[kArrivalActionField];
  if (BlankWhilePowerFailed(field)) return value;
  int32_t action = gps.arrivalAction;
  WriteText(field, "%s", action >= 0 && action <= 2 ? kActionTexts[action] : "");
  return value;
}
