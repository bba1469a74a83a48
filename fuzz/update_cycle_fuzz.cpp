// The engine's update cycle (a V1 unit, against a recording host) fed a COM_AREA
// image: every request word and every value another process could leave there,
// written into the real named area before the first call and again after every
// navigation cycle, with the simulator's variables taken from the input as well.
// After any input the unit's own state must hold: its program within the table and
// its active leg inside the table (a failed reload keeps the leg it had, beyond a
// program of one leg; every use of it is clamped).
//
// The target uses the real area names: it refuses to run while another process
// holds them (a unit flying), and is best run where /dev/shm is private.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/area_publishing.h"
#include "engine/engine.h"
#include "engine/panel_interface.h"
#include "support/recording_services.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

TERVANE_MODULE_EXPORT GaugeImportTable ImportTable;

static void Require(bool condition) {
  if (!condition) std::abort();
}

// Takes bytes from the front of the input; zeros once it has run out.
struct Input {
  const uint8_t* data;
  size_t size;
  void Take(void* out, size_t n) {
    size_t have = n < size ? n : size;
    std::memset(out, 0, n);
    if (have) std::memcpy(out, data, have);
    data += have;
    size -= have;
  }
  uint8_t Byte() {
    uint8_t b;
    Take(&b, 1);
    return b;
  }
};

static sys::SharedArea* comArea;
static sys::SharedArea* pgrArea;

// Once per process (the replay driver of the test build has no initialisation call).
static void Setup() {
  bool existed = false;
  comArea = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity(), &existed);
  if (!comArea || existed) {
    std::fprintf(stderr, "fuzz-update_cycle: %s is in use; run where no unit holds it\n",
                 kComAreaName);
    std::exit(1);
  }
  pgrArea = sys::CreateSharedArea(kPgrAreaName, sys::AllocationGranularity());
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool ready = (Setup(), true);
  (void)ready;
  Input in{data, size};
  // The unit: a program of 1 to 99 legs around 47 N 8 E, the active leg inside it.
  gps = GpsState{};
  for (int i = 0; i < kBindingCount; ++i) gps.bindings[i].token = kBindingTokens[i];
  testsupport::RecordingServices& host = testsupport::ResetRecording();
  ImportTable.services = &host.table;
  gps.legCount = 1 + in.Byte() % kMaxLegs;
  gps.activeLeg = in.Byte() % gps.legCount;
  for (int i = 0; i < gps.legCount; ++i) {
    gps.legs[i].latitude = GeoCoord{'N', 47, i % 60, 0, double(i % 60)};
    gps.legs[i].longitude = GeoCoord{'E', 8, (i * 7) % 60, 0, double((i * 7) % 60)};
  }
  gps.presentLat = GeoCoord{'N', 46, 30, 0, 30.0};
  gps.presentLon = GeoCoord{'E', 7, 45, 0, 45.0};
  gps.headingCoupled = in.Byte() & 1;
  gps.arrivalAction = in.Byte() % 3;
  int calls = 1 + in.Byte() % 72;  // up to four navigation cycles
  for (int i = 0; i < kBindingCount; ++i) {
    double value;
    in.Take(&value, sizeof value);  // any double: NaN, infinities, huge values
    host.variables[kBindingTokens[i]] = value;
  }
  unsigned char image[kComAreaBytes];
  in.Take(image, sizeof image);

  CreateComArea();
  CreatePgrArea();
  std::memcpy(sys::SharedAreaView(comArea), image, sizeof image);
  for (int call = 1; call <= calls; ++call) {
    GaugeUpdate();
    if (call % 18 == 0) std::memcpy(sys::SharedAreaView(comArea), image, sizeof image);
    Require(gps.legCount >= 0 && gps.legCount <= kMaxLegs);
    Require(gps.activeLeg >= 0 && gps.activeLeg < kMaxLegs);
  }
  SendCommandedHeading();
  ReleaseAreas();
  return 0;
}
