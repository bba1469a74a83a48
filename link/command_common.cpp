// What tervane-link's commands share (commands.h).
#include <sys/stat.h>

#include <cstdio>
#include <fstream>
#include <stdexcept>

#include "commands.h"

namespace arealink {

// Set only by the signal handler; command loops poll it. volatile sig_atomic_t is the type a
// handler may write.
volatile std::sig_atomic_t stopRequested = 0;

namespace {

constexpr size_t kMaxPasswordBytes = 1024;

void RequestStop(int) { stopRequested = 1; }

// The password: the file's first line, without its line end. A password file
// others can read is said, not refused: the user may have reasons.
std::string ReadPassword(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  if (!file) throw std::runtime_error("--password-file: cannot read " + path);
  std::string line;
  char c;
  // Reads byte by byte up to the first '\n' or end of file. The cap is checked before appending,
  // so the 1025th byte throws.
  while (file.get(c) && c != '\n') {
    if (line.size() == kMaxPasswordBytes)
      throw std::runtime_error("--password-file: the first line of " + path + " is longer than " +
                               std::to_string(kMaxPasswordBytes) + " bytes");
    line += c;
  }
  // Drops one CR, so files with CRLF line ends give the same password.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  if (line.empty()) throw std::runtime_error("--password-file: " + path + " holds no password");
  struct stat info {};
  // 0077 are the group and other permission bits. A failing stat skips the note silently.
  if (stat(path.c_str(), &info) == 0 && (info.st_mode & 0077))
    Say("note: " + path + " can be read by other users (chmod 600 it)");
  return line;
}

}  // namespace

// Flushing makes each message appear at once, in order with other output.
void Say(const std::string& text) {
  std::fprintf(stderr, "tervane-link: %s\n", text.c_str());
  std::fflush(stderr);
}

void InstallStopHandlers() {
  // Zero-initialized, so no flags are set.
  struct sigaction stop {};
  stop.sa_handler = RequestStop;  // no SA_RESTART: a waiting poll() returns at once
  sigemptyset(&stop.sa_mask);
  sigaction(SIGINT, &stop, nullptr);
  sigaction(SIGTERM, &stop, nullptr);
  signal(SIGPIPE, SIG_IGN);  // a broker that goes away is a lost connection, not a death
}

// A refusal records the exit code and raises stopRequested, so the command's loop ends as on a
// signal. exitCode must outlive the handlers.
ConnectionHandlers SayingHandlers(int* exitCode) {
  ConnectionHandlers handlers;
  handlers.refused = [exitCode](const std::string& why) {
    Say("the broker refused the connection: " + why +
        " (check the user name, the password and the broker's access list)");
    *exitCode = kExitBrokerRefused;
    stopRequested = 1;
  };
  handlers.unreachable = [](const std::string& why) { Say(why); };
  return handlers;
}

// Zero or negative gives the maximum time point, which is never reached. 2.5 gives now plus 2.5 s
// in the clock's ticks.
std::chrono::steady_clock::time_point Deadline(double seconds) {
  using Clock = std::chrono::steady_clock;
  if (seconds <= 0) return Clock::time_point::max();
  return Clock::now() +
         std::chrono::duration_cast<Clock::duration>(std::chrono::duration<double>(seconds));
}

// Usage errors (address, a CA file without TLS, a password file without a user) throw before the
// password file is read.
ConnectionOptions MakeConnectionOptions(const BrokerOptions& broker, const std::string& clientId) {
  std::string why;
  auto address = ParseBrokerAddress(broker.url, &why);
  if (!address) throw std::runtime_error("--broker " + broker.url + ": " + why);
  if (!broker.caFile.empty() && !address->tls)
    throw std::runtime_error("--ca-file is for TLS: give the broker as mqtts://");
  if (!broker.passwordFile.empty() && broker.username.empty())
    throw std::runtime_error("--password-file needs --username");
  ConnectionOptions options;
  options.broker = *address;
  options.clientId = clientId;
  options.username = broker.username;
  if (!broker.passwordFile.empty()) options.password = ReadPassword(broker.passwordFile);
  options.caFile = broker.caFile;
  options.keepAliveSeconds = broker.keepAliveSeconds;
  return options;
}

}  // namespace arealink
