// The macros of a module's routine table: for every routine that has a form in the
// kit (TERVANE_KIT_ROUTINES, panel_kit.h), whether the module runs its panel's own
// form or the kit's, one line each. tervane_add_gps_panel compiles the table once
// into the module, followed by TERVANE_CHECK_ROUTINE_TABLE.
//
// What the build then refuses (panel_kit.h invariant 3):
//   - a routine listed twice: the second line redefines its entry (compile error);
//   - a routine of the kit not listed: the check names it (compile error);
//   - a misspelt name in the table: it is declared nowhere (compile error);
//   - an own form the panel does not define, or defines under another name: the
//     table refers to the plain name, which stays undefined (link error);
//   - a routine taken from the kit that the panel defines as well: two definitions
//     of the plain name in the module's objects (link error).
// The compile errors are checked by the test build.FaultyRoutineTablesAreRefused.
#pragma once

#include "panels/kit/panel_kit.h"

// One constant per listed routine, named as the routine.
namespace routine_table_entries {}

// The panel defines `name` itself. The kept reference makes the plain name a
// symbol the module must find among the panel's objects.
#define TERVANE_OWN(name)           \
  namespace routine_table_entries { \
  constexpr bool name = true;       \
  }                                 \
  [[gnu::used]] static auto* const kOwnForm_##name = &::name;

// The module runs the kit's form: the plain name calls it.
#define TERVANE_KIT_TEXT(name)      \
  namespace routine_table_entries { \
  constexpr bool name = true;       \
  }                                 \
  double name(double value) { return kit::name(value); }

#define TERVANE_KIT_SOURCE(name)    \
  namespace routine_table_entries { \
  constexpr bool name = true;       \
  }                                 \
  double name(ModuleVar* binding) { return kit::name(binding); }

#define TERVANE_KIT_BUTTON(name)    \
  namespace routine_table_entries { \
  constexpr bool name = true;       \
  }                                 \
  int32_t name(int32_t a, int32_t b) { return kit::name(a, b); }

// Every routine of the kit is listed: an unlisted one is "not a member of
// routine_table_entries".
#define TERVANE_ROUTINE_LISTED(name) \
  static_assert(routine_table_entries::name, "listed in the module's routine table");
#define TERVANE_CHECK_ROUTINE_TABLE() \
  TERVANE_KIT_ROUTINES(TERVANE_ROUTINE_LISTED, TERVANE_ROUTINE_LISTED, TERVANE_ROUTINE_LISTED)
