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
#endif

TERVANE_CHECK_ROUTINE_TABLE()
