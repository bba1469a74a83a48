// The KLN 90B unit's own routines and images, beside the kit's
// (panels/kit/panel_kit.h). The unit works only while it is switched on
// (gps.unitOn) and the power has not failed: then its overlay is hidden, its
// GPS ON lamp lit and its controls live. Otherwise the overlay covers the screen,
// the text routines write nothing (the fields keep their last texts under it),
// and every control but the GPS ON knob is inert.
//
// Invariants:
//  (1) The overlay is hidden exactly while the unit works, the GPS ON lamp lit
//      exactly then (after install and after every ApplyUnitPower).
//  (2) Every text fits its field (panel_kit.h (1)).
#pragma once

#include <array>
#include <cstdint>

#include "panels/kit/panel_kit.h"
#include "panels/kln90b/kln90b_geometry.h"

extern std::array<StringElement, kln90b_geometry::kFieldCount> screenFields;
extern ImageElement separator, overlay, entLamp, gpsOnLamp;

// Switched on and powered.
inline bool UnitWorking() { return gps.unitOn && !gps.powerFailed; }

double MainLineText(double value);

// Controls of the KLN 90B's own.
int32_t TogglePower(int32_t, int32_t);
int32_t ToggleNameLine(int32_t, int32_t);       // MODE knob
int32_t HoldUnlessNameShown(int32_t, int32_t);  // left CRSR

// A kit button that the unit runs only while it works.
template <int32_t (*button)(int32_t, int32_t)>
int32_t WhenWorking(int32_t a, int32_t b) {
  if (!UnitWorking()) return 1;
  return button(a, b);
}
