// tervane-sim: the panel host as a program.
//   tervane-sim run SCENARIO.json [--trace FILE] [--sim-dir DIR] [--snapshots DIR]
//   tervane-sim demo [--sim-dir DIR] [--snapshots DIR]
//   tervane-sim fly [PANEL.json] [--gui [--no-map] [--couple]] [--scale S|fit] [--sim-dir DIR]
//   tervane-sim run|fly ... --plan FILE   (a flight plan loaded into TERVANE.dat first)
//   tervane-sim run|fly ... --flightgear [--fg-aircraft NAME] [--fg-mappings DIR] [--fg-listen
//   PORT]
//                           [--fg-send PORT]
//   tervane-sim flightgear-protocol DIR [--fg-aircraft NAME] [--fg-mappings DIR]
//   tervane-sim flightgear-start SCENARIO.json
//   tervane-sim tokens
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QElapsedTimer>
#include <QTimer>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "bridge_run.h"
#include "flight_summary.h"
#include "gps_memory_note.h"
#include "gui/blocked_close.h"
#include "gui/map_pane.h"
#include "gui/panel_window.h"
#include "host.h"
#include "mapping_files.h"
#include "plan/plan.h"
#include "qt_backend.h"
#include "scenario.h"
#include "sim_state.h"
#include "stop_guard.h"
#include "sys/paths.h"
#include "sys/runtime_folder.h"
#include "text/printable.h"
#include "unit_requests.h"
#include "wire/program_file.h"

static volatile int stopRequested = 0;

static void RequestStop(int) { stopRequested = 1; }

// SIGINT and SIGTERM end the run between updates, so every gauge is killed and
// peers see the unit as off.
static void InstallStopHandlers() {
  struct sigaction action {};
  action.sa_handler = RequestStop;
  sigemptyset(&action.sa_mask);
  sigaction(SIGINT, &action, nullptr);
  sigaction(SIGTERM, &action, nullptr);
}

static std::string Absolute(const std::string& path) {
  return std::filesystem::absolute(path).lexically_normal().string();
}

// Status changes of the FlightGear bridge go to stderr as they happen.
static void PrintStatus(const std::string& message) {
  std::cerr << "tervane-sim: " << message << "\n" << std::flush;
}

static int RunScenarioFile(const std::string& scenarioPath, const std::string& simDir,
                           const std::string& snapshotDir, const std::string& tracePath, bool quiet,
                           const host::flightgear::BridgeSettings* flightgear,
                           bool realTime = false, bool tellProgram = false) {
  host::Scenario scenario = host::LoadScenario(scenarioPath);
  std::ofstream trace;
  if (!tracePath.empty()) {
    trace.open(tracePath, std::ios::trunc);
    if (!trace) throw std::runtime_error("cannot write trace file " + tracePath);
  }
  host::Host panel(simDir);
  host::RunOptions options;
  options.snapshotDir = snapshotDir;
  options.screen = quiet ? nullptr : &std::cout;
  options.trace = trace.is_open() ? &trace : nullptr;
  options.stopFlag = &stopRequested;
  options.realTime = realTime;
  host::FlightSummary summary;
  if (scenario.summary) options.summary = &summary;
  if (!quiet && !scenario.description.empty())
    std::cout << text::Printable(scenario.description, true) << "\n\n";
  if (!quiet && tellProgram)
    std::cout << text::Printable(host::DescribeGpsMemory(simDir)) << "\n\n";
  std::vector<std::string> failures;
  options.failures = &failures;
  std::unique_ptr<host::flightgear::Bridge> bridge;
  if (flightgear) {
    bridge = std::make_unique<host::flightgear::Bridge>(panel.Sim(), *flightgear);
    bridge->SetStatusObserver(PrintStatus);
    host::flightgear::ConnectKeyEvents(panel, *bridge);
    options.pace = host::flightgear::HeadlessPace(*bridge, &stopRequested, PrintStatus);
    PrintStatus(bridge->StatusLine());
  }
  uint64_t run = host::RunScenario(panel, scenario, options);
  if (!quiet) std::cout << host::DescribeScreens(panel);
  if (bridge && !quiet) std::cout << host::flightgear::CountsReport(*bridge) << "\n";
  if (!quiet && scenario.summary) std::cout << summary.Report(panel);
  panel.KillAll();
  if (!quiet) {
    std::cout << "ran " << run << " updates ("
              << run * panel.TimeRate() / host::Host::kUpdatesPerSecond << " s simulated)";
    if (stopRequested) std::cout << ", stopped early by a signal";
    std::cout << "\n" << std::flush;
  }
  // Failed dialog expectations and the dialog layer's problems fail the run.
  for (const std::string& failure : failures)
    std::cerr << "tervane-sim: " << text::Printable(failure, true) << "\n";
  if (!failures.empty()) {
    std::cerr << "tervane-sim: " << failures.size() << " dialog failure"
              << (failures.size() == 1 ? "" : "s") << "\n";
    return 2;
  }
  return 0;
}

