// The system window of one dialog: created hidden from the in-memory template,
// kept equal to the dialog model, run modally by the backend's own message loop,
// and the user's mouse and keyboard turned into the calls of ui/user_input.h.
//
// The model is the one truth. Controls never change their own state: buttons are
// the manual kinds, so a click only reports itself and the model checks them; the
// keys the dialog manager would act on (Tab, Enter, Escape) and the close box go to
// the model; a list view's own selection is followed into the model and then set
// back from it. While the window shows a change of the model, the notifications
// the controls send about it are ignored.
#pragma once

#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <functional>
#include <vector>

#include "ui/dialog_model.h"

namespace ui_win32 {

class DialogWindow {
 public:
  // Creates the window (hidden) over `owner` (nullptr: no owner); null when the
  // system refused it.
  static DialogWindow* Create(ui::Dialog* dialog, HWND owner);
  ~DialogWindow();

  HWND Handle() const { return hwnd_; }
  HWND ControlHandle(int index) const;

  void Apply(int index, ui::Change change, int row, int column);  // model → window
  void TimerChanged(int timerId);
  // Shows the window, disables the owner and runs until the dialog ended.
  void RunLoop(const std::function<void(ui::Dialog*)>& shownHook);
  void Wake();  // lets the loop see that the dialog ended

 private:
  DialogWindow(ui::Dialog* dialog, HWND owner) : dialog_(dialog), owner_(owner) {}
  static INT_PTR CALLBACK Procedure(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam);
  bool FindControls();
  int IndexOf(HWND control) const;
  bool HandleKey(const MSG& message);
  void OnCommand(int index, unsigned code);
  void OnListNotify(int index, const NMHDR* header);
  void FillList(int index);
  void InsertRow(int index, int row);
  void ShowRowSelection(int index);
  void ShowIcon(int index);

  ui::Dialog* dialog_;
  HWND owner_;
  HWND hwnd_ = nullptr;
  std::vector<HWND> controls_;  // by control index
  std::vector<HICON> icons_;    // by control index; owned
  HICON dialogIcon_ = nullptr;  // owned
  int syncing_ = 0;             // > 0 while the model is being shown
  int pressed_ = -1;            // the button whose press took the focus, until its click
  bool ready_ = false;          // the controls are known
};

}  // namespace ui_win32
