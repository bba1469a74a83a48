// GoogleTest main on a real X server: starts Xvfb on a free display, runs the tests
// inside a QApplication on it, and stops it. Without Xvfb the tests skip. No window
// manager runs: one starting beside the tests would race their first windows, and
// what is checked (pixels reaching the server) does not depend on one.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QApplication>
#include <cstdlib>
#include <string>

#include "xvfb_screen.h"

namespace {

pid_t Spawn(const std::vector<std::string>& argv, int keepFd = -1) {
  pid_t pid = fork();
  if (pid == 0) {
    int null = open("/dev/null", O_RDWR);
    dup2(null, STDOUT_FILENO);
    dup2(null, STDERR_FILENO);
    if (keepFd >= 0) fcntl(keepFd, F_SETFD, 0);
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  return pid;
}

// Starts Xvfb with -displayfd; returns the display name, "" when it did not start.
std::string StartXvfb(pid_t* server) {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) return "";
  *server = Spawn({"Xvfb", "-displayfd", std::to_string(pipeFds[1]), "-screen", "0", "1024x768x24",
                   "-nolisten", "tcp", "-noreset"},
                  pipeFds[1]);
  close(pipeFds[1]);
  std::string number;
  pollfd wait{pipeFds[0], POLLIN, 0};
  char c;
  while (poll(&wait, 1, 10000) > 0 && read(pipeFds[0], &c, 1) == 1 && c != '\n') number += c;
  close(pipeFds[0]);
  return number.empty() ? "" : ":" + number;
}

bool OnPath(const char* program) {
  std::string command = std::string("command -v ") + program + " >/dev/null 2>&1";
  return std::system(command.c_str()) == 0;
}

}  // namespace

namespace xvfbtest {
bool available = false;
}

int main(int argc, char** argv) {
  bool listing = false;  // test discovery only lists the tests: no server then
  for (int i = 1; i < argc; ++i) listing |= std::string(argv[i]) == "--gtest_list_tests";
  ::testing::InitGoogleTest(&argc, argv);
  pid_t server = -1;
  if (!listing && OnPath("Xvfb")) {
    std::string display = StartXvfb(&server);
    if (!display.empty()) {
      setenv("DISPLAY", display.c_str(), 1);
      xvfbtest::available = true;
    }
  }
  int result;
  if (xvfbtest::available) {
    qputenv("QT_QPA_PLATFORM", "xcb");
    QApplication app(argc, argv);
    result = RUN_ALL_TESTS();
  } else {
    result = RUN_ALL_TESTS();  // every test skips
  }
  if (server > 0) {
    kill(server, SIGTERM);
    waitpid(server, nullptr, 0);
  }
  return result;
}
