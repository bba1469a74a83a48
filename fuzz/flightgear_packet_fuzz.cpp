// Feeds arbitrary bytes to the FlightGear line reader for every aircraft mapping.
// A line it takes must come back the same through the writer and the reader.
#include <cstdint>
#include <cstdlib>
#include <string_view>

#include "packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::flightgear;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  for (const AircraftMapping& aircraft : AircraftMappings()) {
    Sample sample;
    if (ParseSample(line, aircraft, &sample) != Verdict::kGood) continue;
    Sample again;
    if (ParseSample(FormatSample(sample, aircraft), aircraft, &again) != Verdict::kGood) abort();
    if (again.engaged != sample.engaged || again.headingHold != sample.headingHold) abort();
  }
  return 0;
}
