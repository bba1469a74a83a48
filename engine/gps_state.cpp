// The module's one engine state and its guarded access to the active entry; in
// the Concorde module also the exported data items.
#include "engine/gps_state.h"

#include <cassert>
#include <type_traits>

#include "wire/concorde_items.h"

GpsState gps{};

ProgramLeg& ActiveLegEntry() {
  int32_t index = gps.activeLeg;
  if (index < 0) index = 0;
  if (index >= kMaxLegs) index = kMaxLegs - 1;
  assert(index >= 0 && index < kMaxLegs && "access by activeLeg never leaves the table (3)");
  return gps.legs[index];
}

// The module of a model that exports items (the Concorde's) exports eleven engine
// fields by name for the second display
// in the same process. Each export is the field itself, not a copy: the assembler
// defines a global data symbol at the field's address inside `gps`, so a reader
// that looks the name up (dlsym) sees every write at once. Everything else keeps
// the modules' hidden visibility, and `gps` stays local to the module.
//
// The directives must sit in the file that defines `gps` (the symbol is an offset
// from it). GCC takes operands only in a function's asm, so they sit in one that
// is kept though never called; .globl/.set do not depend on where they appear.
#ifdef _WIN32
// A PE file has no symbol types or sizes; the linker directive in .drectve exports
// the symbol as data, as dllexport would (the directive takes the undecorated name,
// the symbol has the target's label prefix, '_' on i686). COFF has no section
// stack: the function that holds the directives lives in .text, so they go back there.
#define TERVANE_ASM_TEXT2(text) #text
#define TERVANE_ASM_TEXT(text) TERVANE_ASM_TEXT2(text)
#define TERVANE_EXPORT_FIELD(name, field)                       \
  asm(".globl " TERVANE_ASM_TEXT(__USER_LABEL_PREFIX__) #name   \
      "\n\t.set " TERVANE_ASM_TEXT(__USER_LABEL_PREFIX__) #name \
      ", %c0\n\t.section .drectve\n\t.ascii \" -export:" #name  \
      ",data\"\n\t.text" ::"i"(&gps.field))
#else
#define TERVANE_EXPORT_FIELD(name, field)                                                   \
  asm(".globl " #name "\n\t.type " #name ", @object\n\t.size " #name ", %c1\n\t.set " #name \
      ", %c0" ::"i"(&gps.field),                                                            \
      "i"(sizeof gps.field))
#endif

#define TERVANE_EXPORT_ITEM(symbol, field, type) TERVANE_EXPORT_FIELD(symbol, field);
[[gnu::used]] static void ExportConcordeItems() {
  if constexpr (kExportsItems) {  // the other models' builds discard the directives
    TERVANE_CONCORDE_ITEMS(TERVANE_EXPORT_ITEM)
  }
}
#undef TERVANE_EXPORT_ITEM
#undef TERVANE_EXPORT_FIELD

// The second display reads each item as the table's type: every field must keep
// exactly that type and size, or it would be misread in silence (checked in every
// model's build: the fields are common).
#define TERVANE_CHECK_ITEM(symbol, field, type)                                      \
  static_assert(std::is_same_v<decltype(gps.field), type>, #symbol " changed type"); \
  static_assert(sizeof gps.field == sizeof(type), #symbol " changed size");
TERVANE_CONCORDE_ITEMS(TERVANE_CHECK_ITEM)
#undef TERVANE_CHECK_ITEM
