// Driving another thread's or process's dialog windows with messages, as a user's
// mouse would: finding a dialog by its title, reading control texts, clicking
// buttons. The dialog checks of the Windows build use it under Wine.
#pragma once

#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <string>
#include <vector>

namespace win_driver {

// The visible top-level window of `processId` (0: any process) with exactly
// `title`, waited for up to `timeoutMs`; null when none came.
HWND WaitForDialog(DWORD processId, const std::wstring& title, int timeoutMs);

// A control's text (cross-process too), as UTF-8.
std::string ControlText(HWND dialog, int id);
// Waits up to `timeoutMs` for the control's text to be `text`.
bool WaitForText(HWND dialog, int id, const std::string& text, int timeoutMs);

// Clicks the button as the mouse would (press and release on it); false when the
// dialog's thread did not answer.
bool Click(HWND dialog, int id);
bool IsChecked(HWND dialog, int id);
bool IsEnabled(HWND dialog, int id);

// A list view's column headers and cell texts; only for a window of this process.
std::vector<std::string> ListColumns(HWND list);
int ListRowCount(HWND list);
std::string ListCell(HWND list, int row, int column);

std::string Utf8(const std::wstring& text);

}  // namespace win_driver