// Loads a flight plan of any format tervane-plan reads into the simulator
// directory's GPS memory file, before any unit starts and loads its program. Route
// strings are resolved against the directory's own database files.
static void LoadPlan(const std::string& planPath, const std::string& simDir) {
  plan::Format format = plan::FormatFromExtension(planPath);
  if (format == plan::Format::kUnknown)
    throw std::runtime_error(planPath + ": --plan: unknown plan format (by extension)");
  plan::ReadOptions options;
  options.databaseFolder = simDir + "/TERVANE/FS98dtb";
  plan::Plan loaded;
  plan::Outcome outcome = plan::LoadPlanIntoGpsMemory(planPath, format, options, simDir, &loaded);
  for (const std::string& notice : outcome.notices) PrintStatus("plan: " + notice);
  if (!outcome.ok) throw std::runtime_error(outcome.error);
  PrintStatus("loaded " + std::to_string(loaded.legs.size()) + " legs of " + planPath + " (" +
              plan::FormatDescription(format) + ") into " + simDir + "/" + kGpsMemoryFileName);
}

// The updates a unit runs before --couple couples it: two simulated seconds, as
// the FlightGear check does (the c172p starts in the air untrimmed and wants its
// autopilot at once; the unit has published its areas by then).
constexpr uint64_t kCoupleAfterUpdates = 36;

