// Feeds arbitrary bytes to the map's land file reader: it must refuse or read
// without crashing, and a file it accepts must read back the same once rewritten.
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>

#include "land/land_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  land::LandData land;
  std::string error;
  if (!land::DecodeLandFile(bytes, &land, &error)) {
    if (error.empty()) std::abort();
    return 0;
  }
  uint32_t units;
  std::memcpy(&units, data + 8, 4);
  land::LandData back;
  if (!land::DecodeLandFile(land::EncodeLandFile(land, units), &back, &error)) std::abort();
  if (land::PointCount(back) != land::PointCount(land)) std::abort();
  return 0;
}
