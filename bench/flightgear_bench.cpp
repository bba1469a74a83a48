// The FlightGear bridge's share of each line: reading one line from fgfs and
// writing it into the simulator variables, against the 1/18 s between the lines
// FlightGear sends; and writing one command line.
#include <benchmark/benchmark.h>

#include "conversions.h"
#include "packets.h"
#include "sim_state.h"

namespace {

using namespace host::flightgear;

// A line recorded from fgfs flying the c172p.
constexpr const char* kLine =
    "3.267,0,63.98502223,-22.65155271,3016.8,98.872,-9.737,82.49,86.40,9.51,8.82,6.968,-13.146,"
    "1200,94.09,91.28,0,0.00,0,0\n";

void BM_ParseLine(benchmark::State& state) {
  const AircraftMapping& c172p = *FindAircraft("c172p");
  Sample sample;
  for (auto _ : state) {
    benchmark::DoNotOptimize(ParseSample(kLine, c172p, &sample));
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ParseLine);

void BM_ParseAndApplyLine(benchmark::State& state) {
  const AircraftMapping& c172p = *FindAircraft("c172p");
  host::SimState sim;
  Sample sample;
  for (auto _ : state) {
    ParseSample(kLine, c172p, &sample);
    ApplySample(sample, sim);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(BM_ParseAndApplyLine);

void BM_FormatCommand(benchmark::State& state) {
  const AircraftMapping& c172p = *FindAircraft("c172p");
  Command command;
  command.headingLock = "1";
  command.headingBug = 123.0;
  command.transponder = 7000;
  for (auto _ : state) benchmark::DoNotOptimize(FormatCommand(command, c172p));
}
BENCHMARK(BM_FormatCommand);

}  // namespace

BENCHMARK_MAIN();
