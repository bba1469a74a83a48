// Feeds arbitrary bytes to one plan reader (chosen at build time) and checks that a
// read either refuses with a message naming the file or gives at most 99 legs whose
// coordinates are in range, and that such a plan is written back and read again to
// the same number of legs.
#include <cstdint>
#include <cstdlib>
#include <string>

#include "plan/plan.h"

static void Require(bool condition) {
  if (!condition) std::abort();
}

#if defined(PLAN_READER_GPX)
constexpr plan::Format kFormat = plan::Format::kGpx;
#elif defined(PLAN_READER_FLIGHTGEAR)
constexpr plan::Format kFormat = plan::Format::kFlightGear;
#elif defined(PLAN_READER_LITTLE_NAVMAP)
constexpr plan::Format kFormat = plan::Format::kLittleNavmap;
#elif defined(PLAN_READER_XPLANE_FMS)
constexpr plan::Format kFormat = plan::Format::kXPlaneFms;
#elif defined(PLAN_READER_GARMIN_FPL)
constexpr plan::Format kFormat = plan::Format::kGarminFpl;
#elif defined(PLAN_READER_ROUTE_STRING)
constexpr plan::Format kFormat = plan::Format::kRouteString;
#endif

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::string_view bytes(reinterpret_cast<const char*>(data), size);
  plan::ReadOptions options;
  // Route strings resolve against a folder that does not exist: every ident is unknown.
  options.databaseFolder = "/nonexistent-tervane-fuzz";
  plan::Plan result;
  plan::Outcome outcome = plan::ReadPlanBytes(bytes, "fuzz", kFormat, options, &result);
  if (!outcome.ok) {
    Require(outcome.error.rfind("fuzz: ", 0) == 0);
    Require(result.legs.empty());
    return 0;
  }
  Require(!result.legs.empty() && result.legs.size() <= size_t(kMaxLegs));
  for (const ProgramLeg& leg : result.legs) {
    Require(leg.ident[sizeof leg.ident - 1] == '\0' && leg.name[sizeof leg.name - 1] == '\0');
    Require(leg.latitude.hemisphere == 'N' || leg.latitude.hemisphere == 'S');
    Require(leg.longitude.hemisphere == 'E' || leg.longitude.hemisphere == 'W');
    Require(leg.latitude.degrees >= 0 && leg.latitude.degrees <= 90);
    Require(leg.longitude.degrees >= 0 && leg.longitude.degrees <= 180);
  }
  if (kFormat == plan::Format::kRouteString) return 0;
  std::string written;
  plan::Outcome write = plan::WritePlanBytes(result, kFormat, &written);
  Require(write.ok);
  plan::Plan again;
  plan::Outcome reread = plan::ReadPlanBytes(written, "again", kFormat, options, &again);
  Require(reread.ok && again.legs.size() == result.legs.size());
  return 0;
}
