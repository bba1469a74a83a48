// The V3 unit's text routines: the main line (leg and ident, or the active leg's
// name), the window (the heading value, or the transponder code while it is shown
// or entered), and the V3 forms of the ETA, distance, position and status fields,
// padded to the unit's wider fields. Every routine writes the empty text while the
// power has failed; the face stays drawn. RefreshScreen last.
#include <cstring>

#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"
#include "panels/v3/v3_panel.h"
#include "sys/numeric.h"

using namespace v3_geometry;

double MainLineText(double value) {
  StringElement* field = &screenFields[kMainLine];
  if (BlankWhilePowerFailed(field)) return value;
  WriteLegIdentLine(field);
  return value;
}

// The transponder word's code: four BCD digits in its low 16 bits. A simulator
// that holds more cannot widen the four-character window.
static uint32_t TransponderCode() {
  ModuleVar& binding = Binding<kTokenTransponder>();
  Services()->ReadVariable(&binding);
  return binding.value.bcd & 0xFFFFu;
}

// The code being entered, with a dash at the cursor in the blink's on phase.
static void WriteEnteredCode(StringElement* field) {
  const int32_t* d = codeDigits;
  if (!BlinkOn()) {
    WriteText(field, "%x%x%x%x", d[0] & 0xF, d[1] & 0xF, d[2] & 0xF, d[3] & 0xF);
    return;
  }
  char text[5];
  for (int i = 0; i < 4; ++i) text[i] = i == codeCursor ? '-' : "0123456789abcdef"[d[i] & 0xF];
  text[4] = '\0';
  WriteText(field, "%s", text);
}

double WindowText(double value) {
  StringElement* field = &screenFields[kWindow];
  if (BlankWhilePowerFailed(field)) return value;
  SetColour(field, kRed);
  if (gps.entryCountdown != 0) {
    if (gps.entryMode) {
      SetColour(field, kGreen);  // also while the program is invalid
      WriteEnteredCode(field);
    } else {
      WriteText(field, "%04x", TransponderCode());
    }
    return value;
  }
  if (gps.programInvalid) {
    WriteText(field, "----");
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
    WriteText(field, " 360");
  else
    WriteText(field, " %03d", heading);
  return value;
}

double EtaText(double value) {
  StringElement* field = panelFields[kEtaField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid || !gps.etaValid)
    WriteText(field, "   --:-- ");
  else if (gps.speedDisplayCount > 0)
    WriteText(field, "   %5d ", gps.groundSpeed);
  else
    WriteText(field, "   %02d:%02d ", gps.etaHours, gps.etaMinutes);
  return value;
}

double DistanceText(double value) {
  StringElement* field = panelFields[kDistanceField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, " -----nm ");
  else
    WriteText(field, " %5dnm ", sys::TruncateToInt32(gps.distanceNm));
  return value;
}

// The position lines: the aircraft in red, or after key 4 the active waypoint in
// yellow (the aircraft position is converted either way).
static void ShowAircraftOrWaypoint(StringElement* field, bool latitude) {
  SetColour(field, showWaypointPosition ? kYellow : kRed);
  ShowPositionLine(field, latitude, showWaypointPosition);
}

double PresentLatText(double value) {
  StringElement* field = panelFields[kPresentLatField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowAircraftOrWaypoint(field, true);
  return value;
}

double PresentLonText(double value) {
  StringElement* field = panelFields[kPresentLonField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowAircraftOrWaypoint(field, false);
  return value;
}

double StatusText(double value) {
  StringElement* field = panelFields[kStatusField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.headingCoupled) {
    SetColour(field, gps.windWarning && BlinkOn() ? kRed : kGreen);
    WriteText(field, "%s", gps.windCorrected ? "ON W" : " ON ");
  } else {
    SetColour(field, kRed);
    WriteText(field, "STBY");
  }
  return value;
}

// The status field's source; it also lights the AP key while coupled. During a
// power failure the lamp keeps its last state and the record its last value.
double StatusSourceValue(ModuleVar* binding) {
  if (gps.powerFailed) return binding ? binding->value.real : 0.0;
  ShowImage(apLamp, gps.headingCoupled != 0);
  return gps.headingCoupled ? 1.0 : 0.0;
}

void RefreshScreen() {
  MainLineText(0.0);
  WindowText(0.0);
  EtaText(0.0);
  DistanceText(0.0);
  ShowNewTexts();
}
