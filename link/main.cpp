// tervane-link: a unit's two shared areas over MQTT (docs/network.md).
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <climits>
#include <cstdio>
#include <exception>

#include "commands.h"
#include "link/station_topics.h"

using namespace arealink;

namespace {

// gethostname gets one byte less than the zeroed buffer, so the last byte stays NUL even when the
// name is cut short. A failing call falls back to "station"; otherwise the host name is trimmed,
// for example "pilot-3.lab.local" becomes "pilot-3".
std::string HostStation() {
  char host[HOST_NAME_MAX + 1] = {};
  if (gethostname(host, sizeof host - 1) != 0) return "station";
  return StationNameFromHost(host);
}

// Each subcommand gets its own copy of these options, bound into its own settings, so `publish
// --broker X` fills only publish's broker. capture_default_str makes the help show the value the
// settings hold before parsing.
void AddBrokerOptions(CLI::App* command, BrokerOptions* broker) {
  command
      ->add_option("--broker", broker->url,
                   "The broker: mqtt://HOST[:PORT] (port 1883) or mqtts://HOST[:PORT] (TLS, "
                   "port 8883)")
      ->capture_default_str();
  command->add_option("--ca-file", broker->caFile,
                      "mqtts: the certificate authority to check the broker against (default: "
                      "the system's)");
  command->add_option("--username", broker->username, "User name for the broker");
  command->add_option("--password-file", broker->passwordFile,
                      "File whose first line is the password (never on the command line)");
  command
      ->add_option("--keepalive", broker->keepAliveSeconds,
                   "Seconds between keep-alive pings; the broker says a station that stops "
                   "answering is offline after one and a half times this")
      ->check(CLI::Range(5, 3600))
      ->capture_default_str();
}

// A CLI11 validator passes on an empty string and fails with the returned text. The lambda takes
// the name by non-const reference, as CLI11 requires, but leaves it unchanged.
CLI::Validator StationName() {
  return CLI::Validator(
      [](std::string& name) {
        return ValidStationName(name)
                   ? std::string()
                   : std::string("a station name is 1 to 64 letters, digits, '-' or '_'");
      },
      "NAME");
}

}  // namespace

