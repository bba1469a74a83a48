// The KLN 90B unit's text routines: the main line, the HDG/WHG line, ETA,
// distance, the two position lines (degrees, minutes and seconds only), the wind
// notice and the arrival action; and RefreshScreen. While the unit does not work
// they write nothing at all: the overlay hides the fields, which keep their last
// texts underneath. The position lines then also put '-' and zeros into the
// position of COM_AREA, so that readers see no position from a unit that is off.
#include <cstring>

#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"
#include "panels/kln90b/kln90b_panel.h"
#include "sys/numeric.h"

using namespace kln90b_geometry;

// A wind warning blanks the blinking text (in the background colour) in the
// blink's on phase.

double MainLineText(double value) {
  if (!UnitWorking()) return value;
  StringElement* field = &screenFields[kMainLine];
  WriteLegIdentLine(field);
  return value;
}

// "HDG" with the desired track, or "WHG" with the wind-corrected heading the
// pilot chose with MSG, blanking in the blink's on phase on a wind warning.
double HeadingText(double value) {
  if (!UnitWorking()) return value;
  StringElement* field = panelFields[kHeadingField];
  SetColour(field, kGreen);
  if (gps.programInvalid) {
    WriteText(field, "HDG --- ");
    return value;
  }
  const char* label = "HDG";
  int32_t heading;
  if (gps.windCorrected && showCommandedHeading) {
    label = "WHG";
    heading = gps.commandedHeading;
    if (gps.windWarning && BlinkOn()) SetColour(field, kFieldBackground);
  } else {
    heading = gps.desiredTrack;
    showCommandedHeading = 0;  // without a wind correction there is nothing else to show
  }
  WriteText(field, "%s %03d ", label, heading == 0 ? 360 : heading);
  return value;
}

double EtaText(double value) {
  if (!UnitWorking()) return value;
  StringElement* field = panelFields[kEtaField];
  if (gps.programInvalid || !gps.etaValid)
    WriteText(field, "  --:-- ");
  else if (gps.speedDisplayCount > 0)
    WriteText(field, "  %5d ", gps.groundSpeed);
  else
    WriteText(field, "  %02d:%02d ", gps.etaHours, gps.etaMinutes);
  return value;
}

double DistanceText(double value) {
  if (!UnitWorking()) return value;
  StringElement* field = panelFields[kDistanceField];
  if (gps.programInvalid)
    WriteText(field, "-----nm ");
  else
    WriteText(field, "%5dnm ", sys::TruncateToInt32(gps.distanceNm));
  return value;
}

// A position line: " N 40º30'00"" style, the latitude with two places of degrees.
static void WriteDms(StringElement* field, const GeoCoord& coord, bool latitude) {
  char hemisphere = coord.hemisphere;
  int degrees = coord.degrees, minutes = coord.minutes, seconds = coord.seconds;
  if (latitude)
    WriteText(field, " %c %2d\xBA%02d'%02d\"", hemisphere, degrees, minutes, seconds);
  else
    WriteText(field, " %c%3d\xBA%02d'%02d\"", hemisphere, degrees, minutes, seconds);
}

// What a unit that does not work publishes as its position.
static GeoCoord NoPosition() {
  GeoCoord none{};
  none.hemisphere = '-';
  return none;
}

static void WritePositionLine(StringElement* field, bool latitude) {
  if (showWaypointPosition) {
    if (gps.programInvalid) {
      WriteText(field, "  ---\xBA--'--\"");
      return;
    }
    const ProgramLeg& leg = ActiveLegEntry();
    WriteDms(field, latitude ? leg.latitude : leg.longitude, false);  // the waypoint: long form
    return;
  }
  WriteDms(field, latitude ? gps.presentLat : gps.presentLon, latitude);
}

double PresentLatText(double value) {
  if (!UnitWorking()) {
    gps.comImage.aircraftLat = NoPosition();
    return value;
  }
  StringElement* field = panelFields[kPresentLatField];
  ConvertLatitude(field->sources[0]);
  WritePositionLine(field, true);
  return value;
}

double PresentLonText(double value) {
  if (!UnitWorking()) {
    gps.comImage.aircraftLon = NoPosition();
    return value;
  }
  StringElement* field = panelFields[kPresentLonField];
  ConvertLongitude(field->sources[0]);
  WritePositionLine(field, false);
  return value;
}

// The wind notice: " WIND  " while coupled with a wind correction, else blank.
// The coupling itself shows on the ENT lamp.
double StatusText(double value) {
  if (!UnitWorking()) return value;
  StringElement* field = panelFields[kStatusField];
  if (gps.headingCoupled && gps.windCorrected) {
    SetColour(field, gps.windWarning && BlinkOn() ? kFieldBackground : kGreen);
    WriteText(field, " WIND  ");
  } else {
    SetColour(field, kGreen);
    WriteText(field, "       ");
  }
  return value;
}

double ArrivalActionText(double value) {
  static const char* const kActionTexts[] = {"  Of ", "  Ps ", "  Ci "};
  if (!UnitWorking()) return value;
  int32_t action = gps.arrivalAction;
  WriteText(panelFields[kArrivalActionField], "%s",
            action >= 0 && action <= 2 ? kActionTexts[action] : "");
  return value;
}

// The wind notice's source; it also lights the ENT lamp while coupled, whether the
// unit works or not.
double StatusSourceValue(ModuleVar*) {
  ShowImage(entLamp, gps.headingCoupled != 0);
  return gps.headingCoupled ? 1.0 : 0.0;
}

void RefreshScreen() {
  MainLineText(0.0);
  HeadingText(0.0);
  EtaText(0.0);
  DistanceText(0.0);
  ShowNewTexts();
}
