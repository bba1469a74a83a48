// The KLN 90B's power: the GPS ON knob, and what the screen and lamps show when
// the unit starts or stops working (switched on or off, or a simulated power
// failure begins or ends, which the update cycle reports through ApplyUnitPower).
// Stopping drops the heading coupling without telling the autopilot, which keeps
// its last heading. Also the MODE knob and left CRSR, whose gates are the unit's.
#include "panels/kln90b/kln90b_panel.h"

void HideLampsAtInstall() {
  ShowImage(entLamp, false);
  ShowImage(gpsOnLamp, false);
}

void ApplyUnitPower() {
  if (UnitWorking()) {
    ShowImage(overlay, false);
    ShowImage(gpsOnLamp, true);
    RefreshScreen();
    return;
  }
  if (gps.headingCoupled) {
    gps.headingCoupled = 0;
    ShowImage(entLamp, false);
  }
  ShowImage(overlay, true);
  ShowImage(gpsOnLamp, false);
  ShowNewTexts();
}

// Not while a reload is pending: the unit must be on when it completes.
int32_t TogglePower(int32_t, int32_t) {
  if (gps.reloadCountdown != 0) return 1;
  gps.unitOn = !gps.unitOn;
  ApplyUnitPower();
  return 1;
}

int32_t ToggleNameLine(int32_t, int32_t) {
  if (!UnitWorking() || gps.programInvalid) return 1;
  gps.showName = !gps.showName;
  MainLineText(0.0);
  ShowNewTexts();
  return 1;
}

int32_t HoldUnlessNameShown(int32_t, int32_t) {
  if (!UnitWorking() || gps.showName) return 1;
  return ToggleHoldMode(0, 0);
}