// Every subcommand writes into its own settings object declared here, so all of them must outlive
// the parse. Only the one subcommand that was parsed is run.
int main(int argc, char** argv) {
  CLI::App app{
      "tervane-link: a Tervane unit's two shared areas (TERVANE_COM_IPC_11, TERVANE_PGR_IPC_11)\n"
      "over MQTT. `publish` sends a running unit's areas to a broker under\n"
      "tervane/<station>/; `mirror` recreates a station's areas on another machine, where\n"
      "IpcProbe, tervane-map and any other reader of the areas then run unchanged;\n"
      "`simulate` publishes a fleet of stations flying by themselves; `watch` tells what\n"
      "the stations publish; `serve` serves the tablet page (docs/tablet.md). Nothing is\n"
      "networked unless one of these runs. See docs/network.md.",
      "tervane-link"};
  // A positive count means exactly that many, so the parse fails without one subcommand or with
  // two. This lets the dispatch below take a single branch.
  app.require_subcommand(1);
  app.footer(
      "Exit status: 0 when stopped (SIGINT, SIGTERM, or after --seconds); 1 when it could not\n"
      "set up; 2 for a bad command line; 3 when the broker refused the connection (user\n"
      "name, password or access list); 4 when `mirror` finds the areas already held here.");

  PublishSettings publish;
  // Filled before parsing so that --station overrides it and the help shows the host's own name as
  // the default.
  publish.station = HostStation();
  auto* publishCommand =
      app.add_subcommand("publish", "Publish the running unit's areas on this machine");
  AddBrokerOptions(publishCommand, &publish.broker);
  publishCommand
      ->add_option("--station", publish.station,
                   "Station name, the topics' second level: 1 to 64 letters, digits, '-' or '_'")
      ->check(StationName())
      ->capture_default_str();
  // No capture_default_str here, so the help shows no number for --rate. Only the description says
  // what happens when it is not given.
  publishCommand
      ->add_option("--rate", publish.rateHz,
                   "Reads of the areas per second, and so the most COM_AREA messages a second "
                   "(default: the unit's 18 panel updates)")
      ->check(CLI::Range(0.1, 100.0));
  publishCommand->add_flag("--accept-requests", publish.acceptRequests,
                           "Write the requests that arrive on tervane/<station>/request into the "
                           "unit's COM_AREA (reload, leg and coupling, power failure)");
  publishCommand->add_option("--seconds", publish.seconds, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1e9));

  MirrorSettings mirror;
  auto* mirrorCommand =
      app.add_subcommand("mirror", "Recreate a station's areas in this machine's shared memory");
  AddBrokerOptions(mirrorCommand, &mirror.broker);
  mirrorCommand->add_option("--station", mirror.station, "The station to mirror")
      ->required()
      ->check(StationName());
  mirrorCommand->add_flag("--forward-requests", mirror.forwardRequests,
                          "Send the requests peers write into the mirrored COM_AREA to the "
                          "station (it takes them only with publish --accept-requests)");
  mirrorCommand->add_option("--seconds", mirror.seconds, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1e9));

  SimulateSettings simulate;
  auto* simulateCommand = app.add_subcommand(
      "simulate", "Publish stations flying by themselves, for load tests and fleet views");
  AddBrokerOptions(simulateCommand, &simulate.broker);
  simulateCommand->add_option("--stations", simulate.stations, "How many stations")
      ->check(CLI::Range(1, 100000))
      ->capture_default_str();
  simulateCommand->add_option("--rate", simulate.rateHz, "Publications per station per second")
      ->check(CLI::Range(0.01, 18.0))
      ->capture_default_str();
  simulateCommand
      ->add_option("--prefix", simulate.prefix,
                   "Stations are named PREFIX-00001, PREFIX-00002, ...")
      ->check(CLI::Validator(
          [](std::string& p) {
            // The length cap leaves room within the 64-character station limit for the '-' and the
            // number. For example, 50 + 1 + 6 digits for station 100000 gives 57.
            return p.size() <= 50 && ValidStationName(p)
                       ? std::string()
                       : std::string("1 to 50 letters, digits, '-' or '_'");
          },
          "PREFIX"))
      ->capture_default_str();
  simulateCommand->add_option("--seed", simulate.seed, "The same seed flies the same routes")
      ->capture_default_str();
  simulateCommand->add_option("--seconds", simulate.seconds, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1e9));

  WatchSettings watch;
  auto* watchCommand =
      app.add_subcommand("watch", "Tell what the stations publish: who, how often, how late");
  AddBrokerOptions(watchCommand, &watch.broker);
  watchCommand->add_option("--topic", watch.topic, "Topic filter of the states")
      ->capture_default_str();
  watchCommand->add_option("--seconds", watch.seconds, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1e9));
  watchCommand
      ->add_option("--expect", watch.expectStations, "Exit 1 unless this many stations were heard")
      ->check(CLI::Range(0, 1000000));

  ServeSettings serve;
  // Set before parsing for the same reason as the station: --root overrides it and the help shows
  // it.
  serve.root = DefaultPageFolder();
  auto* serveCommand = app.add_subcommand(
      "serve", "Serve the tablet page over HTTP (it reads the broker itself, over WebSockets)");
  serveCommand->add_option("--http", serve.port, "The HTTP port; 0 takes any free one")
      ->check(CLI::Range(0, 65535))
      ->capture_default_str();
  serveCommand
      ->add_option("--listen", serve.listen,
                   "The address to listen on; give 0.0.0.0 to let tablets on the network in")
      ->capture_default_str();
  serveCommand->add_option("--root", serve.root, "The page's folder")->capture_default_str();
  serveCommand
      ->add_option("--broker-ws", serve.pageBroker,
                   "The broker's WebSocket address (ws://HOST:PORT or wss://...), put into the "
                   "page address printed")
      ->check(CLI::Validator(
          [](std::string& url) {
            // Only the scheme is checked; the host and port are taken as given.
            return url.starts_with("ws://") || url.starts_with("wss://")
                       ? std::string()
                       : std::string("a WebSocket address: ws://HOST:PORT or wss://HOST:PORT");
          },
          "URL"));
  serveCommand->add_option("--station", serve.pageStation, "The station the page follows first")
      ->check(StationName());
  serveCommand->add_option("--seconds", serve.seconds, "Stop after this many seconds")
      ->check(CLI::Range(0.0, 1e9));

  // CLI11 also throws a ParseError for --help. app.exit prints the help or the error and returns 0
  // for help, which is kept as success; every other parse error becomes exit status 2.
  try {
    app.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    int code = app.exit(e);
    return code == 0 ? kExitOk : kExitUsage;
  }

  // Installed only once the command line is good, so a bad one still exits straight away. The run
  // loops stop when stopRequested is set.
  InstallStopHandlers();
  // Line buffering makes each printed line reach a pipe or log file when it is written, not when
  // the buffer fills or the program ends.
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  // Set-up failures are thrown as exceptions, for example when the MQTT client cannot be created
  // or TLS options are refused. They are reported and give exit status 1.
  try {
    if (publishCommand->parsed()) return RunPublish(publish);
    if (mirrorCommand->parsed()) return RunMirror(mirror);
    if (simulateCommand->parsed()) return RunSimulate(simulate);
    if (watchCommand->parsed()) return RunWatch(watch);
    if (serveCommand->parsed()) return RunServe(serve);
  } catch (const std::exception& e) {
    Say(e.what());
    return kExitFailure;
  }
  // Reached only if no subcommand reports being parsed, which require_subcommand(1) rules out.
  return kExitUsage;
}
