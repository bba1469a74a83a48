// The HDG field: red desired track; yellow commanded heading while a wind
// correction applies and the pilot asked for it, blinking out in the blink's on
// phase during a wind warning. A heading of 0 reads 360.
#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"

double kit::HeadingText(double value) {
  StringElement* field = panelFields[kHeadingField];
  if (BlankWhilePowerFailed(field)) return value;
  SetColour(field, kRed);
  if (gps.programInvalid) {
    WriteText(field, "---");
    return value;
  }
  int32_t heading;
  if (gps.windCorrected && showCommandedHeading) {
    SetColour(field, gps.windWarning && BlinkOn() ? kFieldBackground : kYellow);
    heading = gps.commandedHeading;
  } else {
    heading = gps.desiredTrack;
    showCommandedHeading = 0;  // without a wind correction there is nothing else to show
  }
  if (heading == 0)
    WriteText(field, "360");
  else
    WriteText(field, "%03d", heading);
  return value;
}
