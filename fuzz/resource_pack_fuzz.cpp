// Feeds arbitrary bytes to the host's resource-pack, BMP and hint-list readers,
// which read the art sections of module files.
#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

#include "resources.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  std::map<int32_t, QImage> bitmaps;
  std::string why;
  std::vector<host::AreaHint> hints;
  host::ParseResourcePack(bytes, &bitmaps, &hints, &why);
  host::DecodeBmp8(bytes, &why);
  host::ParseHints(bytes, &hints, &why);
  return 0;
}
