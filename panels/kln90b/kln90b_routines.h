// The routine table of the KLN 90B unit: its own forms of the texts and of the
// status source (screen_texts.cpp); the kit's form of every button, which its
// gauge table runs only while the unit works. The kit's leg, ident, name and
// waypoint texts are never run: its main line is a routine of its own.
// Included once, by the module's generated routine table source (panels/kit/routine_table.h).
TERVANE_KIT_TEXT(LegText)
TERVANE_KIT_TEXT(IdentText)
TERVANE_KIT_TEXT(NameText)
TERVANE_KIT_TEXT(WaypointLatText)
TERVANE_KIT_TEXT(WaypointLonText)
TERVANE_OWN(HeadingText)
TERVANE_OWN(EtaText)
TERVANE_OWN(DistanceText)
TERVANE_OWN(PresentLatText)
TERVANE_OWN(PresentLonText)
TERVANE_OWN(StatusText)
TERVANE_OWN(ArrivalActionText)
TERVANE_OWN(StatusSourceValue)
TERVANE_KIT_BUTTON(ToggleHeadingCoupling)
TERVANE_KIT_BUTTON(ToggleHeadingDisplay)
TERVANE_KIT_BUTTON(ShowGroundSpeed)
TERVANE_KIT_BUTTON(CycleArrivalAction)
TERVANE_KIT_BUTTON(ToggleHoldMode)
TERVANE_KIT_BUTTON(ToggleCoordinateFormat)
TERVANE_KIT_BUTTON(TogglePositionSource)
TERVANE_KIT_BUTTON(NextLeg)
TERVANE_KIT_BUTTON(PreviousLeg)