// Loads the panel and shows it live until the window closes; then kills the gauges.
static int FlyWindow(const std::string& panelFile, const std::string& simDir, double scale,
                     bool fit, bool showMap, bool couple, QApplication& app,
                     const host::flightgear::BridgeSettings* flightgear) {
  host::Scenario scenario = host::LoadScenario(panelFile);
  host::Host panel(simDir);
  host::RunOptions options;
  options.stopFlag = &stopRequested;
  host::Scenario setup = scenario;
  setup.updates = 0;  // the window's timer runs the updates
  std::unique_ptr<host::flightgear::Bridge> bridge;
  host::ExternalPace external;
  if (flightgear) {
    bridge = std::make_unique<host::flightgear::Bridge>(panel.Sim(), *flightgear);
    bridge->SetStatusObserver(PrintStatus);
    host::flightgear::ConnectKeyEvents(panel, *bridge);
    // No updates while loading: the setup run must not start the flight model.
    options.pace = [] { return false; };
    external.updatesDue = [&] {
      bridge->Poll(host::flightgear::SteadySeconds());
      int due = bridge->DueUpdates();
      for (int i = 0; i < due; ++i) bridge->TakeUpdate();
      return due;
    };
    external.status = [&] { return QString::fromStdString(bridge->StatusLine()); };
    PrintStatus(bridge->StatusLine());
  }
  std::vector<std::string> failures;
  options.failures = &failures;
  host::RunScenario(panel, setup, options);
  for (const std::string& failure : failures)
    std::cerr << "tervane-sim: " << text::Printable(failure, true) << "\n";
  // From here on the data button opens the data manager as real windows; the host
  // keeps the simulator still while the dialog's loop runs inside the click.
  ui_qt::Install();
  // The panel window with the moving map docked beside it.
  auto* window = new host::PanelWindow(panel, scale, bridge ? &external : nullptr);
  window->SetFit(fit);
  // The layout's instructions, and the program the unit flies: whatever the GPS
  // memory file holds, which the layout cannot know.
  std::string program = host::DescribeGpsMemory(simDir);
  if (!scenario.description.empty())
    std::cout << text::Printable(scenario.description, true) << "\n\n";
  std::cout << text::Printable(program) << "\n" << std::flush;
  window->SetInstructions(QString::fromStdString(
      scenario.description.empty() ? program : scenario.description + "\n\n" + program));
  std::string mapNotes;
  std::unique_ptr<QMainWindow> shell(host::WrapWithMapPane(window, simDir, showMap, &mapNotes));
  std::istringstream mapNoteLines(mapNotes);
  for (std::string line; std::getline(mapNoteLines, line);) PrintStatus("map pane: " + line);
  std::string fitted = host::FitWindowToScreen(shell.get(), window);
  if (!fitted.empty()) PrintStatus(fitted);
  shell->show();
  QElapsedTimer shown;
  shown.start();
  QTimer stopWatch;
  // exit() rather than quit(): quit() is refused while a window declines to close,
  // and the data manager's dialog declines unless its procedure ends it; exit() ends
  // every event loop, the dialog's too.
  QObject::connect(&stopWatch, &QTimer::timeout, [&] {
    if (stopRequested) app.exit(0);
  });
  stopWatch.start(100);
  // --couple: the coupling request once the unit has run two simulated seconds
  // (with FlightGear, from its first line on), and a word on whether it took.
  enum class Coupling { kWaiting, kAsked, kDone };
  Coupling coupling = couple ? Coupling::kWaiting : Coupling::kDone;
  QTimer coupler;
  QObject::connect(&coupler, &QTimer::timeout, [&] {
    uint64_t updates = panel.UpdateCount();
    if (coupling == Coupling::kWaiting && updates >= kCoupleAfterUpdates) {
      std::string why = host::RequestCoupling();
      PrintStatus(why.empty() ? "--couple: asked the unit to couple to the autopilot"
                              : "--couple: cannot couple the unit: " + why);
      coupling = why.empty() ? Coupling::kAsked : Coupling::kDone;
    } else if (coupling == Coupling::kAsked && updates >= 3 * kCoupleAfterUpdates) {
      PrintStatus(host::UnitCoupled()
                      ? "--couple: the unit is coupled"
                      : "--couple: the unit did not couple (it takes no requests); press its "
                        "STATUS");
      coupling = Coupling::kDone;
    }
    if (coupling == Coupling::kDone) coupler.stop();
  });
  if (couple) coupler.start(100);
  // The window manager's close of the panel window while the data manager's modal
  // dialog blocks it: Qt would drop it; it ends the run as Ctrl-C does.
  host::BlockedCloseWatch closeWatch(shell.get(), [] { stopRequested = 1; });
  app.installNativeEventFilter(&closeWatch);
  StopGuard guard(&stopRequested, 10);
  int status = app.exec();
  double seconds = shown.elapsed() / 1000.0;
  std::cout << "showed " << window->FramesShown() << " panel updates in " << seconds << " s ("
            << (seconds > 0 ? window->FramesShown() / seconds : 0.0) << " per second)\n";
  if (bridge) std::cout << host::flightgear::CountsReport(*bridge) << "\n";
  ui_qt::Uninstall();
  panel.KillAll();
  return status;
}

// Whether Qt can find somewhere to show a window.
static bool HaveDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}) {
    const char* value = std::getenv(name);
    if (value && *value) return true;
  }
  return false;
}

// Exit status when the panel window cannot be shown (as IpcProbe's).
constexpr int kExitNoDisplay = 3;

