// Feeds arbitrary bytes to the FlightGear line reader for every built-in aircraft
// mapping and an aircraft flown for data only.
// A line it takes must come back the same through the writer and the reader.
#include <cstdint>
#include <cstdlib>
#include <string_view>
#include <vector>

#include "packets.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  using namespace host::flightgear;
  std::string_view line(reinterpret_cast<const char*>(data), size);
  static const std::vector<AircraftMapping> mappings = [] {
    std::vector<AircraftMapping> all = BuiltInMappings();
    all.push_back(MappingFor(all, "ufo"));  // no autopilot: data only
    return all;
  }();
  for (const AircraftMapping& aircraft : mappings) {
    Sample sample;
    if (ParseSample(line, aircraft, &sample) != Verdict::kGood) continue;
    Sample again;
    if (ParseSample(FormatSample(sample, aircraft), aircraft, &again) != Verdict::kGood) abort();
    if (again.engaged != sample.engaged || again.headingHold != sample.headingHold) abort();
    if (again.absent != sample.absent || again.trueSource != sample.trueSource) abort();
  }
  return 0;
}
