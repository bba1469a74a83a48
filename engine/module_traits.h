// What differs between the GPS gauge modules, as compile-time constants of the
// unit model being built: the model's row of engine/unit_profiles.h. The engine is
// compiled once per model and shared by every module, test and benchmark of that
// model; the generated engine/module_config.h names the model.
//
// Code tests these constants with `if constexpr`. A call of a routine only some
// panels define (panel_interface.h) sits in a branch such a test discards for the
// other models, so their modules never refer to it and need not define it.
#pragma once

#include <cstdint>

#include "engine/module_config.h"
#include "engine/unit_profiles.h"

constexpr UnitProfile kProfile = ProfileNamed(TERVANE_GPS_MODEL_NAME);

// For the tests that check one model's behaviour.
constexpr bool IsModel(std::string_view name) { return name == kProfile.name; }
constexpr bool kIsV3 = IsModel("V3");
constexpr bool kIsKln90b = IsModel("KLN90B");
constexpr bool kIsConcorde = IsModel("CONCORDE");

constexpr int32_t kModelCode = kProfile.modelCode;
constexpr uint32_t kDeclaredWidth = kProfile.declaredWidth;
constexpr bool kWindSpeedIsKnots = kProfile.windSpeedIsKnots;
constexpr ExtraLineRule kGpsMemoryExtraLineRule = kProfile.gpsMemoryExtraLineRule;

constexpr PowerChange kPowerChange = kProfile.powerChange;
// Panels whose second element is the power-failure overlay: GaugeInit hides it and
// a power failure shows it.
constexpr bool kHasPowerOverlay = kPowerChange == PowerChange::kOverlayAndRedraw;

constexpr bool kUsesShowName = kProfile.showsName;

// The transponder code entry: the binding, the count, the data key's digit.
constexpr bool kHasCodeEntry = kProfile.codeEntry;
constexpr bool kBindsTransponder = kHasCodeEntry;
constexpr bool kCountsCodeEntry = kHasCodeEntry;

// The unit's own power switch: the off state, the data manager's gate, the lamps.
constexpr bool kHasUnitSwitch = kProfile.unitSwitch;
constexpr bool kOffWhileUnitSwitchedOff = kHasUnitSwitch;

// Who may launch the data manager.
enum class DataManagerGate { kNone, kEntryModeTypesDigit, kUnitOnAndPowered };
constexpr DataManagerGate kDataManagerGate = kHasCodeEntry ? DataManagerGate::kEntryModeTypesDigit
                                             : kHasUnitSwitch ? DataManagerGate::kUnitOnAndPowered
                                                              : DataManagerGate::kNone;

constexpr bool kCountsSpeedDisplay = kProfile.countsSpeedDisplay;
constexpr bool kTakesRequests = kProfile.takesRequests;
constexpr bool kReadsHeadingBeforePublishing = kProfile.readsHeadingBeforePublishing;
constexpr bool kExportsItems = kProfile.exportsItems;
