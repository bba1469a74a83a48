// tervane-link's figures. Per message, in this process: an area's envelope made and
// checked, the decoded state built. Through a real Mosquitto on a free loopback
// port, with the programs as they run (the optimised build's tervane-link):
//  - EndToEnd: a word written into a stand-in unit's COM_AREA until the same bytes
//    are in the mirror's area (the mirror in a shared-memory namespace of its own),
//    one write per repetition; p50 and p99 over the repetitions.
//  - PublisherBesideAUnit: the publisher's CPU (user + system, share of one core)
//    and the bytes per second it sends, beside a V1 unit flying the demo flight in
//    real time (tervane-sim run --real-time), over 30 s.
//  - Fleet: N simulated stations at 1 Hz into the broker, one subscriber to
//    tervane/+/state (tervane-link watch): the broker's CPU, what the subscriber
//    received per second, its p99 latency, and how many states went missing.
// The live ones need root (the mirror's namespace) and Mosquitto; without them they
// say so and skip.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <regex>
#include <thread>

#include "link/envelope.h"
#include "link/mosquitto_broker.h"
#include "link/own_shm.h"
#include "link/unit_state_json.h"
#include "support/child_process.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace {

using namespace arealink;
using Clock = std::chrono::steady_clock;
using testsupport::ChildProcess;

const std::string kSim = TERVANE_SIM_DIR;
const std::string kLink = kSim + "/tervane-link";

void BM_EnvelopeRoundTrip(benchmark::State& state) {
  AreaKind kind = state.range(0) == 0 ? AreaKind::kCom : AreaKind::kPgr;
  std::vector<uint8_t> area(AreaBytes(kind), 0x5A);
  uint64_t sequence = 0;
  for (auto _ : state) {
    std::vector<uint8_t> message = EncodeEnvelope({kind, 1, ++sequence, 0}, area);
    benchmark::DoNotOptimize(DecodeEnvelope(message, kind));
  }
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(area.size()));
}
BENCHMARK(BM_EnvelopeRoundTrip)->Arg(0)->Arg(1)->ArgName("pgr");

void BM_StateJson(benchmark::State& state) {
  PgrArea pgr{};
  for (int i = 0; i < kMaxLegs; ++i) {
    std::snprintf(pgr.legs[i].ident, sizeof pgr.legs[i].ident, "W%03d", i);
    std::snprintf(pgr.legs[i].name, sizeof pgr.legs[i].name, "WAYPOINT %d", i);
    pgr.legs[i].latitude = GeoCoord{'N', 45, 30, 0, 30.0};
    pgr.legs[i].longitude = GeoCoord{'E', 7, 15, 0, 15.0};
  }
  StateInput in;
  in.station = "bench";
  in.presence = UnitPresence::kRunning;
  in.com.aircraftLat = GeoCoord{'N', 47, 27, 20, 27.33};
  in.com.aircraftLon = GeoCoord{'E', 8, 33, 30, 33.5};
  in.com.modelCode = 1;
  in.com.legCount = int32_t(state.range(0));
  in.com.activeLeg = 1;
  in.legs = std::span<const ProgramLeg>(pgr.legs, kMaxLegs);
  in.withLegs = state.range(1) != 0;
  size_t bytes = 0;
  for (auto _ : state) {
    std::string json = BuildStateJson(in);
    bytes = json.size();
    benchmark::DoNotOptimize(json);
  }
  state.counters["bytes"] = double(bytes);
}
BENCHMARK(BM_StateJson)->Args({6, 0})->Args({6, 1})->Args({99, 1})->ArgNames({"legs", "withLegs"});

bool CanRunLive(benchmark::State& state) {
  if (!linktest::CanMakeNamespaces()) {
    state.SkipWithError("needs root for the mirror's shared-memory namespace");
    return false;
  }
  if (linktest::FindProgram("mosquitto", {"/usr/sbin"}).empty()) {
    state.SkipWithError("needs mosquitto");
    return false;
  }
  if (sys::SharedAreaExists(kComAreaName)) {
    state.SkipWithError("a unit holds the areas here: run it under ./tervane bench");
    return false;
  }
  return true;
}

// CPU seconds (user + system) a process has used, from /proc/PID/stat.
double CpuSeconds(pid_t pid) {
  FILE* f = std::fopen(("/proc/" + std::to_string(pid) + "/stat").c_str(), "r");
  if (!f) return 0;
  char buffer[4096];
  size_t n = std::fread(buffer, 1, sizeof buffer - 1, f);
  std::fclose(f);
  buffer[n] = 0;
  const char* after = std::strrchr(buffer, ')');  // the name may hold spaces
  unsigned long utime = 0, stime = 0;
  if (!after || std::sscanf(after + 2, "%*c %*d %*d %*d %*d %*d %*u %*u %*u %*u %*u %lu %lu",
                            &utime, &stime) != 2)
    return 0;
  return double(utime + stime) / double(sysconf(_SC_CLK_TCK));
}

double Percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size())))];
}

