// What a panel defines for the engine it is built with. The engine passes the head
// element to the element services, the rectangle list and the gauge header to the
// mouse services, and calls the panel's screen routines.
//
// The panel's gauge header carries its gauge name, kDeclaredWidth (module_traits.h)
// and the gauge routines of engine.h. In the V1, V2, V4 and LearJet panels the
// head's first child is the power-failure overlay.
#pragma once

#include <cstdint>

#include "engine/module_config.h"
#include "panel/gauge_records.h"

extern GaugeHeader gaugeHeader;   // the module's only gauge
extern ImageElement headElement;  // head of the element tree
extern MouseRect mouseRects[];    // kind 1 first, active rectangles, kind 3, kind 0

// Runs the panel's text routines for the fields that depend on the program and the
// navigation, then InitElements on the head.
void RefreshScreen();

// The coupling button's routine; the engine calls it when COM_AREA asks for the
// other coupling state. Inert while the power failed or the program is invalid.
int32_t ToggleHeadingCoupling(int32_t, int32_t);

// Routines only the panels of some models define (module_traits.h): the engine
// calls them only in branches the other models' builds discard.

// A model with the transponder code entry (kHasCodeEntry): key digit d during an
// entry; the data button types 6 then.
void EnterCodeDigit(int32_t digit);

// A model with a power switch of its own (kHasUnitSwitch): shows the unit on or off
// after unitOn or powerFailed changed, and hides its lamps at the end of the install.
void ApplyUnitPower();
void HideLampsAtInstall();
