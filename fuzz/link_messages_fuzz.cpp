// Every kind of bytes tervane-link takes from the network or from a peer, picked by
// the first byte: an envelope on the COM or PGR topic (one that is taken must carry
// exactly its area's bytes and come back the same when encoded again), a request
// (one that is taken must come back the same), a broker address, and the decoded
// state built from wild area records (it must never throw).
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string_view>

#include "link/broker_address.h"
#include "link/envelope.h"
#include "link/unit_request.h"
#include "link/unit_state_json.h"

using namespace arealink;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size == 0) return 0;
  std::span<const uint8_t> rest(data + 1, size - 1);
  switch (data[0] % 5) {
    case 0:
    case 1: {
      AreaKind kind = data[0] % 5 == 0 ? AreaKind::kCom : AreaKind::kPgr;
      DecodedEnvelope d = DecodeEnvelope(rest, kind);
      if (d.fault != EnvelopeFault::kOk) break;
      if (d.bytes.size() != AreaBytes(kind)) abort();
      std::vector<uint8_t> again = EncodeEnvelope(d.header, d.bytes);
      if (again.size() != rest.size() || std::memcmp(again.data(), rest.data(), rest.size()) != 0)
        abort();
      SequenceGate gate;
      gate.Take(d.header);
      if (gate.Check(d.header) != SequenceVerdict::kDuplicate) abort();
      break;
    }
    case 2: {
      std::string why;
      auto request = DecodeRequest(rest, &why);
      if (!request) break;
      std::string text = EncodeRequest(*request);
      auto again = DecodeRequest(
          std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()),
          &why);
      if (!again || again->kind != request->kind || again->leg != request->leg ||
          again->coupled != request->coupled || again->fail != request->fail)
        abort();
      break;
    }
    case 3: {
      std::string why;
      ParseBrokerAddress(std::string_view(reinterpret_cast<const char*>(rest.data()), rest.size()),
                         &why);
      break;
    }
    case 4: {
      StateInput input;
      input.station = "fuzz";
      input.presence = UnitPresence::kRunning;
      std::memcpy(&input.com, rest.data(), std::min(rest.size(), sizeof input.com));
      PgrArea pgr{};
      if (rest.size() > sizeof input.com)
        std::memcpy(&pgr, rest.data() + sizeof input.com,
                    std::min(rest.size() - sizeof input.com, sizeof pgr));
      input.legs = std::span<const ProgramLeg>(pgr.legs, kMaxLegs);
      input.withLegs = true;
      BuildStateJson(input);
      break;
    }
  }
  return 0;
}
