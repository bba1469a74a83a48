// Creation, publication and release of COM_AREA and PGR_AREA for this module.
// Both are named areas of the system's allocation granularity (65536 bytes); only
// the first 118 and 6831 bytes are used. When another module already holds an
// area of the same name, this module opens it and overwrites it with its own
// records: from then on both publish into it.
#include "engine/area_publishing.h"

#include <algorithm>
#include <cassert>
#include <cstdio>

#include "engine/gps_state.h"
#include "engine/panel_interface.h"
#include "sys/shared_area.h"

namespace {

// One of the two areas, as the routines below handle them alike.
struct AreaSlot {
  const char* label;  // as users know it: "COM_AREA"
  const char* name;
  size_t used;
  sys::SharedArea** mapping;
  unsigned char** view;
  int32_t* wanted;
};

AreaSlot ComSlot() {
  return {"COM_AREA", kComAreaName, kComAreaBytes, &gps.comMapping, &gps.comView, &gps.comWanted};
}

AreaSlot PgrSlot() {
  return {"PGR_AREA", kPgrAreaName, kPgrAreaBytes, &gps.pgrMapping, &gps.pgrView, &gps.pgrWanted};
}

// Opens the named area at `used` bytes or more into the slot; leaves the mapping
// null when the area or its view cannot be had.
bool OpenArea(const AreaSlot& slot) {
  size_t size = std::max<size_t>(sys::AllocationGranularity(), slot.used);
  sys::SharedArea* mapping = sys::CreateSharedArea(slot.name, size);
  auto* view = static_cast<unsigned char*>(sys::SharedAreaView(mapping));
  if (mapping && (!view || sys::SharedAreaSize(mapping) < slot.used)) {
    sys::CloseSharedArea(mapping);
    mapping = nullptr;
  }
  *slot.mapping = mapping;
  *slot.view = mapping ? view : nullptr;
  assert((*slot.mapping == nullptr || *slot.view != nullptr) &&
         "a view is valid whenever its mapping is set (1)");
  return mapping != nullptr;
}

void CloseArea(const AreaSlot& slot) {
  sys::CloseSharedArea(*slot.mapping);
  *slot.mapping = nullptr;
  *slot.view = nullptr;
}

// A damaged area (another process shrank it) is let go at once: keeping it would
// only fail again, and as its last holder this unit removes the damaged name, so
// that the next attempt can make a sound area.
void LoseArea(const AreaSlot& slot) {
  std::fprintf(stderr,
               "%s: %s (/dev/shm/%s) was damaged by another process; publishing there stops "
               "until a sound area can be opened\n",
               gaugeHeader.name, slot.label, slot.name);
  CloseArea(slot);
  gps.areaRetryCycles = 0;  // the next cycle tries again
}

bool WriteArea(const AreaSlot& slot, size_t offset, const void* data, size_t size) {
  assert((*slot.mapping == nullptr || *slot.view != nullptr) &&
         "a view is valid whenever its mapping is set (1)");
  if (!*slot.mapping) return false;
  if (sys::WriteSharedArea(*slot.mapping, offset, data, size)) return true;
  LoseArea(slot);
  return false;
}

}  // namespace

void CreateComArea() {
  gps.comWanted = 1;
  if (!OpenArea(ComSlot())) return;
  gps.comImage = ComArea{};
  PublishComImage();
}

void CreatePgrArea() {
  gps.pgrWanted = 1;
  OpenArea(PgrSlot());
  PublishProgram();
}

void PublishProgram() { WriteArea(PgrSlot(), 0, gps.legs, kPgrAreaBytes); }

void PublishComImage() { WriteArea(ComSlot(), 0, &gps.comImage, sizeof gps.comImage); }

bool ReadComWord(size_t offset, int32_t* value) {
  if (!gps.comMapping) return false;
  if (sys::ReadSharedArea(gps.comMapping, offset, value, sizeof *value)) return true;
  LoseArea(ComSlot());
  return false;
}

bool WriteComWord(size_t offset, int32_t value) {
  return WriteArea(ComSlot(), offset, &value, sizeof value);
}

void ReopenMissingAreas() {
  bool comMissing = gps.comWanted && !gps.comMapping;
  bool pgrMissing = gps.pgrWanted && !gps.pgrMapping;
  if (!comMissing && !pgrMissing) return;
  if (gps.areaRetryCycles > 0) {
    --gps.areaRetryCycles;
    return;
  }
  gps.areaRetryCycles = kAreaRetryCycles;
  // A reopened area gets the records as they stand; the next cycle refreshes them.
  if (comMissing && OpenArea(ComSlot()) && WriteArea(ComSlot(), 0, &gps.comImage, kComAreaBytes))
    std::fprintf(stderr, "%s: COM_AREA (/dev/shm/%s) is now published\n", gaugeHeader.name,
                 kComAreaName);
  if (pgrMissing && OpenArea(PgrSlot()) && WriteArea(PgrSlot(), 0, gps.legs, kPgrAreaBytes))
    std::fprintf(stderr, "%s: PGR_AREA (/dev/shm/%s) is now published\n", gaugeHeader.name,
                 kPgrAreaName);
}

void ReleaseAreas() {
  gps.comWanted = 0;
  gps.pgrWanted = 0;
  if (gps.comMapping) {
    gps.comImage.modelCode = 0;
    PublishComImage();
    if (gps.comMapping) CloseArea(ComSlot());
  }
  if (gps.pgrMapping) CloseArea(PgrSlot());
}
