// The Win32 backend: dialog windows (dialog_window.h), MessageBoxW,
// GetOpenFileNameW and GetSaveFileNameW, MessageBeep.
//
// Dialogs are modeless system dialogs (CreateDialogIndirectParamW) run modally by
// the backend's own loop, not DialogBoxIndirectParamW: the dialog layer makes the
// window before it sends kInit, runs it, and destroys it as three separate steps,
// and DialogBoxIndirectParamW would do all three inside one call.
#include "win32_backend.h"

#include <commdlg.h>

#include <algorithm>
#include <string>
#include <vector>

#include "dialog_window.h"
#include "ui/backend.h"
#include "ui/dialog_model.h"
#include "wide_text.h"

namespace ui_win32 {

static std::function<void(ui::Dialog*)> shownHook;

static DialogWindow* WindowOf(ui::Dialog* dialog) {
  return dialog ? static_cast<DialogWindow*>(dialog->backendData) : nullptr;
}

// The window a modal piece belongs to: its owner dialog's, else the active one.
static HWND OwnerWindow(ui::Dialog* owner) {
  if (DialogWindow* window = WindowOf(owner)) return window->Handle();
  return GetActiveWindow();
}

namespace {

class Win32Backend final : public ui::Backend {
 public:
  const char* Name() const override { return "win32"; }

  bool CreateDialogWindow(ui::Dialog* dialog) override {
    DialogWindow* window = DialogWindow::Create(dialog, OwnerWindow(dialog->owner));
    dialog->backendData = window;
    return window != nullptr;
  }

  void RunDialogLoop(ui::Dialog* dialog) override { WindowOf(dialog)->RunLoop(shownHook); }

  void DestroyDialogWindow(ui::Dialog* dialog) override {
    delete WindowOf(dialog);
    dialog->backendData = nullptr;
  }

  void DialogChanged(ui::Dialog* dialog, int index, ui::Change change, int row,
                     int column) override {
    if (DialogWindow* window = WindowOf(dialog)) window->Apply(index, change, row, column);
  }

  void DialogEnded(ui::Dialog* dialog) override {
    if (DialogWindow* window = WindowOf(dialog)) window->Wake();
  }

  void TimerChanged(ui::Dialog* dialog, int timerId) override {
    if (DialogWindow* window = WindowOf(dialog)) window->TimerChanged(timerId);
  }

  // The flags and answers of the dialog layer are the system's own values.
  int ShowMessageBox(const ui::MessageBoxRequest& request) override {
    unsigned flags = request.flags & (ui::kMbButtonsMask | ui::kMbIconMask | ui::kMbDefButtonMask);
    return MessageBoxW(OwnerWindow(request.owner), WideFromCp1252(request.text).c_str(),
                       WideFromCp1252(request.caption).c_str(), flags);
  }

  std::string ShowFileDialog(const ui::FileDialogRequest& request) override {
    ui::FileDialogSettings& s = *request.settings;
    // "name\0pattern\0" for each filter, and one more NUL at the end.
    std::wstring filters;
    for (int i = 0; i < s.filterCount; ++i) {
      filters += WideFromCp1252(s.filters[i].name ? s.filters[i].name : "");
      filters += L'\0';
      filters += WideFromCp1252(s.filters[i].pattern ? s.filters[i].pattern : "*.*");
      filters += L'\0';
    }
    filters += L'\0';
    std::vector<wchar_t> file(32768, L'\0');
    std::wstring proposed = WidePath(request.proposedName);
    proposed.copy(file.data(), std::min(proposed.size(), file.size() - 1));
    std::wstring folder = WidePath(request.folder);
    std::wstring title = WideFromCp1252(s.title ? s.title : "");
    std::wstring extension = WidePath(s.defaultExtension);

    OPENFILENAMEW dialog{};
    dialog.lStructSize = sizeof dialog;
    dialog.hwndOwner = OwnerWindow(s.owner);
    dialog.lpstrFilter = s.filterCount > 0 ? filters.c_str() : nullptr;
    dialog.nFilterIndex = DWORD(s.filterIndex);
    dialog.lpstrFile = file.data();
    dialog.nMaxFile = DWORD(file.size());
    dialog.lpstrInitialDir = folder.c_str();
    dialog.lpstrTitle = title.empty() ? nullptr : title.c_str();
    dialog.lpstrDefExt = extension.empty() ? nullptr : extension.c_str();
    // The dialog layer moves the current directory itself after a choice.
    dialog.Flags = OFN_EXPLORER | OFN_NOCHANGEDIR;
    if (s.options & ui::kFileMustExist) dialog.Flags |= OFN_FILEMUSTEXIST;
    if (s.options & ui::kPathMustExist) dialog.Flags |= OFN_PATHMUSTEXIST;
    if (s.options & ui::kHideReadOnly) dialog.Flags |= OFN_HIDEREADONLY;
    if (s.options & ui::kOverwritePrompt) dialog.Flags |= OFN_OVERWRITEPROMPT;
    if (s.options & ui::kCreatePrompt) dialog.Flags |= OFN_CREATEPROMPT;
    BOOL chosen = request.save ? GetSaveFileNameW(&dialog) : GetOpenFileNameW(&dialog);
    if (!chosen) return "";
    if (dialog.nFilterIndex > 0) s.filterIndex = int(dialog.nFilterIndex);
    return PathFromWide(file.data());
  }

  void SoundBeep(ui::BeepKind kind) override { MessageBeep(UINT(kind)); }
};

Win32Backend& TheBackend() {
  static Win32Backend backend;
  return backend;
}

}  // namespace

void Install() { ui::SetBackend(&TheBackend()); }
void Uninstall() { ui::SetBackend(nullptr); }

HWND DialogHandle(ui::Dialog* dialog) {
  DialogWindow* window = WindowOf(dialog);
  return window ? window->Handle() : nullptr;
}

HWND ControlHandle(ui::Dialog* dialog, int id) {
  DialogWindow* window = WindowOf(dialog);
  return window ? window->ControlHandle(ui::FindControl(dialog, id)) : nullptr;
}

void SetShownHook(std::function<void(ui::Dialog*)> hook) { shownHook = std::move(hook); }

}  // namespace ui_win32
