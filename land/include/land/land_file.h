// The land file: the moving map's land polygons, coastlines and borders in a
// compact binary form, written by tervane-coastline at build time and read by the
// map. Little-endian:
//
//   magic        8 bytes  "TVLAND01"
//   units        u32      coordinate units per degree (1..10,000,000)
//   polygons     u32      number of polygons
//   rings        u32      number of rings
//   lines        u32      number of lines
//   points       u32      number of points, rings' and lines' together
//   ring counts  u32 x polygons   rings of each polygon (at least 1), in order
//   ring sizes   u32 x rings      points of each ring (at least 3)
//   line kinds   u8 x lines       0 coastline, 1 border
//   line sizes   u32 x lines      points of each line (at least 2)
//   coordinates  the points of every ring, then of every line: longitude and
//                latitude in units, the first point of each ring or line as a
//                value, every later one as the difference to the point before;
//                each number zigzag-encoded (0, -1, 1, -2 ... as 0, 1, 2, 3 ...)
//                and written 7 bits a byte, low bits first, the high bit set on
//                every byte but the last (at most 5 bytes)
//
// The reader is strict: a file of another magic, counts that do not add up or that
// the file is too short to hold, a ring or line below its least size, an unknown
// line kind, a number longer than 5 bytes, a point outside the globe, and bytes
// after the last number are all refused, and nothing is returned.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "land/land_data.h"

namespace land {

constexpr char kLandFileMagic[9] = "TVLAND01";
constexpr uint32_t kLandFileUnits = 100000;       // 1e-5 degree, about a metre
constexpr size_t kMaxLandFileBytes = 256u << 20;  // far above any Natural Earth scale

// The file's bytes for `data`, coordinates rounded to `units` per degree.
std::string EncodeLandFile(const LandData& data, uint32_t units = kLandFileUnits);

// Reads a whole file's bytes; false with `error` set when they are refused.
bool DecodeLandFile(std::string_view bytes, LandData* out, std::string* error);

// Reads the file at `path`; false with `error` set when it is missing, too large
// or refused.
bool LoadLandFile(const std::string& path, LandData* out, std::string* error);

}  // namespace land
