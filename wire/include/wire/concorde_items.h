// The data items the Concorde module exports by name for the second display in
// the same process: one table, read by the exporting module (which asserts that
// each engine field has the item's type and size) and by the second display (which
// reads each item as that type). Every item is the engine field itself.
//
//   TERVANE_CONCORDE_ITEMS(X) expands X(symbol, engine field, type) once per item.
#pragma once

#include <cstddef>
#include <cstdint>

#include "wire/program_records.h"

#define TERVANE_CONCORDE_ITEMS(X)                                                  \
  X(ApHdg, commandedHeading, int32_t)     /* heading to steer, whole degrees */    \
  X(Dist, distanceNm, double)             /* to the active waypoint, nm */         \
  X(ETAh, etaHours, int32_t)              /* time to the active waypoint: hours */ \
  X(ETAm, etaMinutes, int32_t)            /* and minutes */                        \
  X(ETAspeed, groundSpeed, int32_t)       /* whole knots */                        \
  X(Hdg, desiredTrack, int32_t)           /* course to the waypoint, degrees */    \
  X(I, activeLeg, int32_t)                /* index into Pr */                      \
  X(InvalidData, programInvalid, int32_t) /* flag: no valid program */             \
  X(Lat, presentLat, GeoCoord)            /* aircraft position, packed */          \
  X(Lon, presentLon, GeoCoord)                                                     \
  X(Pr, legs, ProgramLeg[kMaxLegs]) /* the program, packed records */

namespace concorde_items {

// One type per item: its symbol name and the type the field holds.
#define TERVANE_CONCORDE_ITEM_TYPE(symbol, field, type) \
  struct symbol {                                       \
    using Type = type;                                  \
    static constexpr const char* kName = #symbol;       \
  };
TERVANE_CONCORDE_ITEMS(TERVANE_CONCORDE_ITEM_TYPE)
#undef TERVANE_CONCORDE_ITEM_TYPE

// The sizes the records have on the wire; an item of another size is misread.
static_assert(sizeof(Lat::Type) == 21 && sizeof(Pr::Type) == 6831);

}  // namespace concorde_items
