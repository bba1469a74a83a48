// A request for the unit, as it travels on tervane/<station>/request: the few things
// a peer can ask of a unit through COM_AREA (the words IpcProbe writes), as a small
// JSON object so that a page can send one as easily as a mirror:
//
//   {"v":1,"request":"reload"}                       reload the GPS memory file
//   {"v":1,"request":"leg","leg":3,"coupled":1}      make leg 3 (0-based) active and set
//                                                    the heading coupling (0 or 1)
//   {"v":1,"request":"power","fail":1}               fail the unit (1) or restore it (0)
//   {"v":1,"request":"probe"}                        nothing: a page sends it once to learn
//                                                    whether the broker lets it write here
//
// The unit clamps the leg to its program, as it does for IpcProbe. Anything else (a
// longer message, another version, unknown requests, missing or mistyped fields,
// numbers out of range) is refused whole.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace arealink {

constexpr size_t kMaxRequestBytes = 256;

struct UnitRequest {
  enum class Kind { kReload, kLeg, kPower, kProbe } kind = Kind::kReload;
  int32_t leg = 0;      // kLeg: the leg wanted, 0-based
  int32_t coupled = 0;  // kLeg: the coupling wanted, 0 or 1
  int32_t fail = 0;     // kPower: non-zero fails the unit, 0 restores it
};

std::string EncodeRequest(const UnitRequest& request);
// The request, or nothing with `*why` saying what was wrong.
std::optional<UnitRequest> DecodeRequest(std::span<const uint8_t> message, std::string* why);

// The request words a peer left in a mirrored COM_AREA, read against the record
// the mirror last wrote there (`written`): a reload or leg request word that is
// set, and a power-failure word that differs from the one written. In the order
// the unit takes them.
std::vector<UnitRequest> RequestsLeftIn(const ComArea& area, const ComArea& written);

// Writes `request` into a unit's COM_AREA as IpcProbe would: the leg and coupling
// words before the leg request word, so the unit never sees the request without
// them. A probe writes nothing. False when the area could not be written.
bool WriteRequest(sys::SharedArea* comArea, const UnitRequest& request);

}  // namespace arealink
