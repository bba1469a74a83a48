// Labels and key legends drawn as text fields rather than printed on the face, so
// that a face without printed labels still names its lines and keys. Blank while
// the power has failed, like every other text.
#include "panels/kit/field_text.h"

double WriteLabel(FieldRole role, double value) {
  StringElement* field = panelFields[role];
  if (BlankWhilePowerFailed(field)) return value;
  WriteText(field, "%s", LabelTextOf(role));
  return value;
}
