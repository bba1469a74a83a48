// Benchmarks of the plan library: a 99-leg plan written and read in each format,
// and a 50 MB GPX route of a million points, which is refused with its count while
// memory stays bounded (run under /usr/bin/time -v to see the peak RSS; the file is
// written once into a temporary folder, point by point).
#include <benchmark/benchmark.h>

#include <cstdio>
#include <fstream>
#include <string>

#include "plan/plan.h"
#include "tests/support/temp_folder.h"
#include "wire/program_file.h"

namespace {

// Coordinates go through ParseGeoCoord from text, so the legs hold what the parser makes; for i =
// 5 the lines are "N 5* 5.05m" and "W 5* 35.15m", and the modulos keep the degrees below 89 and
// 179.
plan::Plan NinetyNineLegs() {
  plan::Plan result;
  for (int i = 0; i < kMaxLegs; ++i) {
    char line[64];
    ProgramLeg leg{};
    std::snprintf(leg.ident, sizeof leg.ident, "WP%03d", i);
    std::snprintf(leg.name, sizeof leg.name, "WAYPOINT NUMBER %03d", i);
    std::snprintf(line, sizeof line, "N %d* %d.%02dm", i % 89, i % 60, i % 100);
    ParseGeoCoord(&leg.latitude, line, 0, kStatusOk);
    std::snprintf(line, sizeof line, "W %d* %d.%02dm", i % 179, (i * 7) % 60, (i * 3) % 100);
    ParseGeoCoord(&leg.longitude, line, 1, kStatusOk);
    result.legs.push_back(leg);
  }
  return result;
}

// DenseRange(0, 5) below indexes this array, so its six entries and their order decide which
// format each run measures.
const plan::Format kFormats[] = {plan::Format::kProgram,    plan::Format::kGpx,
                                 plan::Format::kFlightGear, plan::Format::kLittleNavmap,
                                 plan::Format::kXPlaneFms,  plan::Format::kGarminFpl};

void BM_Write99(benchmark::State& state) {
  plan::Format format = kFormats[state.range(0)];
  plan::Plan legs = NinetyNineLegs();
  std::string bytes;
  for (auto _ : state) {
    plan::Outcome outcome = plan::WritePlanBytes(legs, format, &bytes);
    if (!outcome.ok) state.SkipWithError(outcome.error.c_str());
    benchmark::DoNotOptimize(bytes.data());
  }
  state.SetLabel(plan::FormatName(format));
  // The size is that of the last write, since every iteration writes the same plan.
  state.counters["bytes"] = double(bytes.size());
}

void BM_Read99(benchmark::State& state) {
  plan::Format format = kFormats[state.range(0)];
  std::string bytes;
  // The bytes are made once outside the loop, so only reading is timed.
  plan::WritePlanBytes(NinetyNineLegs(), format, &bytes);
  for (auto _ : state) {
    plan::Plan result;
    plan::Outcome outcome = plan::ReadPlanBytes(bytes, "bench", format, {}, &result);
    // A read that succeeds with other than kMaxLegs legs is skipped as well, with whatever error
    // text the outcome holds.
    if (!outcome.ok || result.legs.size() != size_t(kMaxLegs))
      state.SkipWithError(outcome.error.c_str());
    benchmark::DoNotOptimize(result.legs.data());
  }
  state.SetLabel(plan::FormatName(format));
}

BENCHMARK(BM_Write99)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_Read99)->DenseRange(0, 5)->Unit(benchmark::kMicrosecond);

// A GPX route of a million points, about 50 MB.
const std::string& HugeGpx() {
  // Both statics are set up once per process, so the million-point file is written on the first
  // call and shared by every later run.
  static const testsupport::TempFolder folder("tervane-plan-bench");
  static const std::string path = [] {
    std::string file = folder.string() + "/huge.gpx";
    std::ofstream out(file, std::ios::binary);
    out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<gpx xmlns=\"http://www.topografix.com/GPX/1/1\" version=\"1.1\" creator=\"bench\">\n"
           "<rte><name>huge</name>\n";
    char line[128];
    for (int i = 0; i < 1'000'000; ++i) {
      // Latitude cycles from -42.5 to 42.45 and longitude from -175 to 174.9; for i = 1701 that
      // gives lat -42.45 and lon -4.9.
      int length =
          std::snprintf(line, sizeof line, "  <rtept lat=\"%.5f\" lon=\"%.5f\"> </rtept>\n",
                        (i % 1700) / 20.0 - 42.5, (i % 3500) / 10.0 - 175.0);
      out.write(line, length);
    }
    out << "</rte>\n</gpx>\n";
    return file;
  }();
  return path;
}

void BM_HugeGpxRefused(benchmark::State& state) {
  const std::string& path = HugeGpx();
  std::string error;
  for (auto _ : state) {
    plan::Plan result;
    plan::Outcome outcome = plan::ReadPlanFile(path, plan::Format::kGpx, {}, &result);
    // Here success is the failure: the reader must refuse the route.
    if (outcome.ok) state.SkipWithError("a million points were taken");
    error = outcome.error;
  }
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  state.counters["file_MB"] = double(in.tellg()) / 1e6;
  // The label keeps the error text after its first ": ".
  state.SetLabel(error.substr(error.find(": ") + 2));
}

// Three fixed iterations, as each one reads the whole 50 MB file.
BENCHMARK(BM_HugeGpxRefused)->Unit(benchmark::kMillisecond)->Iterations(3);

}  // namespace

BENCHMARK_MAIN();
