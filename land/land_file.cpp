// The land file's writer and strict reader (land_file.h).
#include "land/land_file.h"

#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

namespace land {
namespace {

// The header is the 8-byte magic followed by five 32-bit counts (units, polygons, rings, lines,
// points), so 8 + 20 = 28 bytes.
constexpr size_t kHeaderBytes = 8 + 4 * 5;

// Writes the value little-endian, lowest byte first, which is the order Reader::U32 reassembles.
void PutU32(std::string* out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out->push_back(char((v >> (8 * i)) & 0xFF));
}

void PutNumber(std::string* out, int64_t value) {
  // Zigzag maps signed to unsigned so that small magnitudes stay small: 0→0, -1→1, 1→2, -2→3. The
  // -(value + 1) form never negates INT64_MIN. For example, -3 becomes (2 << 1) | 1 = 5.
  uint64_t zigzag = value < 0 ? (uint64_t(-(value + 1)) << 1) | 1 : uint64_t(value) << 1;
  // Base-128 varint, low seven bits first, with the high bit set on every byte but the last; zero
  // still takes one byte. For example, 300 zigzags to 600, which is written as 0xD8 then 0x04.
  do {
    uint8_t byte = zigzag & 0x7F;
    zigzag >>= 7;
    if (zigzag) byte |= 0x80;
    out->push_back(char(byte));
  } while (zigzag);
}

// llround rounds halves away from zero: 12.3456789° at 1,000,000 units gives 12345679.
int64_t ToUnits(double degrees, uint32_t units) { return std::llround(degrees * units); }

// Each point is stored as its difference from the previous point, and every call starts again from
// 0,0. ReadPoints must therefore also restart at 0,0 for each ring and line. At 1000 units, (10.0,
// 5.0) then (10.001, 5.0) is written as 10000, 5000 then 1, 0.
void PutPoints(std::string* out, const std::vector<GeoPoint>& points, uint32_t units) {
  int64_t lastLon = 0, lastLat = 0;
  for (const GeoPoint& p : points) {
    int64_t lon = ToUnits(p.lon, units), lat = ToUnits(p.lat, units);
    PutNumber(out, lon - lastLon);
    PutNumber(out, lat - lastLat);
    lastLon = lon;
    lastLat = lat;
  }
}

// Cursor over the file's bytes. Each read checks Left() first and returns false without moving
// when too few bytes remain.
class Reader {
 public:
  explicit Reader(std::string_view bytes) : bytes_(bytes) {}
  size_t Left() const { return bytes_.size() - at_; }
  bool U32(uint32_t* v) {
    if (Left() < 4) return false;
    *v = 0;
    for (int i = 0; i < 4; ++i) *v |= uint32_t(uint8_t(bytes_[at_ + i])) << (8 * i);
    at_ += 4;
    return true;
  }
  bool U8(uint8_t* v) {
    if (Left() < 1) return false;
    *v = uint8_t(bytes_[at_++]);
    return true;
  }
  // One zigzag number of at most 5 bytes (32 bits of payload and a few spare).
  bool Number(int64_t* v) {
    uint64_t zigzag = 0;
    // Shifts 0, 7, 14, 21 and 28 allow at most five bytes; a fifth byte that still has its
    // continuation bit falls through to the failure below.
    for (int shift = 0; shift < 35; shift += 7) {
      if (Left() < 1) return false;
      uint8_t byte = uint8_t(bytes_[at_++]);
      zigzag |= uint64_t(byte & 0x7F) << shift;
      // A clear high bit ends the number. The zigzag is then undone: an odd value becomes
      // negative, so 5 gives -3.
      if (!(byte & 0x80)) {
        *v = (zigzag & 1) ? -int64_t(zigzag >> 1) - 1 : int64_t(zigzag >> 1);
        return true;
      }
    }
    return false;
  }
  bool Skip(size_t n) {
    if (Left() < n) return false;
    at_ += n;
    return true;
  }

