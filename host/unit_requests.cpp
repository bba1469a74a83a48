/*
 * Talks to the GPS unit through its shared status area, opening and closing the area on every
 * call. RequestCoupling reads the whole record first and stops if the unit is off. Otherwise it
 * writes the active leg back, then the coupling flag, then the leg request word. UnitCoupled only
 * reads. Both report trouble as text or false and never throw.
 */
#include "unit_requests.h"

#include <cstdint>

#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace host {

std::string RequestCoupling() {
  sys::SharedArea* area = sys::OpenSharedArea(kComAreaName, kComAreaBytes);
  if (!area) return "no unit publishes " + std::string(kComAreaName);
  ComArea com{};
  std::string why;
  if (!sys::ReadSharedArea(area, 0, &com, sizeof com)) {
    why = "the unit's status area could not be read";
  } else if (com.modelCode == 0) {
    why = "the unit is off";
  } else {
    // The leg first, then the request word: the unit reads the request's fields
    // when it sees the word.
    int32_t coupled = 1, request = 1;
    // The || chain stops at the first write that fails. The request word is therefore never
    // written after the leg or the coupling flag failed to land.
    if (!sys::WriteSharedArea(area, TERVANE_COM_AT(activeLeg), &com.activeLeg,
                              sizeof com.activeLeg) ||
        !sys::WriteSharedArea(area, TERVANE_COM_AT(headingCoupled), &coupled, sizeof coupled) ||
        !sys::WriteSharedArea(area, TERVANE_COM_AT(legRequest), &request, sizeof request))
      why = "the unit's status area could not be written";
  }
  // Reached on every path once the area opened, refusals included, so no handle is left open.
  sys::CloseSharedArea(area);
  return why;
}

bool UnitCoupled() {
  sys::SharedArea* area = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  if (!area) return false;
  ComArea com{};
  bool coupled = sys::ReadSharedArea(area, 0, &com, sizeof com) && com.modelCode != 0 &&
                 com.headingCoupled != 0;
  sys::CloseSharedArea(area);
  return coupled;
}

}  // namespace host
