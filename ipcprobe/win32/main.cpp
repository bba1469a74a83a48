// IpcProbe.exe: the monitor's dialog as a Windows program, shown by the Win32
// dialog backend. It takes no options; the Linux build's terminal console
// (--text) is not part of it. Any argument shows what the program does.
#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include "ipcprobe.h"
#include "ui/message_box.h"
#include "win32_backend.h"

int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR commandLine, int) {
  ui_win32::Install();
  if (commandLine && *commandLine) {
    ui::MessageBox(nullptr,
                   "IpcProbe 1.10 attaches to the shared areas of a running Tervane GPS unit\n"
                   "(TERVANE_COM_IPC_11, TERVANE_PGR_IPC_11), shows the unit's status and its\n"
                   "active leg once a second, and sends it requests: reload the program, make\n"
                   "the previous or next leg active, switch the autopilot heading coupling,\n"
                   "simulate a power failure. Only one IpcProbe runs at a time.\n\n"
                   "It takes no options. Exit status: 0 when the window was closed; 1 when\n"
                   "another IpcProbe is already running; 2 for arguments given; 3 when the\n"
                   "window cannot be shown or its timer cannot be started.",
                   "IpcProbe", ui::kMbOk | ui::kMbIconInformation);
    return kExitUsage;
  }
  return RunIpcProbe();
}
