// The GPS unit models, one profile each: everything the engine does differently
// for a model, and the model's name in the build. The build reads the names from
// this table (engine/CMakeLists.txt: one engine, kit and configuration per row);
// module_traits.h turns the row of the model being built into the constants the
// code tests with `if constexpr`.
//
// A row is one line of each of the engine's per-model tables: the power change,
// the off state, the call-9 refresh and the counters of the update cycle, the
// display while the program is invalid, the requests, the model code; the
// GaugeInit, install and data-manager differences; the GPS memory file's extra
// line; the wind speed's unit; the declared width.
//
// Engine-free apart from the program-file rule: the build's CMake code reads it
// as text, so each row keeps `.name = "<NAME>"` on its first line.
#pragma once

#include <cstdint>
#include <string_view>

#include "wire/program_file.h"

// What a change of the power-failure request does to the panel.
enum class PowerChange {
  kOverlayAndRedraw,  // show or hide the overlay (the head's first child), redraw
  kRedrawOnly,
  kApplyUnitPower,  // the panel's ApplyUnitPower: the unit's own power switch decides
  kNever,           // the unit never fails
};

struct UnitProfile {
  const char* name;        // the build's MODEL: V1, V2, ...
  int32_t modelCode;       // the word a running unit publishes in COM_AREA's modelCode
  uint32_t declaredWidth;  // width declared in the gauge header, pixels
  bool windSpeedIsKnots;   // the wind speed variable is read as knots, not metres per second
  ExtraLineRule gpsMemoryExtraLineRule;  // a line after the 99th leg of the GPS memory file
  PowerChange powerChange;
  // The main line shows the active leg's name while reloading (BeginReload sets
  // showName) and alternates it while the program is invalid.
  bool showsName;
  // Transponder code entry (entryMode, entryCountdown): binds the transponder,
  // counts the entry down, refreshes at call 9 and alternates the name during an
  // entry, and the data key types the digit 6 during one (EnterCodeDigit).
  bool codeEntry;
  // A power switch of the unit's own (unitOn): off also while switched off, the
  // data manager only while switched on and powered, the lamps hidden at install
  // (HideLampsAtInstall).
  bool unitSwitch;
  bool countsSpeedDisplay;            // the ETA field's ground speed display runs down per cycle
  bool takesRequests;                 // takes the reload and leg requests of COM_AREA
  bool readsHeadingBeforePublishing;  // reads the heading variable for each record
  bool exportsItems;                  // exports fields by name (wire/concorde_items.h)
};

// clang-format off
constexpr UnitProfile kUnitProfiles[] = {
    {.name = "V1", .modelCode = 1, .declaredWidth = 266, .windSpeedIsKnots = false,
     .gpsMemoryExtraLineRule = kExtraLineStartsLeg100, .powerChange = PowerChange::kOverlayAndRedraw,
     .showsName = false, .codeEntry = false, .unitSwitch = false, .countsSpeedDisplay = true,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "V2", .modelCode = 1, .declaredWidth = 240, .windSpeedIsKnots = true,
     .gpsMemoryExtraLineRule = kExtraLineDropsLastLeg, .powerChange = PowerChange::kOverlayAndRedraw,
     .showsName = false, .codeEntry = false, .unitSwitch = false, .countsSpeedDisplay = true,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "V3", .modelCode = 1, .declaredWidth = 170, .windSpeedIsKnots = false,
     .gpsMemoryExtraLineRule = kExtraLineDropsLastLeg, .powerChange = PowerChange::kRedrawOnly,
     .showsName = true, .codeEntry = true, .unitSwitch = false, .countsSpeedDisplay = true,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "V4", .modelCode = 4, .declaredWidth = 266, .windSpeedIsKnots = true,
     .gpsMemoryExtraLineRule = kExtraLineStartsLeg100, .powerChange = PowerChange::kOverlayAndRedraw,
     .showsName = false, .codeEntry = false, .unitSwitch = false, .countsSpeedDisplay = true,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "LEARJET", .modelCode = 1, .declaredWidth = 240, .windSpeedIsKnots = false,
     .gpsMemoryExtraLineRule = kExtraLineDropsLastLeg, .powerChange = PowerChange::kOverlayAndRedraw,
     .showsName = false, .codeEntry = false, .unitSwitch = false, .countsSpeedDisplay = false,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "KLN90B", .modelCode = 101, .declaredWidth = 170, .windSpeedIsKnots = false,
     .gpsMemoryExtraLineRule = kExtraLineDropsLastLeg, .powerChange = PowerChange::kApplyUnitPower,
     .showsName = true, .codeEntry = false, .unitSwitch = true, .countsSpeedDisplay = true,
     .takesRequests = true, .readsHeadingBeforePublishing = true, .exportsItems = false},
    {.name = "CONCORDE", .modelCode = 301, .declaredWidth = 240, .windSpeedIsKnots = false,
     .gpsMemoryExtraLineRule = kExtraLineDropsLastLeg, .powerChange = PowerChange::kNever,
     .showsName = false, .codeEntry = false, .unitSwitch = false, .countsSpeedDisplay = false,
     .takesRequests = false, .readsHeadingBeforePublishing = false, .exportsItems = true},
};
// clang-format on

// A unit's own power switch decides its power change, and only then.
constexpr bool SwitchesConsistent() {
  for (const UnitProfile& p : kUnitProfiles)
    if (p.unitSwitch != (p.powerChange == PowerChange::kApplyUnitPower)) return false;
  return true;
}
static_assert(SwitchesConsistent(), "a unit switch goes with PowerChange::kApplyUnitPower");

// The profile of the model named `name`; a name without a row does not compile.
consteval const UnitProfile& ProfileNamed(std::string_view name) {
  for (const UnitProfile& p : kUnitProfiles)
    if (name == p.name) return p;
  throw "no unit profile of that name in engine/unit_profiles.h";
}
