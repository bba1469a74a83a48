// The panel kit: what every GPS panel's routines and gauge table share. Most
// routines below have a base form in the kit (texts/, buttons/), declared in the
// namespace kit; the routine a module runs under the plain name is the one its
// routine table names (routine_table.h): the kit's form or the panel's own. The
// kit's forms call each other, and the panel's, through the plain names, so a
// button redraws the field the panel's own text routine writes. RefreshScreen,
// the routine every panel has its own of, is declared in engine/panel_interface.h.
//
// Invariants:
//  (1) Every text a routine writes fits its field: at most maxChars characters and
//      a NUL, into the buffer the host allocated; a field without a buffer, or a
//      role the panel's table lacks, is skipped.
//  (2) The leg buttons leave activeLeg inside 0..legCount-1 (0 for an empty
//      program), whatever activeLeg was before.
//  (3) Every routine of TERVANE_KIT_ROUTINES has exactly one definition under its
//      plain name in a module: the panel's own, or its routine table's call of the
//      kit's form.
#pragma once

#include <array>
#include <cstdint>

#include "engine/engine.h"
#include "engine/panel_interface.h"
#include "panels/kit/panel_geometry.h"

// Whether this module's unit can lose its power at all: the Concorde unit has no
// simulated power failure, so its routines carry no power check (PowerFailed is
// then constantly false and the checks compile away).
constexpr bool kPanelHasPowerFailure = kPowerChange != PowerChange::kNever;
inline bool PowerFailed() {
  if constexpr (kPanelHasPowerFailure)
    return gps.powerFailed != 0;
  else
    return false;
}

// Panel state: all 0 at module load; survives GaugeInit, reloads and power failures.
extern int32_t coordDecimal;          // flag: coordinates as degrees and decimal minutes
extern int32_t showCommandedHeading;  // flag: HDG shows commandedHeading, not desiredTrack
extern int32_t showWaypointPosition;  // flag: the position fields show the active leg

// The string elements the routines write, by role; null for a role the panel's
// table lacks. Defined by the gauge table.
extern const std::array<StringElement*, kFieldRoleCount> panelFields;

// Text routines: take the field's source value, write the field's text, return the
// value unchanged (texts/).
double LegText(double value);
double IdentText(double value);
double NameText(double value);
double WaypointLatText(double value);
double WaypointLonText(double value);
double HeadingText(double value);
double EtaText(double value);
double DistanceText(double value);
double PresentLatText(double value);
double PresentLonText(double value);
double StatusText(double value);
double ArrivalActionText(double value);

// Routines of the roles only some panels have; the panel defines them (LearJet:
// panels/learjet, Concorde: panels/concorde) and the gauge table names them only
// for the roles its geometry lists.
double WindHeadingText(double value);
double SpeedText(double value);
double HoldLegendText(double value);
double PositionLegendText(double value);
double CouplingLegendText(double value);
double PositionLabelText(double value);

// A fixed label or key legend (LabelTextOf): one routine per label role, since a
// text routine learns nothing of the field it runs for (texts/label_text.cpp).
double WriteLabel(FieldRole role, double value);
template <FieldRole role>
double LabelText(double value) {
  static_assert(LabelTextOf(role) != nullptr, "not a label role");
  return WriteLabel(role, value);
}

// The status field's source: headingCoupled as 0.0 or 1.0; during a power failure
// the value the record already holds.
double StatusSourceValue(ModuleVar* binding);

// Aircraft position from the simulator's 64-bit storage the field's record points
// at, into presentLat/presentLon and COM_AREA's image.
void ConvertLatitude(const ModuleVar& source);
void ConvertLongitude(const ModuleVar& source);

// Button routines (buttons/; OpenDataManager is the engine's, ToggleHeadingCoupling
// is declared in engine/panel_interface.h). Both arguments are ignored; each
// returns 1.
int32_t ToggleHeadingDisplay(int32_t, int32_t);
int32_t ShowGroundSpeed(int32_t, int32_t);
int32_t CycleArrivalAction(int32_t, int32_t);
int32_t ToggleHoldMode(int32_t, int32_t);
int32_t ToggleCoordinateFormat(int32_t, int32_t);
int32_t TogglePositionSource(int32_t, int32_t);
int32_t NextLeg(int32_t, int32_t);
int32_t PreviousLeg(int32_t, int32_t);

// The kit's forms of the routines above, each the plain routine's base form.
namespace kit {
double LegText(double value);
double IdentText(double value);
double NameText(double value);
double WaypointLatText(double value);
double WaypointLonText(double value);
double HeadingText(double value);
double EtaText(double value);
double DistanceText(double value);
double PresentLatText(double value);
double PresentLonText(double value);
double StatusText(double value);
double ArrivalActionText(double value);
double StatusSourceValue(ModuleVar* binding);
int32_t ToggleHeadingCoupling(int32_t, int32_t);
int32_t ToggleHeadingDisplay(int32_t, int32_t);
int32_t ShowGroundSpeed(int32_t, int32_t);
int32_t CycleArrivalAction(int32_t, int32_t);
int32_t ToggleHoldMode(int32_t, int32_t);
int32_t ToggleCoordinateFormat(int32_t, int32_t);
int32_t TogglePositionSource(int32_t, int32_t);
int32_t NextLeg(int32_t, int32_t);
int32_t PreviousLeg(int32_t, int32_t);
}  // namespace kit

// Every routine that has a form in the kit, by kind: the list a module's routine
// table must cover, each name once (3).
#define TERVANE_KIT_ROUTINES(TEXT, SOURCE, BUTTON)                                                \
  TEXT(LegText)                                                                                   \
  TEXT(IdentText) TEXT(NameText) TEXT(WaypointLatText) TEXT(WaypointLonText) TEXT(HeadingText)    \
      TEXT(EtaText) TEXT(DistanceText) TEXT(PresentLatText) TEXT(PresentLonText) TEXT(StatusText) \
          TEXT(ArrivalActionText) SOURCE(StatusSourceValue) BUTTON(ToggleHeadingCoupling)         \
              BUTTON(ToggleHeadingDisplay) BUTTON(ShowGroundSpeed) BUTTON(CycleArrivalAction)     \
                  BUTTON(ToggleHoldMode) BUTTON(ToggleCoordinateFormat)                           \
                      BUTTON(TogglePositionSource) BUTTON(NextLeg) BUTTON(PreviousLeg)

// Makes the texts the routines just wrote visible: InitElements on the head.
void ShowNewTexts();

// Shows or hides an image (a lamp, an overlay) through its hidden flag.
inline void ShowImage(ImageElement& image, bool shown) {
  if (shown)
    image.base.flags &= ~kElementHidden;
  else
    image.base.flags |= kElementHidden;
}
