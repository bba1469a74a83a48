// The display flags the buttons toggle and the text routines read (panel_kit.h).
#include "panels/kit/panel_kit.h"

int32_t coordDecimal;
int32_t showCommandedHeading;
int32_t showWaypointPosition;