void BM_EndToEnd(benchmark::State& state) {
  if (!CanRunLive(state)) return;
  linktest::MosquittoBroker broker;
  sys::SharedArea* com = sys::CreateSharedArea(kComAreaName, sys::AllocationGranularity());
  sys::SharedArea* pgr = sys::CreateSharedArea(kPgrAreaName, sys::AllocationGranularity());
  ComArea record{};
  record.modelCode = 1;
  sys::WriteSharedArea(com, 0, &record, sizeof record);
  ChildProcess publisher({kLink, "publish", "--broker", broker.url(), "--station", "bench"});
  ChildProcess mirror(
      linktest::InOwnShm({kLink, "mirror", "--broker", broker.url(), "--station", "bench"}));
  if (!mirror.WaitForOutput("mirroring station bench", 10)) {
    state.SkipWithError("the mirror did not connect");
  }
  std::string mirrored = "/proc/" + std::to_string(mirror.pid()) + "/root/dev/shm/" + kComAreaName;
  std::vector<double> latencies;
  int32_t counter = 0;
  for (auto _ : state) {
    record.groundSpeed = ++counter;
    auto written = Clock::now();
    sys::WriteSharedArea(com, 0, &record, sizeof record);
    ComArea seen{};
    int fd = -1;
    while (Clock::now() - written < std::chrono::seconds(5)) {
      if (fd < 0) fd = open(mirrored.c_str(), O_RDONLY);
      if (fd >= 0 && pread(fd, &seen, sizeof seen, 0) == ssize_t(sizeof seen) &&
          std::memcmp(&seen, &record, sizeof seen) == 0)
        break;
      std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    if (fd >= 0) close(fd);
    double seconds = std::chrono::duration<double>(Clock::now() - written).count();
    state.SetIterationTime(seconds);
    latencies.push_back(seconds * 1000.0);
    // The next change at a random moment, so that the writes do not fall into step
    // with the publisher's looks at the area.
    std::this_thread::sleep_for(std::chrono::milliseconds(20 + random() % 80));
  }
  state.counters["p50_ms"] = Percentile(latencies, 0.50);
  state.counters["p99_ms"] = Percentile(latencies, 0.99);
  state.counters["max_ms"] = Percentile(latencies, 1.0);
  sys::CloseSharedArea(com);
  sys::CloseSharedArea(pgr);
}
BENCHMARK(BM_EndToEnd)->Iterations(300)->UseManualTime()->Unit(benchmark::kMillisecond);

void BM_PublisherBesideAUnit(benchmark::State& state) {
  if (!CanRunLive(state)) return;
  linktest::MosquittoBroker broker;
  for (auto _ : state) {
    ChildProcess unit({kSim + "/tervane-sim", "run", kSim + "/Scenarios/demo-flight.json",
                       "--real-time", "--quiet", "--sim-dir", kSim, "--snapshots", "/tmp"});
    std::this_thread::sleep_for(std::chrono::seconds(2));
    ChildProcess publisher({kLink, "publish", "--broker", broker.url(), "--station", "bench"});
    publisher.WaitForOutput("publishing station", 10);
    double cpuBefore = CpuSeconds(publisher.pid());
    auto started = Clock::now();
    std::this_thread::sleep_for(std::chrono::seconds(30));
    double cpu = CpuSeconds(publisher.pid()) - cpuBefore;
    double wall = std::chrono::duration<double>(Clock::now() - started).count();
    publisher.Signal(SIGTERM);
    publisher.Wait(10);
    std::smatch m;
    const std::string& out = publisher.output();
    if (std::regex_search(out, m, std::regex(R"(\(([0-9]+) bytes/s\))")))
      state.counters["bytes_per_s"] = std::stod(m[1]);
    state.counters["cpu_percent"] = 100.0 * cpu / wall;
    unit.Signal(SIGTERM);
    unit.Wait(10);
  }
}
BENCHMARK(BM_PublisherBesideAUnit)->Iterations(1)->Unit(benchmark::kSecond);

void BM_Fleet(benchmark::State& state) {
  if (!CanRunLive(state)) return;
  // A subscriber that joins a running fleet is handed every station's retained state
  // at once: the broker must be allowed to queue more than its default 1,000.
  linktest::MosquittoBroker broker({}, {}, "max_queued_messages 100000\n");
  int stations = int(state.range(0));
  const int warmUp = 10, seconds = 60;
  for (auto _ : state) {
    ChildProcess fleet({kLink, "simulate", "--broker", broker.url(), "--stations",
                        std::to_string(stations), "--rate", "1", "--seconds",
                        std::to_string(warmUp + seconds + 5)});
    std::this_thread::sleep_for(std::chrono::seconds(warmUp));  // connected and steady
    double before = CpuSeconds(broker.pid());
    auto started = Clock::now();
    ChildProcess watch(
        {kLink, "watch", "--broker", broker.url(), "--seconds", std::to_string(seconds)});
    watch.Wait(seconds + 30);
    double brokerCpu = CpuSeconds(broker.pid()) - before;
    double wall = std::chrono::duration<double>(Clock::now() - started).count();
    fleet.Wait(60);
    const std::string& out = watch.output();
    std::smatch m;
    if (std::regex_search(
            out, m,
            std::regex(
                R"(received ([0-9]+) states from ([0-9]+) stations in ([0-9.]+) s \(([0-9]+) per second\), ([0-9]+) missing; latency ms: p50 ([0-9.]+), p99 ([0-9.]+))"))) {
      state.counters["states_received"] = std::stod(m[1]);
      state.counters["stations_heard"] = std::stod(m[2]);
      state.counters["received_per_s"] = std::stod(m[4]);
      state.counters["missing"] = std::stod(m[5]);
      state.counters["p50_ms"] = std::stod(m[6]);
      state.counters["p99_ms"] = std::stod(m[7]);
    } else {
      state.SkipWithError(("watch said: " + out).c_str());
    }
    state.counters["broker_cpu_percent"] = 100.0 * brokerCpu / wall;
  }
}
BENCHMARK(BM_Fleet)->Arg(1000)->ArgName("stations")->Iterations(1)->Unit(benchmark::kSecond);

}  // namespace

BENCHMARK_MAIN();
