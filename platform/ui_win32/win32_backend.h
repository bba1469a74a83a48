// The Win32 backend of the dialog layer, for the Windows builds: dialogs are the
// system's own dialog windows made from in-memory dialog templates, list views the
// common controls' report view, message boxes, file dialogs and beeps the
// system's own. A program (or a DLL that shows dialogs) calls Install() once; from
// then on every dialog of the dialog layer linked into it is a real window.
#pragma once

#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <functional>

#include "ui/dialog.h"

namespace ui_win32 {

void Install();
void Uninstall();

// For tests and tools: the window of an open dialog and of a control (by id).
HWND DialogHandle(ui::Dialog* dialog);
HWND ControlHandle(ui::Dialog* dialog, int id);

// Called each time a dialog's window has been shown, before its loop runs (tests
// drive the window from here); nullptr removes it.
void SetShownHook(std::function<void(ui::Dialog*)> hook);

}  // namespace ui_win32
