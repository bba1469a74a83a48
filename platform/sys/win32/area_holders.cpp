// Windows keeps no count of a named file mapping's holders that a program can
// read, and it removes the name with its last holder: an area that is still there
// has a holder besides the probe only if the unit (or another reader) keeps it. The
// count cannot be told, so the probe takes the unit's record as it is.
#include "sys/area_holders.h"

namespace sys {

int CountAreaHolders(const char*) { return -1; }

}  // namespace sys
