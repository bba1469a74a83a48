// Reading a unit's areas for the publisher (unit_areas.h).
#include "unit_areas.h"

#include "sys/area_holders.h"

namespace arealink {

void UnitAreas::Close() {
  sys::CloseSharedArea(com_);
  sys::CloseSharedArea(pgr_);
  com_ = pgr_ = nullptr;
}

UnitPresence UnitAreas::Read(ComArea* com, PgrArea* pgr) {
  if (!com_)
    com_ = forRequests_ ? sys::OpenSharedArea(kComAreaName, kComAreaBytes)
                        : sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
  if (!pgr_) pgr_ = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
  ComArea readCom;
  if (!com_ || !sys::ReadSharedArea(com_, 0, &readCom, sizeof readCom)) {
    Close();
    return UnitPresence::kNone;
  }
  // Only this publisher holds the area: the unit is gone without its final record.
  if (sys::CountAreaHolders(kComAreaName) == 1) {
    Close();
    return UnitPresence::kNone;
  }
  // A program table that cannot be read now keeps what was read before.
  PgrArea readPgr;
  if (pgr_ && sys::ReadSharedArea(pgr_, 0, &readPgr, sizeof readPgr)) {
    *pgr = readPgr;
  } else {
    sys::CloseSharedArea(pgr_);
    pgr_ = nullptr;
  }
  *com = readCom;
  return readCom.modelCode != 0 ? UnitPresence::kRunning : UnitPresence::kOff;
}

}  // namespace arealink
