// The engine state of one GPS gauge module: the loaded program, the unit's modes,
// the navigation results, the module's copy of the status record, the two shared
// areas and the simulator variable bindings. There is exactly one, `gps`, per
// module (a plain file-level object: each module loaded into the host keeps its
// own). Every field is zero when the module is loaded, except legCount, which is 1.
//
// Invariants:
//  (1) comView is valid whenever comMapping is not null; likewise pgrView and
//      pgrMapping.
//  (2) After a successful load legCount lies in 0..99 (0 only for an empty file) and
//      activeLeg in 0..legCount-1 (0 for an empty program); after a failed load
//      legCount is 1 and activeLeg is unchanged.
//  (3) activeLeg can still leave 0..98 through a panel's leg buttons on an empty
//      program; every access to the table by activeLeg goes through
//      ActiveLegEntry(), which never leaves the table.
//  (4) The engine never touches the views: another process can shrink an area
//      under them. It reads and writes the areas through area_publishing.h, which
//      releases an area found damaged (its mapping becomes null).
//
// Modes, and which results may be trusted in each:
//   mode          condition                       navigation results   program
//   standby       headingCoupled 0                current              valid
//   coupled       headingCoupled 1                current              valid
//   arrived       arrived 1 (only while coupled)  frozen               valid
//   invalid       programInvalid 1                stale                one leg carrying the
//                 (load error or reload pending)                       error or "DATA RELOADING"
//   power failed  powerFailed 1                   stale                as it was
#pragma once

#include <array>
#include <cstdint>

#include "engine/module_traits.h"
#include "panel/gauge_records.h"
#include "panel/sim_tokens.h"
#include "wire/program_records.h"
#include "wire/shared_areas.h"

namespace sys {
struct SharedArea;
}

// Simulator variables the engine may bind, in binding order (units in
// panel/sim_tokens.h); the transponder only in a model with the code entry.
constexpr uint32_t kBindableTokens[] = {
    kTokenAutopilotEngaged, kTokenHeadingHold,  kTokenHeadingBug,  kTokenMagneticVariation,
    kTokenHeading,          kTokenMach,         kTokenWindEast,    kTokenWindNorth,
    kTokenWindSpeed,        kTokenAirspeedZero, kTokenTransponder, kTokenOutsideAirTemperature,
    kTokenAltitude};

constexpr bool ModelBinds(uint32_t token) {
  return token != kTokenTransponder || kBindsTransponder;
}

constexpr int CountBindings() {
  int count = 0;
  for (uint32_t token : kBindableTokens) count += ModelBinds(token) ? 1 : 0;
  return count;
}
constexpr int kBindingCount = CountBindings();
static_assert(kBindingCount == (kBindsTransponder ? 13 : 12));

// The variables this model binds, in binding order.
constexpr std::array<uint32_t, kBindingCount> MakeBindingTokens() {
  std::array<uint32_t, kBindingCount> tokens{};
  size_t next = 0;
  for (uint32_t token : kBindableTokens)
    if (ModelBinds(token)) tokens[next++] = token;
  return tokens;
}
constexpr std::array<uint32_t, kBindingCount> kBindingTokens = MakeBindingTokens();

constexpr int BindingIndex(uint32_t token) {
  for (int i = 0; i < kBindingCount; ++i)
    if (kBindingTokens[i] == token) return i;
  return -1;
}

struct GpsState {
  ProgramLeg legs[kMaxLegs];  // the loaded program; also the image of PGR_AREA
  int32_t legCount = 1;       // valid entries of legs
  int32_t activeLeg;          // 0-based index of the waypoint flown to
  int32_t programChecksum;    // position-weighted character sum of the GPS memory file
  int32_t programInvalid;     // flag: the last load failed, or a reload is pending
  int32_t reloadCountdown;    // 0: no reload pending; else update calls since it was armed
  int32_t powerFailed;        // flag: simulated power failure requested through COM_AREA
  int32_t updateCount;        // update calls within the 18-call navigation cycle, 0..17
  int32_t blinkPhase;         // flag: toggled on the 9th and 18th call of each cycle
  int32_t showName;           // flag, V3 and KLN 90B: the main line shows the leg's name
  int32_t headingCoupled;     // flag: the unit steers the autopilot heading
  int32_t holdMode;           // flag: automatic leg sequencing is off
  int32_t arrivalAction;      // 0..2: what happens when the final or held waypoint is passed
  int32_t arrived;            // flag: the final or held waypoint has been passed
  GeoCoord presentLat;        // aircraft position, written by the panels' position fields
  GeoCoord presentLon;
  double distanceNm;                  // distance to the active waypoint, nautical miles
  double previousDistanceNm;          // distanceNm of the previous navigation cycle, nautical miles
  int32_t desiredTrack;               // magnetic course to the active waypoint, whole degrees
  int32_t commandedHeading;           // heading to steer (wind-corrected), whole degrees
  int32_t groundSpeed;                // whole knots
  int32_t etaValid;                   // flag: etaHours and etaMinutes are current
  int32_t etaHours;                   // time to the active waypoint: hours
  int32_t etaMinutes;                 // and minutes
  int32_t windCorrected;              // flag: the last navigation cycle applied a wind correction
  int32_t windWarning;                // flag: the wind triangle had no solution
  int32_t speedDisplayCount;          // navigation cycles the panel keeps showing the ground speed
  int32_t entryMode;                  // flag, V3: transponder code entry in progress
  int32_t entryCountdown;             // V3: navigation cycles the code stays shown
  int32_t unitOn;                     // flag, KLN 90B: the unit is switched on
  ComArea comImage;                   // the module's own copy of the status record
  sys::SharedArea* comMapping;        // COM_AREA, or null when absent
  unsigned char* comView;             // its view (valid while comMapping is set; see (4))
  sys::SharedArea* pgrMapping;        // PGR_AREA, or null when absent
  unsigned char* pgrView;             // its view (valid while pgrMapping is set; see (4))
  int32_t comWanted;                  // flag: COM_AREA was created at install and not yet released
  int32_t pgrWanted;                  // flag: likewise PGR_AREA
  int32_t areaRetryCycles;            // navigation cycles until a missing area is tried again
  ModuleVar bindings[kBindingCount];  // in the order of kBindingTokens
};

extern GpsState gps;

// The table entry at activeLeg, with the index held inside the table (3).
ProgramLeg& ActiveLegEntry();

// The binding of a token the module binds; a token it does not bind fails to compile.
template <uint32_t token>
ModuleVar& Binding() {
  constexpr int index = BindingIndex(token);
  static_assert(index >= 0, "this module does not bind that token");
  return gps.bindings[index];
}

// ReadVariable on a binding, then its value as a real.
double ReadBinding(ModuleVar& binding);
