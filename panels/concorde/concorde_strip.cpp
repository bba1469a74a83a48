// What the Concorde strip does its own way. The unit has no simulated power
// failure, so none of these routines looks at the power (nor do the kit's, built
// for this module: PowerFailed is constantly false). Its screen is only the leg,
// ident and name lines with the status, arrival action and heading cells; the
// distance, time and positions reach the second display through the module's
// exported items instead (engine/gps_state.cpp).
//
// Sections: RefreshScreen; the status, arrival action and position label texts;
// the coupling button.
#include "panels/kit/blink.h"
#include "panels/kit/field_text.h"

// Only the program lines: the heading, status and arrival action cells are brought
// up to date by the host.
void RefreshScreen() {
  LegText(0.0);
  IdentText(0.0);
  NameText(0.0);
  ShowNewTexts();
}

// Green "  ON  " or "ON WND" while coupled, blinking red on a wind warning; red
// " STBY " otherwise. Six characters either way, so the cell never jumps.
double StatusText(double value) {
  StringElement* field = panelFields[kStatusField];
  if (gps.headingCoupled) {
    SetColour(field, gps.windWarning && BlinkOn() ? kRed : kGreen);
    WriteText(field, "%s", gps.windCorrected ? "ON WND" : "  ON  ");
  } else {
    SetColour(field, kRed);
    WriteText(field, " STBY ");
  }
  return value;
}

// "OF", "PS" or "CI"; a value outside 0..2 leaves the cell as it was.
double ArrivalActionText(double value) {
  static const char* const kActionTexts[] = {"OF", "PS", "CI"};
  int32_t action = gps.arrivalAction;
  if (action >= 0 && action <= 2)
    WriteText(panelFields[kArrivalActionField], "%s", kActionTexts[action]);
  return value;
}

// The "LEG" label is where the aircraft position enters the module: its first
// source record points at the simulator's longitude, its second at the latitude.
// Both are converted on every run, into presentLon/presentLat (the exported Lon and
// Lat) and COM_AREA's image; nothing else writes them.
double PositionLabelText(double value) {
  StringElement* field = panelFields[kPositionLabelField];
  if (field) {
    ConvertLongitude(field->sources[0]);
    ConvertLatitude(field->sources[1]);
  }
  WriteText(field, "LEG");
  return value;
}

// Couples or uncouples the autopilot heading, engaging the autopilot when coupling
// while it is off; unlike the other panels the strip is redrawn at once.
int32_t ToggleHeadingCoupling(int32_t, int32_t) {
  if (gps.programInvalid) return 1;
  double engaged = ReadBinding(Binding<kTokenAutopilotEngaged>());
  if (!gps.headingCoupled && engaged == 0.0) Services()->SendKeyEvent(kEventAutopilotEngage, 0);
  gps.headingCoupled = !gps.headingCoupled;
  if (gps.headingCoupled) SendCommandedHeading();
  ShowNewTexts();
  return 1;
}
