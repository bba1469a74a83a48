// tervane-link's commands, and what they share: the broker options, the stop flag
// that SIGINT and SIGTERM raise, and the exit codes.
#pragma once

#include <chrono>
#include <csignal>
#include <cstdint>
#include <string>

#include "mqtt_connection.h"

namespace arealink {

enum ExitCode {
  kExitOk = 0,
  kExitFailure = 1,        // could not set up (a file, the areas, the MQTT library)
  kExitUsage = 2,          // a bad command line
  kExitBrokerRefused = 3,  // the broker refused the connection (password, access)
  kExitAreasHeld = 4,      // mirror: a unit already holds the areas here
};

// What every command needs to reach the broker.
struct BrokerOptions {
  std::string url = "mqtt://127.0.0.1:1883";
  std::string caFile;
  std::string username;
  std::string passwordFile;
  int keepAliveSeconds = 10;
};

// The connection options of `broker` for a client: the address checked and the
// password read. Throws std::runtime_error with a message for the user.
ConnectionOptions MakeConnectionOptions(const BrokerOptions& broker, const std::string& clientId);

extern volatile std::sig_atomic_t stopRequested;
void InstallStopHandlers();

struct PublishSettings {
  BrokerOptions broker;
  std::string station;
  double rateHz = 18.0;
  bool acceptRequests = false;
  double seconds = 0;  // 0: until stopped
};
int RunPublish(const PublishSettings& settings);

struct MirrorSettings {
  BrokerOptions broker;
  std::string station;
  bool forwardRequests = false;
  double seconds = 0;
};
int RunMirror(const MirrorSettings& settings);

struct SimulateSettings {
  BrokerOptions broker;
  int stations = 10;
  double rateHz = 1.0;
  std::string prefix = "sim";
  uint64_t seed = 1;
  double seconds = 0;
};
int RunSimulate(const SimulateSettings& settings);

struct WatchSettings {
  BrokerOptions broker;
  std::string topic = "tervane/+/state";
  double seconds = 0;
  int expectStations = 0;  // with --seconds: report how many of them were heard
};
int RunWatch(const WatchSettings& settings);

struct ServeSettings {
  std::string root;                  // the page's folder (index.html, lib/, data/)
  std::string listen = "127.0.0.1";  // the address to listen on
  int port = 8080;                   // 0: any free port (the one taken is printed)
  std::string pageBroker;            // the broker's WebSocket URL, for the printed address
  std::string pageStation;           // the station, for the printed address
  double seconds = 0;
};
int RunServe(const ServeSettings& settings);
// The staged page beside the program: <program's folder>/web.
std::string DefaultPageFolder();

// Prints "tervane-link: TEXT" on stderr at once.
void Say(const std::string& text);

// The handlers every command gives alike: a broker that refuses the connection is
// said and stops the command with kExitBrokerRefused (into `*exitCode`); a broker
// that cannot be reached is said. The command adds its own.
ConnectionHandlers SayingHandlers(int* exitCode);

// When a run of `seconds` (0: no end) that starts now ends.
std::chrono::steady_clock::time_point Deadline(double seconds);

}  // namespace arealink
