// Window driving by messages (see the header). Messages go with a timeout, so a
// dialog that hangs makes the check fail instead of hanging it.
#include "window_driver.h"

#include <commctrl.h>

namespace win_driver {

namespace {

// Each sent message waits at most 10 seconds; with SMTO_ABORTIFHUNG it also gives up early when
// the receiving thread is judged hung.
constexpr UINT kAnswerMs = 10000;

// Passed to MatchWindow through the LPARAM of EnumWindows; found stays null when no window
// matches.
struct Search {
  DWORD processId;
  const std::wstring* title;
  HWND found;
};

// Returning FALSE stops the enumeration at the first match. Titles are read into 255 characters,
// so a longer title never compares equal.
BOOL CALLBACK MatchWindow(HWND hwnd, LPARAM parameter) {
  auto* search = reinterpret_cast<Search*>(parameter);
  DWORD owner = 0;
  GetWindowThreadProcessId(hwnd, &owner);
  if (search->processId != 0 && owner != search->processId) return TRUE;
  if (!IsWindowVisible(hwnd)) return TRUE;
  wchar_t text[256] = {};
  GetWindowTextW(hwnd, text, 256);
  if (*search->title != text) return TRUE;
  search->found = hwnd;
  return FALSE;
}

// Gives -1 when the message timed out or failed, so callers treat any negative result as no
// answer.
LRESULT Send(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
  DWORD_PTR result = 0;
  if (!SendMessageTimeoutW(hwnd, message, wParam, lParam, SMTO_ABORTIFHUNG, kAnswerMs, &result))
    return -1;
  return LRESULT(result);
}

}  // namespace

std::string Utf8(const std::wstring& text) {
  if (text.empty()) return {};
  // The first call only measures the UTF-8 length; the second fills a string of that size.
  int n =
      WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string out(size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(CP_UTF8, 0, text.data(), int(text.size()), out.data(), n, nullptr, nullptr);
  return out;
}

HWND WaitForDialog(DWORD processId, const std::wstring& title, int timeoutMs) {
  // Polls every 100 ms: timeoutMs 250 tries at 0, 100 and 200, and timeoutMs 0 tries once.
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    Search search{processId, &title, nullptr};
    EnumWindows(MatchWindow, LPARAM(&search));
    if (search.found) return search.found;
    Sleep(100);
  }
  return nullptr;
}

std::string ControlText(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  // A marker text rather than an error, so WaitForText simply keeps failing its comparison.
  if (!control) return "<no control " + std::to_string(id) + ">";
  wchar_t text[512] = {};
  if (Send(control, WM_GETTEXT, 512, LPARAM(text)) < 0) return "<no answer>";
  return Utf8(text);
}

bool WaitForText(HWND dialog, int id, const std::string& text, int timeoutMs) {
  for (int waited = 0; waited <= timeoutMs; waited += 100) {
    if (ControlText(dialog, id) == text) return true;
    Sleep(100);
  }
  return false;
}

bool Click(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button && Send(button, BM_CLICK, 0, 0) >= 0;
}

bool IsChecked(HWND dialog, int id) {
  HWND button = GetDlgItem(dialog, id);
  return button && Send(button, BM_GETCHECK, 0, 0) == BST_CHECKED;
}

bool IsEnabled(HWND dialog, int id) {
  HWND control = GetDlgItem(dialog, id);
  return control && IsWindowEnabled(control);
}

std::vector<std::string> ListColumns(HWND list) {
  std::vector<std::string> headers;
  for (int column = 0;; ++column) {
    wchar_t text[128] = {};
    LVCOLUMNW lvc{};
    lvc.mask = LVCF_TEXT;
    lvc.pszText = text;
    lvc.cchTextMax = 128;
    // Stops at the first index the list rejects (result 0) or on no answer (-1).
    if (Send(list, LVM_GETCOLUMNW, WPARAM(column), LPARAM(&lvc)) <= 0) break;
    headers.push_back(Utf8(text));
  }
  return headers;
}

// -1 when the list did not answer.
int ListRowCount(HWND list) { return int(Send(list, LVM_GETITEMCOUNT, 0, 0)); }

std::string ListCell(HWND list, int row, int column) {
  wchar_t text[256] = {};
  LVITEMW item{};
  item.iSubItem = column;
  item.pszText = text;
  item.cchTextMax = 256;
  // The result is ignored; on failure the buffer stays zeroed and an empty string comes back.
  Send(list, LVM_GETITEMTEXTW, WPARAM(row), LPARAM(&item));
  return Utf8(text);
}

}  // namespace win_driver
