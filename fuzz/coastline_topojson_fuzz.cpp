// Feeds arbitrary bytes to the TopoJSON reader of tervane-coastline: it must refuse
// or convert without crashing, and what it accepts must survive the cut into cells
// and a trip through the land file.
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

#include "land/land_file.h"
#include "tiling.h"
#include "topojson.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  land::LandData land;
  std::string error;
  if (!land::ReadTopoJson(text, &land, &error)) {
    if (error.empty()) std::abort();  // a refusal always says why
    return 0;
  }
  land::LandData tiled = land::TileLand(land);
  land::LandData back;
  if (!land::DecodeLandFile(land::EncodeLandFile(tiled), &back, &error)) std::abort();
  if (back.polygons.size() != tiled.polygons.size() || back.lines.size() != tiled.lines.size())
    std::abort();
  return 0;
}
