// IpcProbe.exe driven by messages from another process (see the header).
#include "probe_check.h"

#include <cstdio>

#include "window_driver.h"

namespace {

// Control ids of IpcProbe's "MainDialog".
enum : int {
  // Control ids of IpcProbe's dialog, as GetDlgItem-style lookups in win_driver expect them.
  kLinkButton = 1001,
  kOnlineField = 1011,
  kLegIdentField = 1020,
  kLinkedField = 1021,
};

// Returning `ok` lets each step fold its result into the caller's flag with &=.
bool Report(bool ok, const std::string& what) {
  std::printf("probe: %s %s\n", ok ? "ok  " : "FAIL", what.c_str());
  std::fflush(stdout);
  return ok;
}

}  // namespace

bool CheckIpcProbe(const std::string& probeExe, const std::string& activeIdent) {
  using namespace win_driver;
  // The path is quoted so that it stays one argument when it holds spaces. Each char is widened on
  // its own.
  std::wstring command = L"\"" + std::wstring(probeExe.begin(), probeExe.end()) + L"\"";
  STARTUPINFOW startup{};
  startup.cb = sizeof startup;
  PROCESS_INFORMATION process{};
  if (!CreateProcessW(nullptr, command.data(), nullptr, nullptr, FALSE, 0, nullptr, nullptr,
                      &startup, &process))
    return Report(false, probeExe + " could not be started");
  bool ok = true;
  // The dialog is looked for only among the windows of the started process, by its title.
  HWND dialog = WaitForDialog(process.dwProcessId, L"IpcProbe 1.10", 20000);
  ok &= Report(dialog != nullptr, "IpcProbe's window appeared");
  if (dialog) {
    ok &= Report(ControlText(dialog, kLinkButton) == "Link to Tervane",
                 "its link button reads \"Link to Tervane\"");
    ok &= Report(Click(dialog, kLinkButton), "\"Link to Tervane\" was clicked");
    // Each wait comes before the text it reports is read.
    bool online = WaitForText(dialog, kOnlineField, "GPS ONLINE", 10000);
    ok &= Report(online, "the online field reads \"" + ControlText(dialog, kOnlineField) + "\"");
    bool leg = WaitForText(dialog, kLegIdentField, activeIdent, 5000);
    ok &= Report(leg, "the active leg's ident reads \"" + ControlText(dialog, kLegIdentField) +
                          "\" (the unit's: " + activeIdent + ")");
    // The linked field is printed, not checked.
    std::printf("probe: the linked field reads \"%s\"\n",
                ControlText(dialog, kLinkedField).c_str());
    // WM_CLOSE acts like the close box. Posting it does not wait; the wait for the process
    // follows.
    PostMessageW(dialog, WM_CLOSE, 0, 0);
  }
  DWORD exitCode = 1;
  // `exitCode` keeps 1 unless the process ended within 20 seconds and its code could be read.
  bool ended = WaitForSingleObject(process.hProcess, 20000) == WAIT_OBJECT_0 &&
               GetExitCodeProcess(process.hProcess, &exitCode);
  // A probe that did not end is killed so it does not outlive the check. The report then shows -1.
  if (!ended) TerminateProcess(process.hProcess, 1);
  ok &= Report(ended && exitCode == 0, "IpcProbe ended with exit code " +
                                           std::to_string(ended ? int(exitCode) : -1) +
                                           " after its close box");
  // Both handles from CreateProcessW are closed on every path after a successful start.
  CloseHandle(process.hThread);
  CloseHandle(process.hProcess);
  return ok;
}
