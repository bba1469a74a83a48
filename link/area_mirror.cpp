// A remote unit's areas in local shared memory (area_mirror.h).
#include "area_mirror.h"

#include <algorithm>
#include <cstring>

#include "link/station_topics.h"

namespace arealink {
namespace {

// Requests picked up beyond this many before CollectRequests runs are dropped.
constexpr size_t kMaxPendingRequests = 64;

// Exact byte equality with the text, with no trimming or case folding.
bool Is(std::span<const uint8_t> payload, std::string_view text) {
  return payload.size() == text.size() &&
         std::equal(payload.begin(), payload.end(), text.begin(),
                    [](uint8_t a, char b) { return a == uint8_t(b); });
}

}  // namespace

AreaMirror::AreaMirror(std::string station, bool forwardRequests, RefusalLog& refusals)
    : station_(std::move(station)), forwardRequests_(forwardRequests), refusals_(refusals) {}

AreaMirror::~AreaMirror() { Close(); }

// Refuses before creating anything if either name exists. The existed flags returned by creation
// catch a unit that appears between the check and the create.
bool AreaMirror::Open(std::string* why) {
  for (const char* name : {kComAreaName, kPgrAreaName}) {
    if (sys::SharedAreaExists(name)) {
      *why = std::string(name) +
             " is already held on this machine (a unit, or another mirror, runs here); a mirror "
             "recreates a remote unit's areas and runs only where no local unit does";
      return false;
    }
  }
  bool comExisted = false, pgrExisted = false;
  com_ = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity(), &comExisted);
  pgr_ = sys::CreateSharedArea(kPgrAreaName, sys::AllocationGranularity(), &pgrExisted);
  if (!com_ || !pgr_ || comExisted || pgrExisted) {
    *why = comExisted || pgrExisted ? "a unit created the areas at the same moment"
                                    : "cannot create the shared areas (see the message above)";
    // Both areas are released and both pointers cleared, so a later Close writes nothing.
    sys::CloseSharedArea(com_);
    sys::CloseSharedArea(pgr_);
    com_ = pgr_ = nullptr;
    return false;
  }
  return true;
}

// Reads the area back rather than using received_, so the final record keeps whatever is there,
// peer-written words included, with only the model code zeroed.
void AreaMirror::Close() {
  if (com_) {
    ComArea final{};
    if (sys::ReadSharedArea(com_, 0, &final, sizeof final)) {
      final.modelCode = 0;
      sys::WriteSharedArea(com_, 0, &final, sizeof final);
    }
  }
  sys::CloseSharedArea(com_);
  sys::CloseSharedArea(pgr_);
  com_ = pgr_ = nullptr;
}

void AreaMirror::Take(std::string_view topic, std::span<const uint8_t> payload) {
  // Topics of other stations give no value and are ignored.
  auto what = ParseStationTopic(topic, station_);
  if (!what) return;
  switch (*what) {
    case StationTopic::kCom:
      TakeEnvelope(AreaKind::kCom, payload);
      break;
    case StationTopic::kPgr:
      TakeEnvelope(AreaKind::kPgr, payload);
      break;
    case StationTopic::kOnline:
      // Only those two exact payloads change online_. COM is rewritten only once a record exists,
      // so a state message that arrives first writes no all-zero record.
      if (Is(payload, kOnlinePayload) || Is(payload, kOfflinePayload)) {
        online_ = Is(payload, kOnlinePayload);
        if (haveCom_) WriteCom();
      } else {
        refusals_.Refuse("online: neither \"online\" nor \"offline\"");
      }
      break;
    default:
      break;
  }
}

// Order: check the envelope, ask the gate, write, and only then gate.Take. A failed PGR write
// therefore leaves the gate unmoved, and the same envelope is still kNew if sent again.
void AreaMirror::TakeEnvelope(AreaKind kind, std::span<const uint8_t> payload) {
  std::string name = AreaKindName(kind);
  DecodedEnvelope envelope = DecodeEnvelope(payload, kind);
  if (envelope.fault != EnvelopeFault::kOk) {
    refusals_.Refuse(name + ": " + EnvelopeFaultText(envelope.fault),
                     std::to_string(payload.size()) + " bytes");
    return;
  }
  SequenceGate& gate = kind == AreaKind::kCom ? comGate_ : pgrGate_;
  switch (gate.Check(envelope.header)) {
    case SequenceVerdict::kDuplicate:
      return;  // a retained message sent again after a reconnect
    case SequenceVerdict::kStale:
      refusals_.Refuse(name + ": older than the last one taken");
      return;
    case SequenceVerdict::kNew:
      break;
  }
  // With the areas not open, nothing is written and the gate is not advanced.
  if (!com_ || !pgr_) return;
  if (kind == AreaKind::kPgr) {
    if (!sys::WriteSharedArea(pgr_, 0, envelope.bytes.data(), envelope.bytes.size())) return;
  } else {
    // The byte count is the one DecodeEnvelope checked against AreaBytes(kCom).
    std::memcpy(&received_, envelope.bytes.data(), sizeof received_);
    haveCom_ = true;
    WriteCom();
  }
  gate.Take(envelope.header);
  ++written_;
}

// received_ stays unmodified and offline is applied only to the written copy, so returning online
// restores the station's model code.
void AreaMirror::WriteCom() {
  if (!com_) return;
  // A request a peer wrote since the last look would be overwritten: pick it up first.
  PickUpRequests();
  ComArea record = received_;
  if (!online_) record.modelCode = 0;
  // writtenCom_ changes only on a successful write; it is the baseline RequestsLeftIn compares
  // against.
  if (sys::WriteSharedArea(com_, 0, &record, sizeof record)) writtenCom_ = record;
}

// Compares the area's current contents with what the mirror last wrote; the differences are
// requests peers left.
void AreaMirror::PickUpRequests() {
  if (!forwardRequests_ || !com_) return;
  ComArea local;
  if (!sys::ReadSharedArea(com_, 0, &local, sizeof local)) return;
  std::vector<UnitRequest> found = RequestsLeftIn(local, writtenCom_);
  if (found.empty()) return;
  for (const UnitRequest& request : found)
    if (pending_.size() < kMaxPendingRequests) pending_.push_back(request);
  // Taken, as the unit takes them: the words go back to 0, the power word stays.
  int32_t zero = 0;
  // Each set word is cleared with its own write at that field's offset, leaving the rest of the
  // record untouched.
  if (local.reloadRequest != 0)
    sys::WriteSharedArea(com_, TERVANE_COM_AT(reloadRequest), &zero, sizeof zero);
  if (local.legRequest != 0)
    sys::WriteSharedArea(com_, TERVANE_COM_AT(legRequest), &zero, sizeof zero);
  // Copying the power word into the baseline stops the next look from picking it up again, while
  // it stays in the area.
  writtenCom_.powerFailRequest = local.powerFailRequest;
}

// Picks up first, so requests written since the last COM write are included. The swap leaves
// pending_ empty.
std::vector<UnitRequest> AreaMirror::CollectRequests() {
  PickUpRequests();
  std::vector<UnitRequest> taken;
  taken.swap(pending_);
  return taken;
}

}  // namespace arealink