 private:
  std::string_view bytes_;
  size_t at_ = 0;
};

bool Fail(std::string* error, const char* why) {
  *error = why;
  return false;
}

// Rebuilds absolute coordinates by summing deltas from 0,0. Each running total is checked against
// ±180° and ±90° in units before conversion, so a point that strays off the globe fails even if
// later deltas would bring it back.
bool ReadPoints(Reader* in, uint32_t count, uint32_t units, std::vector<GeoPoint>* out,
                std::string* error) {
  out->resize(count);
  // Computed in int64 so that 180 × units cannot wrap as it could in uint32 arithmetic.
  const int64_t maxLon = int64_t(180) * units, maxLat = int64_t(90) * units;
  int64_t lon = 0, lat = 0;
  for (uint32_t i = 0; i < count; ++i) {
    int64_t dLon, dLat;
    if (!in->Number(&dLon) || !in->Number(&dLat)) return Fail(error, "coordinates cut short");
    lon += dLon;
    lat += dLat;
    if (lon < -maxLon || lon > maxLon || lat < -maxLat || lat > maxLat)
      return Fail(error, "a point lies outside the globe");
    (*out)[i] = {double(lon) / units, double(lat) / units};
  }
  return true;
}

}  // namespace

// Layout: magic, five counts, then every table (rings per polygon, points per ring, a kind byte
// per line, points per line), then every coordinate. This is the same order DecodeLandFile reads.
// Counts are narrowed to uint32.
std::string EncodeLandFile(const LandData& data, uint32_t units) {
  // Copies exactly eight bytes of the magic, with no terminator.
  std::string out(kLandFileMagic, 8);
  uint32_t rings = 0;
  for (const Polygon& p : data.polygons) rings += uint32_t(p.rings.size());
  PutU32(&out, units);
  PutU32(&out, uint32_t(data.polygons.size()));
  PutU32(&out, rings);
  PutU32(&out, uint32_t(data.lines.size()));
  // The reader demands that this total equal the sum of all ring and line sizes.
  PutU32(&out, uint32_t(PointCount(data)));
  for (const Polygon& p : data.polygons) PutU32(&out, uint32_t(p.rings.size()));
  for (const Polygon& p : data.polygons)
    for (const Ring& r : p.rings) PutU32(&out, uint32_t(r.size()));
  for (const Line& l : data.lines) out.push_back(char(l.kind));
  for (const Line& l : data.lines) PutU32(&out, uint32_t(l.points.size()));
  for (const Polygon& p : data.polygons)
    for (const Ring& r : p.rings) PutPoints(&out, r, units);
  for (const Line& l : data.lines) PutPoints(&out, l.points, units);
  return out;
}

// *out is emptied first, and the result is built in a local and moved in only at the end, so any
// failure leaves *out empty.
bool DecodeLandFile(std::string_view bytes, LandData* out, std::string* error) {
  *out = {};
  // Because at least 28 bytes exist past this point, the header reads below cannot run short.
  if (bytes.size() < kHeaderBytes || std::memcmp(bytes.data(), kLandFileMagic, 8) != 0)
    return Fail(error, "not a land file (no TVLAND01 header)");
  Reader in(bytes);
  in.Skip(8);
  uint32_t units, polygons, rings, lines, points;
  in.U32(&units);
  in.U32(&polygons);
  in.U32(&rings);
  in.U32(&lines);
  in.U32(&points);
  // Zero units would make ReadPoints divide by zero.
  if (units < 1 || units > 10'000'000) return Fail(error, "coordinate units out of range");
  // Every count must fit in what is left before anything is allocated: a table
  // entry takes its bytes, a point at least two.
  uint64_t tables = uint64_t(polygons) * 4 + uint64_t(rings) * 4 + uint64_t(lines) * 5;
  if (tables > in.Left() || uint64_t(points) * 2 > in.Left() - tables)
    return Fail(error, "counts larger than the file can hold");
  // Every polygon needs at least one ring.
  if (rings < polygons) return Fail(error, "fewer rings than polygons");

  std::vector<uint32_t> ringCounts(polygons), ringSizes(rings), lineSizes(lines);
  std::vector<uint8_t> kinds(lines);
  uint64_t ringsNamed = 0, pointsNamed = 0;
  for (uint32_t& n : ringCounts) {
    in.U32(&n);
    if (n < 1) return Fail(error, "a polygon without rings");
    ringsNamed += n;
  }
  // The sum is uint64, so many large counts cannot wrap past the header's value.
  if (ringsNamed != rings) return Fail(error, "the polygons' ring counts do not add up");
  for (uint32_t& n : ringSizes) {
    in.U32(&n);
    if (n < 3) return Fail(error, "a ring of fewer than three points");
    pointsNamed += n;
  }
  for (uint8_t& k : kinds) {
    in.U8(&k);
    // Kinds above kBorder are refused before being cast to LineKind.
    if (k > uint8_t(LineKind::kBorder)) return Fail(error, "a line of unknown kind");
  }
  for (uint32_t& n : lineSizes) {
    in.U32(&n);
    if (n < 2) return Fail(error, "a line of fewer than two points");
    pointsNamed += n;
  }
  if (pointsNamed != points) return Fail(error, "the point counts do not add up");

  LandData data;
  data.polygons.resize(polygons);
  size_t ring = 0;
  for (uint32_t p = 0; p < polygons; ++p) {
    data.polygons[p].rings.resize(ringCounts[p]);
    for (Ring& r : data.polygons[p].rings)
      if (!ReadPoints(&in, ringSizes[ring++], units, &r, error)) return false;
  }
  data.lines.resize(lines);
  for (uint32_t l = 0; l < lines; ++l) {
    data.lines[l].kind = LineKind(kinds[l]);
    if (!ReadPoints(&in, lineSizes[l], units, &data.lines[l].points, error)) return false;
  }
  // Trailing bytes are refused, so an accepted file is exactly as long as its counts say.
  if (in.Left() != 0) return Fail(error, "bytes after the last point");
  *out = std::move(data);
  return true;
}

// The size is checked against kMaxLandFileBytes before the buffer is allocated, and the whole file
// is decoded from memory.
bool LoadLandFile(const std::string& path, LandData* out, std::string* error) {
  std::ifstream file(path, std::ios::binary);
  if (!file) {
    *error = path + ": cannot be opened";
    return false;
  }
  file.seekg(0, std::ios::end);
  // tellg returns -1 on failure, which the size < 0 test catches.
  std::streamoff size = file.tellg();
  if (size < 0 || uint64_t(size) > kMaxLandFileBytes) {
    *error = path + ": not a readable land file of at most 256 MB";
    return false;
  }
  file.seekg(0);
  std::string bytes(size_t(size), '\0');
  if (!file.read(bytes.data(), size)) {
    *error = path + ": cannot be read";
    return false;
  }
  if (!DecodeLandFile(bytes, out, error)) {
    *error = path + ": " + *error;
    return false;
  }
  return true;
}

}  // namespace land
