// A remote unit's two areas recreated in this machine's shared memory, under the
// same names and with the same rules as a unit's, so that IpcProbe, tervane-map and
// any other reader of the areas run here unchanged and see the remote unit.
//
// Only whole, checked envelopes are written, each with one write of the area's
// bytes: one that is damaged, of another version or area, or older than what was
// taken in the publisher's session is refused (counted, said once per kind) and
// nothing is written. When the station goes offline (its last will, or a clean end)
// the mirrored record keeps its last values with model code 0, as a unit that
// unloads leaves it, so every peer shows the unit offline; the mirror's own end
// leaves the same final record.
//
// Requests: a peer drives the mirrored unit as it would a local one, by writing
// request words into COM_AREA. The mirror reads them back (RequestsLeftIn), hands
// them to be sent to the station, and clears the reload and leg words as the unit
// would; a power-failure word stays as written until the unit's own record says
// otherwise.
#pragma once

#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "link/envelope.h"
#include "link/unit_request.h"
#include "refusal_log.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace arealink {

class AreaMirror {
 public:
  // `forwardRequests`: pick up the requests peers leave in COM_AREA (otherwise they
  // stay until the next record from the station overwrites them, as a unit that
  // takes no requests would leave them).
  AreaMirror(std::string station, bool forwardRequests, RefusalLog& refusals);
  ~AreaMirror();
  AreaMirror(const AreaMirror&) = delete;
  AreaMirror& operator=(const AreaMirror&) = delete;

  // Creates both areas. Refused (false, with `why`) where either name is already
  // held: a unit, or another mirror, runs on this machine.
  bool Open(std::string* why);

  // A message of the station's topics, from the broker. Others are ignored.
  void Take(std::string_view topic, std::span<const uint8_t> payload);

  // The requests peers left in the mirrored COM_AREA since the last call.
  std::vector<UnitRequest> CollectRequests();

  // The final record (model code 0), then both areas are let go.
  void Close();

  bool StationOnline() const { return online_; }
  uint64_t Written() const { return written_; }  // envelopes written into the areas

 private:
  void TakeEnvelope(AreaKind kind, std::span<const uint8_t> payload);
  void WriteCom();
  void PickUpRequests();

  std::string station_;
  bool forwardRequests_;
  RefusalLog& refusals_;
  sys::SharedArea* com_ = nullptr;
  sys::SharedArea* pgr_ = nullptr;
  SequenceGate comGate_, pgrGate_;
  bool online_ = false;
  bool haveCom_ = false;
  ComArea received_{};                // the last COM record taken from the station
  ComArea writtenCom_{};              // what the mirror last wrote into its COM_AREA
  std::vector<UnitRequest> pending_;  // picked up, not yet collected (bounded)
  uint64_t written_ = 0;
};

}  // namespace arealink