int main(int argc, char** argv) {
  // Only the panel window needs a display; everything else draws offscreen.
  bool wantsWindow = false;
  for (int i = 1; i < argc; ++i) wantsWindow |= std::string(argv[i]) == "--gui";
  if (wantsWindow && !HaveDisplay()) {
    // Qt would abort inside its platform plugin; say what is missing instead.
    std::fprintf(stderr,
                 "tervane-sim: --gui needs a display to show the panel window on (none is set: "
                 "DISPLAY, WAYLAND_DISPLAY); fly without --gui to run headless\n");
    return kExitNoDisplay;
  }
  if (!wantsWindow && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  sys::PrepareRuntimeFolder();  // Qt complains on every start without one
  QApplication app(argc, argv);
  InstallStopHandlers();

  CLI::App cli{
      "tervane-sim: the Tervane panel host. Loads gauge modules from a simulator "
      "directory, runs them and draws their panels."};
  cli.require_subcommand(1);
  std::string defaultSim = sys::ProgramDirectory();

  std::string scenarioPath, tracePath, simDir = defaultSim, snapshots = ".";
  bool quiet = false;
  auto* run = cli.add_subcommand("run", "Run a scenario headless (see docs/scenarios.md)");
  run->add_option("scenario", scenarioPath, "Scenario file (JSON)")->required();
  run->add_option("--trace", tracePath, "Write a JSON Lines trace, one record per update");
  run->add_option("--sim-dir", simDir, "Simulator directory (default: the program's folder)");
  run->add_option("--snapshots", snapshots, "Folder for snapshot PNGs (default: current folder)");
  run->add_flag("--quiet", quiet, "Print nothing but errors");
  bool realTime = false;
  run->add_flag("--real-time", realTime,
                "Run 18 updates per real second, as the simulator does, so that peers can watch "
                "the units live (the scenario's time_rate still speeds simulated time)");

  auto* demo = cli.add_subcommand(
      "demo", "Fly the demo flight (Scenarios/demo-flight.json) headless and save its snapshots");
  demo->add_option("--sim-dir", simDir, "Simulator directory (default: the program's folder)");
  demo->add_option("--snapshots", snapshots, "Folder for snapshot PNGs (default: current folder)");

  std::string panelPath;
  bool gui = false;
  std::string scaleText = "1";
  bool noMap = false;
  bool couple = false;
  auto* fly = cli.add_subcommand(
      "fly", "Fly a panel (a scenario or panel layout file) live; --gui opens its window");
  fly->add_option("panel", panelPath, "Panel layout or scenario (default: Panels/default.json)");
  fly->add_flag("--gui", gui, "Open the panel window (needs a display)");
  fly->add_option("--scale", scaleText,
                  "Scale of the panel in the window, 0.25 to 4 (default 1; lowered when the "
                  "window would not fit the screen), or 'fit': the panel follows the window's "
                  "size (View > Fit panel to window, F3)")
      ->check([](const std::string& text) -> std::string {
        if (text == "fit") return "";
        try {
          size_t used = 0;
          double value = std::stod(text, &used);
          if (used == text.size() && value >= 0.25 && value <= 4.0) return "";
        } catch (const std::exception&) {
        }
        return "--scale takes a number from 0.25 to 4, or 'fit'";
      });
  fly->add_flag("--no-map", noMap,
                "Start with the window's map pane hidden (View menu or F2 shows it)");
  fly->add_flag("--couple", couple,
                "With --gui: couple the unit to the autopilot once it has run two simulated "
                "seconds (with --flightgear, from FlightGear's first line), as its STATUS does");
  fly->add_option("--sim-dir", simDir, "Simulator directory (default: the program's folder)");
  fly->add_option("--snapshots", snapshots, "Folder for snapshot PNGs (default: current folder)");

  std::string planPath;
  for (CLI::App* sub : {run, fly}) {
    sub->add_option("--plan", planPath,
                    "Load a flight plan (program file, GPX, FlightGear route, Little Navmap, "
                    "X-Plane FMS, Garmin FPL or route string; format by extension) into the "
                    "simulator directory's TERVANE.dat before the units start");
  }

  // The FlightGear bridge, for run and fly.
  bool flightgear = false;
  host::flightgear::BridgeSettings fg;
  std::string mappingFolder;
  auto addAircraftOptions = [&](CLI::App* sub) {
    sub->add_option("--fg-aircraft", fg.aircraft,
                    "FlightGear aircraft name; its autopilot mapping couples the units, an "
                    "aircraft without one is flown for data only")
        ->capture_default_str();
    sub->add_option("--fg-mappings", mappingFolder,
                    "Folder of aircraft mapping files (*.json), read after the built-in "
                    "mappings and " +
                        (host::flightgear::UserMappingFolder().empty()
                             ? std::string("the user's")
                             : host::flightgear::UserMappingFolder()));
  };
  for (CLI::App* sub : {run, fly}) {
    sub->add_flag("--flightgear", flightgear,
                  "Take the aircraft from a running FlightGear and send the units' autopilot "
                  "commands to it (docs/flightgear.md); updates follow its simulated time");
    addAircraftOptions(sub);
    sub->add_option("--fg-listen", fg.listenPort, "UDP port FlightGear sends its lines to")
        ->capture_default_str();
    sub->add_option("--fg-send", fg.sendPort, "UDP port FlightGear reads commands on")
        ->capture_default_str();
  }

  std::string protocolDir;
  auto* protocol = cli.add_subcommand(
      "flightgear-protocol",
      "Write FlightGear's protocol files for the bridge (DIR/Protocol/tervane-AIRCRAFT.xml) "
      "into the folder fgfs is given with its data option");
  protocol->add_option("dir", protocolDir, "Folder")->required();
  addAircraftOptions(protocol);
  std::string startScenario;
  auto* start = cli.add_subcommand(
      "flightgear-start", "Print the fgfs options that start a scenario's aircraft, one per line");
  start->add_option("scenario", startScenario, "Scenario file (JSON) with an aircraft")->required();

  auto* tokens = cli.add_subcommand("tokens", "List the simulator variables scenarios may set");

  CLI11_PARSE(cli, argc, argv);
  try {
    if (tokens->parsed()) {
      for (const auto& t : host::KnownTokens())
        std::printf("0x%-4X %-24s %s\n", t.token, t.name, t.unit);
      return 0;
    }
    // Aircraft mappings: built in, the user's folder, the one given.
    if (!mappingFolder.empty() && !std::filesystem::is_directory(mappingFolder))
      throw std::runtime_error("--fg-mappings: " + mappingFolder + " is not a folder");
    fg.mappings =
        host::flightgear::LoadMappings({host::flightgear::UserMappingFolder(), mappingFolder});
    if (protocol->parsed()) {
      for (const std::string& file :
           host::flightgear::WriteProtocolFiles(protocolDir, fg.mappings, fg.aircraft))
        std::cout << file << "\n";
      return 0;
    }
    if (start->parsed()) {
      std::cout << host::flightgear::FgfsStartOptions(host::LoadScenario(startScenario));
      return 0;
    }
    const host::flightgear::BridgeSettings* bridge = flightgear ? &fg : nullptr;
    simDir = Absolute(simDir);
    snapshots = Absolute(snapshots);
    if (!planPath.empty() && (run->parsed() || fly->parsed())) LoadPlan(Absolute(planPath), simDir);
    if (demo->parsed()) {
      std::cout << "Tervane demo: simulator directory " << simDir << ", snapshots in " << snapshots
                << "\n";
      return RunScenarioFile(simDir + "/Scenarios/demo-flight.json", simDir, snapshots, "", false,
                             nullptr);
    }
    if (fly->parsed()) {
      std::string panelFile =
          panelPath.empty() ? simDir + "/Panels/default.json" : Absolute(panelPath);
      if (!gui)
        return RunScenarioFile(panelFile, simDir, snapshots, "", false, bridge, false, true);
      bool fit = scaleText == "fit";
      return FlyWindow(panelFile, simDir, fit ? 1.0 : std::stod(scaleText), fit, !noMap, couple,
                       app, bridge);
    }
    if (!tracePath.empty()) tracePath = Absolute(tracePath);
    return RunScenarioFile(Absolute(scenarioPath), simDir, snapshots, tracePath, quiet, bridge,
                           realTime);
  } catch (const std::exception& e) {
    std::cerr << "tervane-sim: " << text::Printable(e.what(), true) << "\n";
    return 1;
  }
}
