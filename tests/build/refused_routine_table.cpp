// A module's routine table with one fault, chosen by REFUSED_CASE; the build must
// refuse each (refused_routine_tables.cmake compiles them and reads the errors).
#include "panels/kit/routine_table.h"

#if REFUSED_CASE == 1
// Listed twice: a complete table, and one of its routines again.
#include "panels/v124/waypoint_routines.h"
TERVANE_OWN(NextLeg)
#elif REFUSED_CASE == 2
// Not listed: a table that names nothing.
#elif REFUSED_CASE == 3
// Misspelt: a kit routine that does not exist.
#include "panels/v124/waypoint_routines.h"
TERVANE_KIT_TEXT(LegTxt)
#elif REFUSED_CASE == 4
// A button routine not listed: every other routine is, so only the check of the
// buttons can refuse it.
TERVANE_KIT_TEXT(LegText)
TERVANE_KIT_TEXT(IdentText)
TERVANE_KIT_TEXT(NameText)
TERVANE_KIT_TEXT(WaypointLatText)
TERVANE_KIT_TEXT(WaypointLonText)
TERVANE_KIT_TEXT(HeadingText)
TERVANE_KIT_TEXT(EtaText)
TERVANE_KIT_TEXT(DistanceText)
TERVANE_KIT_TEXT(PresentLatText)
TERVANE_KIT_TEXT(PresentLonText)
TERVANE_KIT_TEXT(StatusText)
TERVANE_KIT_TEXT(ArrivalActionText)
TERVANE_KIT_SOURCE(StatusSourceValue)
TERVANE_KIT_BUTTON(ToggleHeadingCoupling)
TERVANE_KIT_BUTTON(ToggleHeadingDisplay)
TERVANE_KIT_BUTTON(ShowGroundSpeed)
TERVANE_KIT_BUTTON(CycleArrivalAction)
TERVANE_KIT_BUTTON(ToggleHoldMode)
TERVANE_KIT_BUTTON(ToggleCoordinateFormat)
TERVANE_KIT_BUTTON(TogglePositionSource)
TERVANE_KIT_BUTTON(PreviousLeg)
#endif

TERVANE_CHECK_ROUTINE_TABLE()
