// What the LearJet screen does its own way. The desired track and the wind-
// corrected heading stand side by side and the ground speed has a field of its
// own, so neither the HDG toggle nor the ETA speed display exists here; the
// legends over the keys are text fields that follow the unit's state (hold,
// position source, coupling). Every text is empty while the power has failed; the
// overlay then covers the screen.
//
// Sections: RefreshScreen; the navigation texts; status and legends; the position
// lines; the coupling and position source keys.
#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"
#include "panels/learjet/learjet_geometry.h"
#include "sys/numeric.h"

using learjet_geometry::kData;
using learjet_geometry::kStatus;

// The program and navigation lines and the hold legend; the host brings the other
// fields up to date.
void RefreshScreen() {
  LegText(0.0);
  IdentText(0.0);
  NameText(0.0);
  HeadingText(0.0);
  EtaText(0.0);
  DistanceText(0.0);
  HoldLegendText(0.0);
  ShowNewTexts();
}

// ---- Navigation texts ----

static void WriteHeading(StringElement* field, int32_t heading) {
  if (heading == 0)
    WriteText(field, "360");  // north reads 360
  else
    WriteText(field, "%03d", heading);
}

// HDG: the desired track; its colour stays the data colour.
double HeadingText(double value) {
  StringElement* field = panelFields[kHeadingField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, "---");
  else
    WriteHeading(field, gps.desiredTrack);
  return value;
}

// WHD: the commanded heading while a wind correction applies, blinking out in the
// on phase of a wind warning; otherwise the same number as HDG.
double WindHeadingText(double value) {
  StringElement* field = panelFields[kWindHeadingField];
  if (BlankWhilePowerFailed(field)) return value;
  SetColour(field, kData);
  if (gps.programInvalid) {
    WriteText(field, "---");
    return value;
  }
  if (!gps.windCorrected) {
    WriteHeading(field, gps.desiredTrack);
    return value;
  }
  if (gps.windWarning && BlinkOn()) SetColour(field, kFieldBackground);
  WriteHeading(field, gps.commandedHeading);
  return value;
}

// SPD and ETA go to their placeholders together whenever the time is invalid.
double SpeedText(double value) {
  StringElement* field = panelFields[kSpeedField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid || !gps.etaValid)
    WriteText(field, "----");
  else
    WriteText(field, "%4d", gps.groundSpeed);
  return value;
}

double EtaText(double value) {
  StringElement* field = panelFields[kEtaField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid || !gps.etaValid)
    WriteText(field, "--:--");
  else
    WriteText(field, "%02d:%02d", gps.etaHours, gps.etaMinutes);
  return value;
}

// DST: whole nautical miles, no unit; a huge distance is cut at the field's width.
double DistanceText(double value) {
  StringElement* field = panelFields[kDistanceField];
  if (BlankWhilePowerFailed(field)) return value;
  if (gps.programInvalid)
    WriteText(field, "-----");
  else
    WriteText(field, "%5d", sys::TruncateToInt32(gps.distanceNm));
  return value;
}

// ---- Status and legends ----

// "WIND" while coupled with a wind correction, else four blanks; blinking out in
// the on phase of a wind warning.
double StatusText(double value) {
  StringElement* field = panelFields[kStatusField];
  if (BlankWhilePowerFailed(field)) return value;
  SetColour(field, gps.windWarning && BlinkOn() ? kFieldBackground : kStatus);
  WriteText(field, "%s", gps.windCorrected && gps.headingCoupled ? "WIND" : "    ");
  return value;
}

double ArrivalActionText(double value) {
  static const char* const kActionTexts[] = {"OF", "PS", "CI"};
  StringElement* field = panelFields[kArrivalActionField];
  if (BlankWhilePowerFailed(field)) return value;
  int32_t action = gps.arrivalAction;
  WriteText(field, "%s", action >= 0 && action <= 2 ? kActionTexts[action] : "");
  return value;
}

static double WriteLegend(FieldRole role, bool on, const char* onText, const char* offText,
                          double value) {
  StringElement* field = panelFields[role];
  if (BlankWhilePowerFailed(field)) return value;
  WriteText(field, "%s", on ? onText : offText);
  return value;
}

double HoldLegendText(double value) {
  return WriteLegend(kHoldLegendField, gps.holdMode, "SD", "PL", value);
}

double PositionLegendText(double value) {
  return WriteLegend(kPositionLegendField, showWaypointPosition, "WP", "AC", value);
}

double CouplingLegendText(double value) {
  return WriteLegend(kCouplingLegendField, gps.headingCoupled, "AP", "SY", value);
}

// ---- Position lines ----

// The aircraft position is converted on every run, whatever the lines show, so
// the navigation and COM_AREA keep following the aircraft.
double PresentLatText(double value) {
  StringElement* field = panelFields[kPresentLatField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowPositionLine(field, true, showWaypointPosition);
  return value;
}

double PresentLonText(double value) {
  StringElement* field = panelFields[kPresentLonField];
  if (BlankWhilePowerFailed(field)) return value;
  ShowPositionLine(field, false, showWaypointPosition);
  return value;
}

// ---- Keys ----

// The coupling key; its legend follows at once. The engine calls it too, for a
// coupling request in COM_AREA.
int32_t ToggleHeadingCoupling(int32_t, int32_t) {
  if (PowerFailed() || gps.programInvalid) return 1;
  double engaged = ReadBinding(Binding<kTokenAutopilotEngaged>());
  if (!gps.headingCoupled && engaged == 0.0) Services()->SendKeyEvent(kEventAutopilotEngage, 0);
  gps.headingCoupled = !gps.headingCoupled;
  if (gps.headingCoupled) SendCommandedHeading();
  CouplingLegendText(0.0);
  ShowNewTexts();
  return 1;
}

// The position source key: its legend follows at once, the position lines at the
// host's next update.
int32_t TogglePositionSource(int32_t, int32_t) {
  if (PowerFailed()) return 1;
  showWaypointPosition = !showWaypointPosition;
  PositionLegendText(0.0);
  ShowNewTexts();
  return 1;
}
