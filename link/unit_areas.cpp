// Reading a unit's areas for the publisher (unit_areas.h).
#include "unit_areas.h"

#include "sys/area_holders.h"

namespace arealink {

void UnitAreas::Close() {
  sys::CloseSharedArea(com_);
  sys::CloseSharedArea(pgr_);
  com_ = pgr_ = nullptr;
}

UnitPresence UnitAreas::ReadCom(ComArea* com) {
  bool opened = false;
  if (!com_) {
    com_ = forRequests_ ? sys::OpenSharedArea(kComAreaName, kComAreaBytes)
                        : sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
    opened = com_ != nullptr;
  }
  ComArea readCom;
  if (!com_ || !sys::ReadSharedArea(com_, 0, &readCom, sizeof readCom)) {
    Close();
    return UnitPresence::kNone;
  }
  // Only this publisher holds the area: the unit is gone without its final record.
  auto now = std::chrono::steady_clock::now();
  if (opened || now - holdersCheckedAt_ >= std::chrono::seconds(1)) {
    holdersCheckedAt_ = now;
    if (sys::CountAreaHolders(kComAreaName) == 1) {
      Close();
      return UnitPresence::kNone;
    }
  }
  *com = readCom;
  return readCom.modelCode != 0 ? UnitPresence::kRunning : UnitPresence::kOff;
}

bool UnitAreas::ReadPgr(PgrArea* pgr) {
  if (!pgr_) pgr_ = sys::OpenSharedAreaForReading(kPgrAreaName, kPgrAreaBytes);
  PgrArea readPgr;
  if (pgr_ && sys::ReadSharedArea(pgr_, 0, &readPgr, sizeof readPgr)) {
    *pgr = readPgr;
    return true;
  }
  sys::CloseSharedArea(pgr_);  // missing or damaged: opened again at the next read
  pgr_ = nullptr;
  return false;
}

}  // namespace arealink
