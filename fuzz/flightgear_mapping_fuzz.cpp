// Feeds arbitrary bytes to the aircraft mapping reader. A mapping it takes must
// make a protocol file and command lines without failing, and name an autopilot.
#include <cstdint>
#include <cstdlib>
#include <stdexcept>
#include <string_view>

#include "mapping_files.h"
#include "packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::flightgear;
  std::string_view text(reinterpret_cast<const char*>(data), size);
  AircraftMapping mapping;
  try {
    mapping = ParseMapping(text, "fuzz.json");
  } catch (const std::runtime_error&) {
    return 0;
  }
  if (!mapping.HasAutopilot() || !ValidAircraftName(mapping.name)) abort();
  std::string xml = ProtocolFile(mapping);
  if (xml.find("<!--") == std::string::npos) abort();
  Command c;
  c.headingLock = mapping.headingMode.empty() ? "1" : mapping.headingMode;
  if (FormatCommand(c, mapping).back() != '\n') abort();
  return 0;
}
