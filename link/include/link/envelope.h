// The envelope that carries one shared area's exact bytes over MQTT: a fixed
// 36-byte header, then the area's bytes. The header says what the bytes are (a
// magic, the format version, which area, its size), where they stand in the
// publisher's stream (a session chosen at random when the publisher starts and a
// sequence number that grows within it), when they were read (for latency
// figures), and a CRC-32 over header and bytes, so that a mirror writes into its
// area only what the publisher read, whole.
//
//   offset  size  field
//        0     4  magic "TVLK"
//        4     2  format version (kEnvelopeVersion), little-endian like every field
//        6     1  area: 1 COM_AREA, 2 PGR_AREA
//        7     1  flags, 0 (a reader refuses others: they would mean a newer format)
//        8     4  area size in bytes: 118 for COM_AREA, 6831 for PGR_AREA
//       12     8  session
//       20     8  sequence
//       28     4  read at: milliseconds since the epoch, modulo 2^32
//       32     4  CRC-32 (IEEE) of the whole message with these four bytes as zero
//       36     n  the area's bytes (n = area size)
#pragma once

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace arealink {

constexpr uint16_t kEnvelopeVersion = 1;
constexpr size_t kEnvelopeHeaderBytes = 36;

enum class AreaKind : uint8_t { kCom = 1, kPgr = 2 };

// The area's size on the wire: the used bytes of the record, not the mapping.
size_t AreaBytes(AreaKind kind);
const char* AreaKindName(AreaKind kind);  // "com", "pgr"

struct EnvelopeHeader {
  AreaKind kind = AreaKind::kCom;
  uint64_t session = 0;
  uint64_t sequence = 0;
  uint32_t readAtMs = 0;
};

// The whole message for `bytes`, which must hold AreaBytes(header.kind) bytes.
std::vector<uint8_t> EncodeEnvelope(const EnvelopeHeader& header, std::span<const uint8_t> bytes);

// Why a message was refused; kOk for one that may be used.
enum class EnvelopeFault {
  kOk,
  kTooShort,      // shorter than a header
  kBadMagic,      // not an envelope at all
  kWrongVersion,  // a format this reader does not know
  kWrongArea,     // another area's envelope (or an unknown area) on this topic
  kWrongSize,     // the size field or the message length disagrees with the area
  kBadChecksum,   // damaged on the way
};
const char* EnvelopeFaultText(EnvelopeFault fault);

struct DecodedEnvelope {
  EnvelopeFault fault = EnvelopeFault::kOk;
  EnvelopeHeader header;
  std::span<const uint8_t> bytes;  // inside the message given; valid while it is
};

// Checks every field before anything is taken from the message; `expected` is the
// area the topic carries.
DecodedEnvelope DecodeEnvelope(std::span<const uint8_t> message, AreaKind expected);

// Where an envelope stands against the last one taken from the same stream.
enum class SequenceVerdict {
  kNew,        // take it: next in this session, or the first of a new session
  kDuplicate,  // the one already taken (a retained message sent again on reconnect)
  kStale,      // older than what was taken in this session: refuse it
};

// One stream's position: the session and sequence last taken.
class SequenceGate {
 public:
  SequenceVerdict Check(const EnvelopeHeader& header) const;
  void Take(const EnvelopeHeader& header);
  bool Started() const { return started_; }

 private:
  bool started_ = false;
  uint64_t session_ = 0, sequence_ = 0;
};

// CRC-32 as zlib and Ethernet compute it (reflected, polynomial 0xEDB88320).
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc = 0);

}  // namespace arealink
