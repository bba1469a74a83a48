// The leg, ident and name lines: what the active leg is, or why there is none.
// The host runs the text routines inside UpdateElements; RefreshScreen and the
// buttons run them too, with the value 0.0. A leg number out of range or an ident
// without its NUL is cut at the field's width (panel_kit.h invariant 1).
#include "panels/kit/field_text.h"

double kit::LegText(double value) {
  StringElement* field = panelFields[kLegField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, "--/--");
  else if (gps.holdMode)
    WriteText(field, "%02d-SD", gps.activeLeg + 1);
  else
    WriteText(field, "%02d/%02d", gps.activeLeg + 1, gps.legCount);
  return value;
}

double kit::IdentText(double value) {
  StringElement* field = panelFields[kIdentField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, "%s", gps.reloadCountdown != 0 ? "-----" : "ERROR");
  else
    CopyText(field, ActiveLegEntry().ident, sizeof ProgramLeg::ident);
  return value;
}

// While the program is invalid the name carries the load error or "DATA RELOADING".
double kit::NameText(double value) {
  StringElement* field = panelFields[kNameField];
  if (BlankWhilePowerFailed(field)) return value;
  CopyText(field, ActiveLegEntry().name, sizeof ProgramLeg::name);
  return value;
}
