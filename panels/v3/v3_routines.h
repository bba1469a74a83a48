// The routine table of the V3 unit: its own forms of the ETA, distance,
// position and status texts and of the status source (screen_texts.cpp) and of
// the HDG key (keys.cpp); the kit's form of every other routine. The kit's forms
// of the texts it has no field for (leg, ident, name, waypoint, heading) are
// never run: its main line and window are routines of its own.
// Included once, by the module's generated routine table source (panels/kit/routine_table.h).
TERVANE_KIT_TEXT(LegText)
TERVANE_KIT_TEXT(IdentText)
TERVANE_KIT_TEXT(NameText)
TERVANE_KIT_TEXT(WaypointLatText)
TERVANE_KIT_TEXT(WaypointLonText)
TERVANE_KIT_TEXT(HeadingText)
TERVANE_OWN(EtaText)
TERVANE_OWN(DistanceText)
TERVANE_OWN(PresentLatText)
TERVANE_OWN(PresentLonText)
TERVANE_OWN(StatusText)
TERVANE_KIT_TEXT(ArrivalActionText)
TERVANE_OWN(StatusSourceValue)
TERVANE_KIT_BUTTON(ToggleHeadingCoupling)
TERVANE_OWN(ToggleHeadingDisplay)
TERVANE_KIT_BUTTON(ShowGroundSpeed)
TERVANE_KIT_BUTTON(CycleArrivalAction)
TERVANE_KIT_BUTTON(ToggleHoldMode)
TERVANE_KIT_BUTTON(ToggleCoordinateFormat)
TERVANE_KIT_BUTTON(TogglePositionSource)
TERVANE_KIT_BUTTON(NextLeg)
TERVANE_KIT_BUTTON(PreviousLeg)
