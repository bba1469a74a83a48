// TervData.dll shows its dialogs as the system's own windows: the dialog layer
// linked into the DLL gets the Win32 backend as the DLL is loaded, before the
// simulator can call OpenMainDialog. (The DLL carries its own copy of the layer,
// so this touches no other module's dialogs.)
#include "win32_backend.h"

static const bool kNativeDialogs = [] {
  ui_win32::Install();
  return true;
}();
