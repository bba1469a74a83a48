// The one-line form of the active leg that the radio-stack units show on their
// main line: "01/06 ID: EGLL", "01-SD ID: EGLL" in hold mode, the leg's name while
// it carries the load error or "DATA RELOADING", or why there is no leg.
#include <cstring>

#include "panels/kit/field_text.h"

void WriteLegIdentLine(StringElement* field) {
  const ProgramLeg& leg = ActiveLegEntry();
  if (gps.showName) {
    CopyText(field, leg.name, sizeof leg.name);  // the load error or "DATA RELOADING" too
  } else if (gps.programInvalid) {
    WriteText(field, "%s", gps.reloadCountdown != 0 ? "--/-- ID: -----" : "--/-- ERROR");
  } else {
    int identChars = int(strnlen(leg.ident, sizeof leg.ident));
    if (gps.holdMode)
      WriteText(field, "%02d-SD ID: %.*s", gps.activeLeg + 1, identChars, leg.ident);
    else
      WriteText(field, "%02d/%02d ID: %.*s", gps.activeLeg + 1, gps.legCount, identChars,
                leg.ident);
  }
}
