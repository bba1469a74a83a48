// The publisher's hold on a running unit's two areas, with IpcProbe's checks: each
// area is opened only when it exists with at least its record's size and belongs
// to this user, read through the calls that never fault, closed when damaged (a
// peer shrank it) and opened again at a later read. A unit that was killed leaves
// its areas to their other holders: when the publisher finds itself the last one,
// the unit is gone, whatever the record says.
#pragma once

#include <chrono>

#include "link/unit_state_json.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace arealink {

class UnitAreas {
 public:
  // `forRequests`: open COM_AREA for writing too, to pass requests to the unit.
  explicit UnitAreas(bool forRequests) : forRequests_(forRequests) {}
  ~UnitAreas() { Close(); }
  UnitAreas(const UnitAreas&) = delete;
  UnitAreas& operator=(const UnitAreas&) = delete;

  // Reads COM_AREA; what is there to read decides the presence. With kNone the
  // record is left as it was. Whether the publisher is the areas' last holder is
  // looked up at most once a second (it reads the system's lock table).
  UnitPresence ReadCom(ComArea* com);
  // Reads the program table; false (and `pgr` as it was) when it cannot be read now.
  bool ReadPgr(PgrArea* pgr);
  // COM_AREA for a request, or null while it is not held (or held read-only).
  sys::SharedArea* ComForWriting() { return forRequests_ ? com_ : nullptr; }
  void Close();

 private:
  bool forRequests_;
  std::chrono::steady_clock::time_point holdersCheckedAt_{};
  sys::SharedArea* com_ = nullptr;
  sys::SharedArea* pgr_ = nullptr;
};

}  // namespace arealink
