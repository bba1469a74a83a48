// The second process of the Windows smoke runs: this program again, through
// CreateProcess, sharing the console.
#include "run_self.h"

#include <windows.h>

#include <string>

int RunSelf(const char* argument) {
  char self[MAX_PATH];
  DWORD n = GetModuleFileNameA(nullptr, self, MAX_PATH);
  // If n equals MAX_PATH, the path was cut short, so it cannot be used to start the program.
  if (n == 0 || n >= MAX_PATH) return -1;
  // The command line is the quoted program path, a space, then the argument. CreateProcessA gets a
  // writable buffer through command.data().
  std::string command = "\"";
  command.append(self, n);
  command.append("\" ");
  command.append(argument);
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessA(self, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr, &startup,
                      &process))
    return -1;
  // The wait has no limit, so a child that hangs blocks the caller.
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD code = 0;
  // If the exit code cannot be read, the result is -1.
  if (!GetExitCodeProcess(process.hProcess, &code)) code = static_cast<DWORD>(-1);
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return static_cast<int>(code);
}
