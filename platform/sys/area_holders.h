// How many holders a shared area has, from the locks that say so: every holder of a
// name keeps a shared flock on its own descriptor of the object, and the kernel drops
// it when the holder closes the area or dies (sys/shared_area.h). The probe uses it
// to see a unit that was killed without clearing its record; the map and the
// link's publisher do the same.
#pragma once

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

// The number of flocks held on the object behind the area `name` (the probe's own
// among them), or -1 when that cannot be told (no such object, /proc/locks not
// readable).
// On Windows always -1: the system keeps no count a program can read.
int CountAreaHolders(const char* name);

}  // namespace sys
TERVANE_API_END
