// A real Mosquitto broker for one test: started on a free port of the loopback
// interface with a configuration written for it (anonymous, or with passwords and
// an access list), stopped and started again on the same port, killed with the
// test. Nothing of the machine's own Mosquitto set-up is used.
#pragma once

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "support/child_process.h"
#include "support/temp_folder.h"

namespace linktest {

// The broker program: on PATH, or where Debian puts it (/usr/sbin is not on every
// user's PATH); empty when there is none.
inline std::string FindProgram(const std::string& name, const std::vector<std::string>& more = {}) {
  std::vector<std::string> folders;
  if (const char* path = std::getenv("PATH")) {
    std::string all = path;
    for (size_t start = 0, end; start <= all.size(); start = end + 1) {
      end = all.find(':', start);
      if (end == std::string::npos) end = all.size();
      folders.push_back(all.substr(start, end - start));
    }
  }
  folders.insert(folders.end(), more.begin(), more.end());
  for (const std::string& folder : folders) {
    std::string candidate = folder + "/" + name;
    if (!folder.empty() && access(candidate.c_str(), X_OK) == 0) return candidate;
  }
  return {};
}

// A TCP port of the loopback interface that nobody listens on now.
inline int FreePort() {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t size = sizeof address;
  int port = 0;
  if (bind(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(s, reinterpret_cast<sockaddr*>(&address), &size) == 0)
    port = ntohs(address.sin_port);
  close(s);
  return port;
}

inline bool Listening(int port) {
  int s = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  bool ok = connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0;
  close(s);
  return ok;
}

struct BrokerUser {
  std::string name, password;
};

class MosquittoBroker {
 public:
  // `users` empty: anonymous clients, no access list. Otherwise only these users,
  // under `acl` (the access list's text).
  // `extra`: more configuration, written after the rest (a second listener, say).
  explicit MosquittoBroker(std::vector<BrokerUser> users = {}, const std::string& acl = {},
                           const std::string& extra = {})
      : folder_("tervane-broker") {
    program_ = FindProgram("mosquitto", {"/usr/sbin", "/usr/local/sbin"});
    if (program_.empty()) return;
    port_ = FreePort();
    std::ofstream conf(Path("mosquitto.conf"));
    conf << "listener " << port_ << " 127.0.0.1\n"
         << "persistence false\n"
         << "log_dest file " << Path("mosquitto.log") << "\n"
         << "log_type error\nlog_type warning\nlog_type notice\nlog_type information\n";
    // Started as root, the broker changes to its own user and could then read none
    // of this test's files: it stays root here (on the loopback, for one test).
    if (geteuid() == 0) conf << "user root\n";
    if (users.empty()) {
      conf << "allow_anonymous true\n";
    } else {
      std::string passwd = FindProgram("mosquitto_passwd", {"/usr/bin", "/usr/sbin"});
      std::ofstream(Path("passwords")).close();
      for (const BrokerUser& user : users) {
        std::string command = passwd + " -b " + Path("passwords") + " " + user.name + " " +
                              user.password + " >/dev/null 2>&1";
        if (std::system(command.c_str()) != 0) return;
      }
      std::ofstream(Path("acl")) << acl;
      conf << "allow_anonymous false\npassword_file " << Path("passwords") << "\nacl_file "
           << Path("acl") << "\n";
    }
    conf << extra;
    conf.close();
    running_ = Start();
  }

  bool ok() const { return process_ && process_->started() && port_ > 0 && running_; }
  int port() const { return port_; }
  pid_t pid() const { return process_ ? process_->pid() : -1; }
  std::string url() const { return "mqtt://127.0.0.1:" + std::to_string(port_); }
  std::string Path(const std::string& name) const { return (folder_.path() / name).string(); }
  // The broker's log so far.
  std::string output() const {
    std::ifstream log(Path("mosquitto.log"));
    return std::string(std::istreambuf_iterator<char>(log), std::istreambuf_iterator<char>());
  }

  // Starts the broker (again, on the same port) and waits until its log says it runs
  // (it listens before it has read its password file, and may still stop then) and
  // it takes connections. The log goes to a file: a pipe nobody reads would stop a
  // broker that logs a line for each of a thousand connections.
  bool Start() {
    std::filesystem::remove(Path("mosquitto.log"));
    process_ = std::make_unique<testsupport::ChildProcess>(
        std::vector<std::string>{program_, "-c", Path("mosquitto.conf")});
    auto end = std::chrono::steady_clock::now() + std::chrono::seconds(10);
    while (output().find(" running") == std::string::npos || !Listening(port_)) {
      if (std::chrono::steady_clock::now() > end) return false;
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    return true;
  }
  // Kills the broker at once, as a crash or a cut network would end it.
  void Kill() {
    if (process_) process_->Kill();
  }

 private:
  testsupport::TempFolder folder_;
  std::string program_;
  int port_ = 0;
  bool running_ = false;
  std::unique_ptr<testsupport::ChildProcess> process_;
};

// A password file for tervane-link, mode 0600.
inline std::string WritePasswordFile(const std::string& path, const std::string& password) {
  std::ofstream(path) << password << "\n";
  std::filesystem::permissions(
      path, std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);
  return path;
}

}  // namespace linktest
