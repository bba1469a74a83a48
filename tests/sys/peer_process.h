// Runs area_peer as a separate process and talks to it line by line, for tests
// that need a second holder of a shared area or an instance lock, or one that
// dies while holding it.
#pragma once

#include <string>

#include "support/child_process.h"

class PeerProcess {
 public:
  // The peer's error output stays the test's; the peer ends when its input does.
  PeerProcess() : child_({AREA_PEER}, {}, {.mergeStderr = false, .killAtEnd = false}) {}

  // Sends one command and returns the answer line, or "no answer" when the peer
  // is gone or silent for ten seconds.
  std::string Ask(const std::string& command) { return Send(command) ? Receive() : "no answer"; }

  // The two halves of Ask, for running several peers at once.
  bool Send(const std::string& command) { return child_.Write(command + "\n"); }
  std::string Receive() { return child_.ReadLine(10.0).value_or("no answer"); }

  // Sends `signal` to the peer (it keeps running if it handles it).
  void Signal(int signal) { child_.Signal(signal); }

  // The peer's process id, for looking at it in /proc.
  pid_t Pid() const { return child_.pid(); }

  // Kills the peer at once, as a crash would, and waits until it is gone.
  void Kill() { child_.Kill(); }

 private:
  testsupport::ChildProcess child_;
};
