// Encoding and checking the areas' envelopes (link/envelope.h).
#include "link/envelope.h"

#include <array>
#include <cstring>

#include "wire/shared_areas.h"

namespace arealink {
namespace {

// The first four bytes of every message.
constexpr uint8_t kMagic[4] = {'T', 'V', 'L', 'K'};
// The 32 header bytes before the checksum are followed by its four bytes.
constexpr size_t kChecksumOffset = 32;

// Little-endian whatever the host. The caller guarantees offset + sizeof(T) lies inside out.
template <typename T>
void Put(std::vector<uint8_t>& out, size_t offset, T value) {
  for (size_t i = 0; i < sizeof(T); ++i) out[offset + i] = uint8_t(uint64_t(value) >> (8 * i));
}

// Requires in to hold offset + sizeof(T) bytes; DecodeEnvelope checks the length before any Get.
template <typename T>
T Get(std::span<const uint8_t> in, size_t offset) {
  uint64_t value = 0;
  for (size_t i = 0; i < sizeof(T); ++i) value |= uint64_t(in[offset + i]) << (8 * i);
  return T(value);
}

// Reflected CRC-32 table built at compile time; entry n is n run through eight shift-and-xor
// steps.
constexpr std::array<uint32_t, 256> MakeCrcTable() {
  std::array<uint32_t, 256> table{};
  for (uint32_t n = 0; n < 256; ++n) {
    uint32_t c = n;
    for (int k = 0; k < 8; ++k) c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
    table[n] = c;
  }
  return table;
}

constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();

// The CRC of a message with its checksum field read as zero.
uint32_t MessageCrc(std::span<const uint8_t> message) {
  // Chains three pieces (bytes before the field, four zeros, the rest), which equals the CRC of
  // the message with the field zeroed, without copying it.
  static constexpr uint8_t kZero[4] = {0, 0, 0, 0};
  uint32_t crc = Crc32(message.first(kChecksumOffset));
  crc = Crc32(kZero, crc);
  return Crc32(message.subspan(kChecksumOffset + 4), crc);
}

}  // namespace

size_t AreaBytes(AreaKind kind) { return kind == AreaKind::kCom ? kComAreaBytes : kPgrAreaBytes; }

const char* AreaKindName(AreaKind kind) { return kind == AreaKind::kCom ? "com" : "pgr"; }

// The inversions on entry and exit let a previous result be passed back in to continue the same
// CRC; the default 0 starts a new one.
uint32_t Crc32(std::span<const uint8_t> bytes, uint32_t crc) {
  crc = ~crc;
  for (uint8_t b : bytes) crc = kCrcTable[(crc ^ b) & 0xFF] ^ (crc >> 8);
  return ~crc;
}

std::vector<uint8_t> EncodeEnvelope(const EnvelopeHeader& header, std::span<const uint8_t> bytes) {
  // Value-initialized, so flags and the checksum field start at zero.
  std::vector<uint8_t> out(kEnvelopeHeaderBytes + bytes.size());
  std::memcpy(out.data(), kMagic, sizeof kMagic);
  Put<uint16_t>(out, 4, kEnvelopeVersion);
  out[6] = uint8_t(header.kind);
  out[7] = 0;
  Put<uint32_t>(out, 8, uint32_t(bytes.size()));
  Put<uint64_t>(out, 12, header.session);
  Put<uint64_t>(out, 20, header.sequence);
  Put<uint32_t>(out, 28, header.readAtMs);
  if (!bytes.empty()) std::memcpy(out.data() + kEnvelopeHeaderBytes, bytes.data(), bytes.size());
  // Written last, after every other byte is in place.
  Put<uint32_t>(out, kChecksumOffset, MessageCrc(out));
  return out;
}

const char* EnvelopeFaultText(EnvelopeFault fault) {
  switch (fault) {
    case EnvelopeFault::kOk:
      return "ok";
    case EnvelopeFault::kTooShort:
      return "shorter than an envelope header";
    case EnvelopeFault::kBadMagic:
      return "not an envelope (wrong magic)";
    case EnvelopeFault::kWrongVersion:
      return "an envelope format this program does not know";
    case EnvelopeFault::kWrongArea:
      return "another area's envelope on this topic";
    case EnvelopeFault::kWrongSize:
      return "the size does not match the area";
    case EnvelopeFault::kBadChecksum:
      return "wrong checksum";
  }
  return "unknown fault";
}

// Length is checked before any field is read, identity fields before size, and the checksum last,
// over a message of the exact length. The returned bytes point into message.
DecodedEnvelope DecodeEnvelope(std::span<const uint8_t> message, AreaKind expected) {
  DecodedEnvelope d;
  auto refuse = [&d](EnvelopeFault fault) {
    d.fault = fault;
    return d;
  };
  if (message.size() < kEnvelopeHeaderBytes) return refuse(EnvelopeFault::kTooShort);
  if (std::memcmp(message.data(), kMagic, sizeof kMagic) != 0)
    return refuse(EnvelopeFault::kBadMagic);
  // A nonzero flags byte is treated as an unknown version.
  if (Get<uint16_t>(message, 4) != kEnvelopeVersion || message[7] != 0)
    return refuse(EnvelopeFault::kWrongVersion);
  if (message[6] != uint8_t(expected)) return refuse(EnvelopeFault::kWrongArea);
  size_t size = AreaBytes(expected);
  // Both the size field and the real length must match the area: a COM message is 36 + 118 = 154
  // bytes.
  if (Get<uint32_t>(message, 8) != size || message.size() != kEnvelopeHeaderBytes + size)
    return refuse(EnvelopeFault::kWrongSize);
  if (Get<uint32_t>(message, kChecksumOffset) != MessageCrc(message))
    return refuse(EnvelopeFault::kBadChecksum);
  d.header.kind = expected;
  d.header.session = Get<uint64_t>(message, 12);
  d.header.sequence = Get<uint64_t>(message, 20);
  d.header.readAtMs = Get<uint32_t>(message, 28);
  d.bytes = message.subspan(kEnvelopeHeaderBytes);
  return d;
}

// Another session is always new, even with a lower sequence, so a restarted publisher is taken.
// Within a session, higher is new, equal is duplicate and lower is stale.
SequenceVerdict SequenceGate::Check(const EnvelopeHeader& header) const {
  if (!started_ || header.session != session_) return SequenceVerdict::kNew;
  if (header.sequence > sequence_) return SequenceVerdict::kNew;
  if (header.sequence == sequence_) return SequenceVerdict::kDuplicate;
  return SequenceVerdict::kStale;
}

// Records unconditionally; AreaMirror calls it only after using an envelope judged kNew.
void SequenceGate::Take(const EnvelopeHeader& header) {
  started_ = true;
  session_ = header.session;
  sequence_ = header.sequence;
}

}  // namespace arealink
