// Running a scenario: the gauges loaded at their places, the aircraft started, the
// timeline's actions carried out at their updates (variables, clicks, shared-area
// words, dialog scripts, snapshots, printed screens), the flight summary fed.
#include <QDir>
#include <algorithm>
#include <chrono>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "dialog_script.h"
#include "flight_summary.h"
#include "host.h"
#include "scenario.h"
#include "sim_state.h"
#include "sys/shared_area.h"
#include "text/printable.h"

namespace host {

// Writes one 32-bit word into a named shared area as another process would.
static void WriteSharedWord(const ScenarioAction& a, const std::string& path) {
  // The area must reach the word's last byte, shmOffset + 4. The error text covers a null handle
  // meaning either a missing area or one too small for that offset.
  sys::SharedArea* area = sys::OpenSharedArea(a.shmArea.c_str(), a.shmOffset + 4);
  if (!area)
    throw ScenarioError(path + ": shm: area " + a.shmArea + " is not there (or too small)");
  bool written = sys::WriteSharedArea(area, a.shmOffset, &a.shmValue, sizeof a.shmValue);
  // The handle is closed before the write result is checked, so the throw below does not leave it
  // open.
  sys::CloseSharedArea(area);
  if (!written)
    throw ScenarioError(path + ": shm: area " + a.shmArea + " was damaged while written");
}

// The snapshot name may contain subdirectories under snapshotDir. mkpath creates any that are
// missing, so a name like "approach/turn.png" works. A directory that cannot be made shows up as
// the save failing.
static void SaveSnapshot(Host& host, const std::string& name, const RunOptions& options) {
  QString file =
      QDir(QString::fromStdString(options.snapshotDir)).filePath(QString::fromStdString(name));
  QDir().mkpath(QFileInfo(file).absolutePath());
  if (!host.RenderPanel().save(file, "PNG"))
    throw ScenarioError("cannot write snapshot " + file.toStdString());
  // The path is reported only when a screen stream is given. Printable is applied to it as to
  // every other name printed.
  if (options.screen) *options.screen << "snapshot " << text::Printable(file.toStdString()) << "\n";
}

// Carries out one timeline entry in a fixed order: variables, dialog script, click, shared-area
// word, printed screens, snapshot. The screens and snapshot of an entry therefore come after its
// own variables, click and word.
static void RunAction(Host& host, const Scenario& s, const ScenarioAction& a,
                      const RunOptions& options, DialogScripts& dialogs) {
  // Until the next SetPlace, whatever the dialog scripts report is labelled with this entry, e.g.
  // "timeline[3]".
  dialogs.SetPlace("timeline[" + std::to_string(a.index) + "]");
  for (const auto& [token, value] : a.set) host.Sim().Set(token, value);
  if (a.dialog) dialogs.Queue(*a.dialog);
  if (a.click) {
    // A click on an unknown gauge ends the run with a ScenarioError rather than being skipped.
    Gauge* gauge = host.FindGauge(a.clickGauge);
    if (!gauge) throw ScenarioError(s.path + ": click: no gauge named " + a.clickGauge);
    host.Click(*gauge, a.clickX, a.clickY);
  }
  if (!a.shmArea.empty()) WriteSharedWord(a, s.path);
  if (a.print && options.screen) *options.screen << DescribeScreens(host) << std::flush;
  if (!a.snapshot.empty()) SaveSnapshot(host, a.snapshot, options);
}

// Sets the simulator variables first, then enables the flight model and gives it wind, true
// heading and true airspeed. RunScenario calls this only for a flying scenario without a pace
// callback.
void StartAircraft(Host& host, const ScenarioAircraft& a) {
  SimState& sim = host.Sim();
  sim.Set(kTokenOutsideAirTemperature, a.outsideAirTemperature);
  sim.Set(kTokenMagneticVariation, a.variation);
  sim.Set(kTokenAltitude, a.altitude);
  sim.SetLatitude(a.latitude);
  sim.SetLongitude(a.longitude);
  sim.Set(kTokenAutopilotEngaged, a.autopilot ? 1.0 : 0.0);
  sim.Set(kTokenHeadingHold, a.headingHold ? 1.0 : 0.0);
  sim.Set(kTokenHeadingBug, a.headingBug);
  FlightModel& flight = host.EnableFlightModel();
  flight.SetWind({a.windFrom, a.windKnots});
  flight.SetTrueHeading(a.trueHeading);
  flight.SetTrueAirspeed(a.trueAirspeed);
}

// Returns the number of updates run. Variables are set before any gauge is loaded, and entries at
// update 0 run after loading but before the first update.
uint64_t RunScenario(Host& host, const Scenario& s, const RunOptions& options) {
  // Chosen files are resolved against the simulator directory even after a file
  // dialog has moved the current directory.
  DialogScripts dialogs(s.path, host.SimulatorDirectory());
  if (s.flies && !options.pace) StartAircraft(host, s.aircraft);
  host.SetTimeRate(s.timeRate);
  for (const auto& [token, value] : s.variables) host.Sim().Set(token, value);
  for (const auto& g : s.gauges) host.Load(g.file, g.x, g.y);
  // `next` only moves forward while an entry's `at` matches the current update, so the timeline
  // must be sorted by `at`. An entry placed out of order, or with an `at` past the last update,
  // never runs.
  size_t next = 0;
  while (next < s.timeline.size() && s.timeline[next].at == 0)
    RunAction(host, s, s.timeline[next++], options, dialogs);
  uint64_t run = 0;
  // With a pace callback and 0 updates the run is open-ended: it ends only through pace, the stop
  // flag or a pause. Without pace, 0 updates means only the entries at 0 run, and the function
  // returns 0.
  uint64_t last = options.pace && s.updates == 0 ? UINT64_MAX : s.updates;
  const auto started = std::chrono::steady_clock::now();
  for (uint64_t n = 1; n <= last; ++n) {
    if (options.stopFlag && *options.stopFlag) break;
    if (options.pace && !options.pace()) break;
    // Each update waits for its own slot, started + (n - 1) / kUpdatesPerSecond. Update 1
    // therefore never waits. A late update is caught up by skipping the sleep, so the delay does
    // not accumulate.
    if (options.realTime)
      std::this_thread::sleep_until(
          started + std::chrono::duration_cast<std::chrono::nanoseconds>(
                        std::chrono::duration<double>(double(n - 1) / Host::kUpdatesPerSecond)));
    dialogs.SetPlace("update " + std::to_string(n));
    host.Update();
    ++run;
    // Entries at n run after update n's Update. Their effects reach the gauges at update n + 1,
    // but the screens, trace and summary of update n already see the variables they set.
    while (next < s.timeline.size() && s.timeline[next].at == n)
      RunAction(host, s, s.timeline[next++], options, dialogs);
    if (s.printEvery && n % s.printEvery == 0 && options.screen)
      *options.screen << DescribeScreens(host) << std::flush;
    if (options.trace) *options.trace << TraceRecord(host) << "\n";
    if (options.summary) {
      bool arrivedBefore = options.summary->Arrived();
      options.summary->Observe(host);
      // The arrival snapshot is taken only on the update where Arrived turns from false to true,
      // so at most once per run.
      if (!arrivedBefore && options.summary->Arrived() && !s.arrivalSnapshot.empty())
        SaveSnapshot(host, s.arrivalSnapshot, options);
    }
    // Checked last, so the update that paused the simulator is still traced and summarised.
    if (s.stopWhenPaused && host.Sim().Paused()) break;
  }
  // Dialog failures either go to the caller's list or are thrown together, one per line. In the
  // throwing case the update count is never returned.
  std::vector<std::string> failures = dialogs.Finish();
  if (options.failures) {
    options.failures->insert(options.failures->end(), failures.begin(), failures.end());
  } else if (!failures.empty()) {
    std::string all;
    for (const std::string& f : failures) all += (all.empty() ? "" : "\n") + f;
    throw ScenarioError(all);
  }
  return run;
}

}  // namespace host
