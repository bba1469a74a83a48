// The module's one engine state and its guarded access to the active entry; in
// the Concorde module also the exported data items.
#include "engine/gps_state.h"

#include <cassert>

GpsState gps{};

ProgramLeg& ActiveLegEntry() {
  int32_t index = gps.activeLeg;
  if (index < 0) index = 0;
  if (index >= kMaxLegs) index = kMaxLegs - 1;
  assert(index >= 0 && index < kMaxLegs && "access by activeLeg never leaves the table (3)");
  return gps.legs[index];
}

#ifdef TERVANE_GPS_MODEL_CONCORDE
// The Concorde module exports eleven engine fields by name for the second display
// in the same process. Each export is the field itself, not a copy: the assembler
// defines a global data symbol at the field's address inside `gps`, so a reader
// that looks the name up (dlsym) sees every write at once. Everything else keeps
// the modules' hidden visibility, and `gps` stays local to the module.
//
// The directives must sit in the file that defines `gps` (the symbol is an offset
// from it). GCC takes operands only in a function's asm, so they sit in one that
// is kept though never called; .globl/.set do not depend on where they appear.
#define TERVANE_EXPORT_FIELD(name, field)                                                   \
  asm(".globl " #name "\n\t.type " #name ", @object\n\t.size " #name ", %c1\n\t.set " #name \
      ", %c0" ::"i"(&gps.field),                                                            \
      "i"(sizeof gps.field))

[[gnu::used]] static void ExportConcordeItems() {
  TERVANE_EXPORT_FIELD(ApHdg, commandedHeading);      // int32, whole degrees
  TERVANE_EXPORT_FIELD(Dist, distanceNm);             // double, nautical miles
  TERVANE_EXPORT_FIELD(ETAh, etaHours);               // int32
  TERVANE_EXPORT_FIELD(ETAm, etaMinutes);             // int32
  TERVANE_EXPORT_FIELD(ETAspeed, groundSpeed);        // int32, knots
  TERVANE_EXPORT_FIELD(Hdg, desiredTrack);            // int32, whole degrees
  TERVANE_EXPORT_FIELD(I, activeLeg);                 // int32, index into Pr
  TERVANE_EXPORT_FIELD(InvalidData, programInvalid);  // int32 flag
  TERVANE_EXPORT_FIELD(Lat, presentLat);              // GeoCoord, 21 bytes packed
  TERVANE_EXPORT_FIELD(Lon, presentLon);              // GeoCoord
  TERVANE_EXPORT_FIELD(Pr, legs);                     // 99 ProgramLeg, 6831 bytes packed
}
#undef TERVANE_EXPORT_FIELD

// The reader's types are fixed; the fields must keep them.
static_assert(sizeof gps.presentLat == 21 && sizeof gps.legs == 6831);
static_assert(sizeof gps.distanceNm == 8 && sizeof gps.activeLeg == 4);
#endif
