// Feeds arbitrary bytes to the fix.dat reader of tervane-dtb: it must refuse or
// convert without crashing, and what it writes must keep the file format.
#include <cstdint>
#include <string>
#include <string_view>

#include "dtb_output_check.h"
#include "fix_dat.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view text(reinterpret_cast<const char*>(data), size);
  dtb::Conversion conversion;
  std::string error;
  bool accepted = dtb::ConvertFixDat(text, "fuzz.dat", &conversion, &error);
  CheckDtbConversion(accepted, conversion, error, "fuzz.dat", dtb::kNavaidFields, 2);
  return 0;
}
