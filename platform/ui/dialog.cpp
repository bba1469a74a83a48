// Modal dialogs and the control operations of dialog procedures: the model is
// changed here and the backend is told; messages reach the procedure through
// DeliverMessage.
#include "ui/dialog.h"

#include <algorithm>
#include <cstring>
#include <memory>

#include "ui/backend.h"
#include "ui/dialog_model.h"

namespace ui {

// Runs modal dialogs and applies a procedure's control operations to the in-memory dialog model.
// RunModalDialog builds one Control per template entry, has the current backend make a window,
// sends kInit, gives the first focus, runs the backend's loop until the dialog ends, then sends
// kDestroy, drops the timers and destroys the window. Each control operation finds its control by
// id through LookupControl, changes the model first and then tells the backend through Changed or
// DialogChanged. Messages reach the procedure only through DeliverMessage. FindControl returns the
// first control whose id matches, and kNoId never matches because labels may share it.
int FindControl(const Dialog* dialog, int id) {
  if (!dialog || id == kNoId) return -1;
  for (size_t i = 0; i < dialog->controls.size(); ++i) {
    if (dialog->controls[i].id == id) return int(i);
  }
  return -1;
}

// A null dialog gets its own report because the unknown-id report reads dialog->source->name.
Control* LookupControl(Dialog* dialog, int id, const char* operation) {
  if (!dialog) {
    ReportProblem(std::string(operation) + ": no dialog");
    return nullptr;
  }
  int index = FindControl(dialog, id);
  if (index < 0) {
    ReportProblem(std::string(operation) + ": dialog " + dialog->source->name + " has no control " +
                  std::to_string(id));
    return nullptr;
  }
  return &dialog->controls[size_t(index)];
}

void Changed(Dialog* dialog, const Control* control, Change change, int row, int column) {
  // The index is the control's offset in dialog->controls, so the pointer must point into that
  // vector; a null control gives -1, which stands for the dialog itself.
  int index = control ? int(control - dialog->controls.data()) : -1;
  CurrentBackend().DialogChanged(dialog, index, change, row, column);
}

bool DeliverMessage(Dialog* dialog, const Message& message) {
  // A dialog without a procedure counts every message as unhandled.
  return dialog->proc && dialog->proc(dialog, message);
}

void MoveFocus(Dialog* dialog, int index, FocusSelection selection) {
  int old = dialog->focus;
  // The selection is set even when the focus stays put. For text "abc", kSelectAll gives 0..3 and
  // kCaretAtEnd gives 3..3.
  if (index >= 0 && selection != FocusSelection::kKeep) {
    Control& c = dialog->controls[size_t(index)];
    if (c.kind == kEdit) {
      c.selEnd = int(c.text.size());
      c.selStart = selection == FocusSelection::kSelectAll ? 0 : c.selEnd;
      Changed(dialog, &c, Change::kTextSelection);
    }
  }
  // Re-focusing the same control sends neither kFocus nor kLostFocus.
  if (old == index) return;
  dialog->focus = index;
  // The backend hears of the new focus before the procedure gets kLostFocus.
  CurrentBackend().DialogChanged(dialog, index, Change::kFocus, -1, -1);
  if (old >= 0 && dialog->controls[size_t(old)].kind == kEdit) {
    DeliverMessage(dialog, {kCommand, dialog->controls[size_t(old)].id, kLostFocus});
  }
}

bool ControlTakesFocus(const Control& c) {
  return c.kind != kGroupBox && c.kind != kStaticText && c.kind != kIconStatic;
}

int RunModalDialog(const DialogTemplate& dialogTemplate, DialogProc proc, Dialog* owner) {
  // The unique_ptr frees the Dialog when this function returns, so no Dialog* of this run may be
  // used afterwards.
  auto dialog = std::make_unique<Dialog>();
  dialog->source = &dialogTemplate;
  dialog->proc = proc;
  dialog->owner = owner;
  dialog->title = dialogTemplate.title ? dialogTemplate.title : "";
  for (int i = 0; i < dialogTemplate.controlCount; ++i) {
    const ControlTemplate& t = dialogTemplate.controls[i];
    Control c;
    c.source = &t;
    c.id = t.id;
    c.kind = t.kind;
    c.style = t.style;
    c.text = t.text ? t.text : "";
    // The kHidden and kDisabled style bits give the starting state; SetItemIcon, ShowItem and the
    // other operations change it later.
    c.visible = !(t.style & kHidden);
    c.enabled = !(t.style & kDisabled);
    dialog->controls.push_back(std::move(c));
  }

  Backend& backend = CurrentBackend();
  // Returning here means the procedure never sees a message.
  if (!backend.CreateDialogWindow(dialog.get())) return -1;

  DeliverMessage(dialog.get(), {kInit});
  // A procedure that ended the dialog or set the focus during kInit keeps its choice.
  if (!dialog->ended && dialog->focus < 0) {
    for (size_t i = 0; i < dialog->controls.size(); ++i) {
      const Control& c = dialog->controls[i];
      // The first control in template order that is a tab stop, visible, enabled and focusable
      // gets the focus with its text selected.
      if ((c.style & kTabStop) && c.visible && c.enabled && ControlTakesFocus(c)) {
        MoveFocus(dialog.get(), int(i), FocusSelection::kSelectAll);
        break;
      }
    }
  }
  if (!dialog->ended) backend.RunDialogLoop(dialog.get());

  // kDestroy comes even when kInit ended the dialog. The timers are cleared only after it, so its
  // handler still sees them.
  DeliverMessage(dialog.get(), {kDestroy});
  dialog->timers.clear();
  backend.DestroyDialogWindow(dialog.get());
  // This is the result of the last EndDialog call, or 0 if none was made.
  return dialog->result;
}

bool EndDialog(Dialog* dialog, int result) {
  if (!dialog) return false;
  dialog->result = result;
  // Each call overwrites the result, but the backend hears only the first call. EndDialog(d, 1)
  // followed by EndDialog(d, 2) returns 2 with one DialogEnded.
  if (!dialog->ended) {
    dialog->ended = true;
    CurrentBackend().DialogEnded(dialog);
  }
  return true;
}

const char* DialogName(Dialog* dialog) { return dialog ? dialog->source->name : ""; }

bool SetDialogTitle(Dialog* dialog, const char* title) {
  if (!dialog) return false;
  dialog->title = title ? title : "";
  CurrentBackend().DialogChanged(dialog, -1, Change::kTitle, -1, -1);
  return true;
}

std::string GetDialogTitle(Dialog* dialog) { return dialog ? dialog->title : std::string(); }

bool SetDialogIcon(Dialog* dialog, const Icon* icon) {
  if (!dialog) return false;
  dialog->icon = icon;
  CurrentBackend().DialogChanged(dialog, -1, Change::kIcon, -1, -1);
  return true;
}

bool SetItemIcon(Dialog* dialog, int id, const Icon* icon) {
  Control* c = LookupControl(dialog, id, "SetItemIcon");
  if (!c) return false;
  c->icon = icon;
  Changed(dialog, c, Change::kIcon);
  return true;
}

bool SetItemText(Dialog* dialog, int id, const char* text) {
  Control* c = LookupControl(dialog, id, "SetItemText");
  if (!c) return false;
  c->text = text ? text : "";
  // The selection is reset because the old one could lie past the new text's end. The edit limit
  // is not applied here.
  c->selStart = c->selEnd = 0;
  Changed(dialog, c, Change::kText);
  return true;
}

std::string GetItemText(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "GetItemText");
  return c ? c->text : std::string();
}

int GetItemText(Dialog* dialog, int id, char* buffer, int bufferSize) {
  if (!buffer || bufferSize <= 0) return 0;
  // The buffer is emptied first, so a failed lookup still leaves a valid empty string.
  buffer[0] = '\0';
  Control* c = LookupControl(dialog, id, "GetItemText");
  if (!c) return 0;
  // With bufferSize 5 and text "abcdefg", n is 4: "abcd" and a NUL are written, and 4 is returned.
  size_t n = std::min(c->text.size(), size_t(bufferSize - 1));
  std::memcpy(buffer, c->text.data(), n);
  buffer[n] = '\0';
  return int(n);
}

bool SetItemTip(Dialog* dialog, int id, const char* text) {
  Control* c = LookupControl(dialog, id, "SetItemTip");
  if (!c) return false;
  c->tip = text ? text : "";
  Changed(dialog, c, Change::kTip);
  return true;
}

bool ShowRefusal(Dialog* dialog, int id, const char* reason) {
  Control* c = LookupControl(dialog, id, "ShowRefusal");
  if (!c) return false;
  std::string text = reason ? reason : "";
  // Clearing a refusal that is not there tells the backend nothing. Repeating the same non-empty
  // reason still notifies.
  if (text.empty() && c->refusal.empty()) return true;
  c->refusal = std::move(text);
  Changed(dialog, c, Change::kRefusal);
  return true;
}

std::string GetItemRefusal(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "GetItemRefusal");
  return c ? c->refusal : std::string();
}

bool SetDialogPosition(Dialog* dialog, int x, int y) {
  if (!dialog) return false;
  // The backend is not told; the position only records where the window should open or now is.
  dialog->placed = true;
  dialog->x = x;
  dialog->y = y;
  return true;
}

bool GetDialogPosition(Dialog* dialog, int* x, int* y) {
  if (!dialog || !dialog->placed) return false;
  *x = dialog->x;
  *y = dialog->y;
  return true;
}

bool EnableItem(Dialog* dialog, int id, bool enable) {
  Control* c = LookupControl(dialog, id, "EnableItem");
  if (!c) return false;
  // The backend is told only when the state actually changes.
  if (c->enabled != enable) {
    c->enabled = enable;
    Changed(dialog, c, Change::kEnabled);
  }
  return true;
}

bool IsItemEnabled(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "IsItemEnabled");
  return c && c->enabled;
}

bool ShowItem(Dialog* dialog, int id, bool show) {
  Control* c = LookupControl(dialog, id, "ShowItem");
  if (!c) return false;
  if (c->visible != show) {
    c->visible = show;
    Changed(dialog, c, Change::kVisible);
  }
  return true;
}

bool IsItemVisible(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "IsItemVisible");
  return c && c->visible;
}

bool CheckItem(Dialog* dialog, int id, bool checked) {
  Control* c = LookupControl(dialog, id, "CheckItem");
  if (!c) return false;
  // Only this control changes; the other radio buttons of its group keep their check state.
  if (c->kind != kCheckBox && c->kind != kAutoRadioButton) {
    ReportProblem(std::string("CheckItem: control ") + std::to_string(id) + " of " +
                  dialog->source->name + " cannot be checked");
    return false;
  }
  if (c->checked != checked) {
    c->checked = checked;
    Changed(dialog, c, Change::kChecked);
  }
  return true;
}

bool IsItemChecked(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "IsItemChecked");
  return c && c->checked;
}

bool SetFocusItem(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "SetFocusItem");
  if (!c) return false;
  // This refusal returns false without reporting a problem, unlike an unknown id.
  if (!c->visible || !c->enabled || !ControlTakesFocus(*c)) return false;
  // kKeep leaves an edit's selection as it was.
  MoveFocus(dialog, int(c - dialog->controls.data()), FocusSelection::kKeep);
  return true;
}

int FocusedItem(Dialog* dialog) {
  if (!dialog || dialog->focus < 0) return 0;
  return dialog->controls[size_t(dialog->focus)].id;
}

bool SelectAllText(Dialog* dialog, int id) {
  Control* c = LookupControl(dialog, id, "SelectAllText");
  // A non-edit control fails silently here; LimitText behaves the same way.
  if (!c || c->kind != kEdit) return false;
  c->selStart = 0;
  c->selEnd = int(c->text.size());
  Changed(dialog, c, Change::kTextSelection);
  return true;
}

bool LimitText(Dialog* dialog, int id, int maxChars) {
  Control* c = LookupControl(dialog, id, "LimitText");
  if (!c || c->kind != kEdit) return false;
  // Zero and negative values both restore 30000, the Control's default.
  c->limit = maxChars > 0 ? maxChars : 30000;  // 0 lifts the limit, as on the original
  Changed(dialog, c, Change::kLimit);
  return true;
}

bool RepaintNow(Dialog* dialog, int id) {
  if (!dialog) return false;
  // Id 0 means the whole dialog, sent with control index -1.
  if (id == 0) {
    CurrentBackend().DialogChanged(dialog, -1, Change::kRepaint, -1, -1);
    return true;
  }
  Control* c = LookupControl(dialog, id, "RepaintNow");
  if (!c) return false;
  Changed(dialog, c, Change::kRepaint);
  return true;
}

bool SendCommand(Dialog* dialog, int id, CommandCode code) {
  if (!dialog) return false;
  // The id is not checked against the dialog's controls, so no problem is reported for an unknown
  // id.
  return DeliverMessage(dialog, {kCommand, id, code});
}

bool SetTimer(Dialog* dialog, int timerId, unsigned periodMs) {
  // A period of 0 is rejected because it would make the timer due on every tick.
  if (!dialog || periodMs == 0) return false;
  auto it = std::find_if(dialog->timers.begin(), dialog->timers.end(),
                         [&](const DialogTimer& t) { return t.id == timerId; });
  // The due time counts from the dialog's clock now. With clockMs 500 and periodMs 250, dueMs is
  // 750, and resetting an existing id restarts it the same way.
  DialogTimer timer{timerId, periodMs, dialog->clockMs + periodMs};
  if (it != dialog->timers.end()) {
    *it = timer;
  } else {
    dialog->timers.push_back(timer);
  }
  CurrentBackend().TimerChanged(dialog, timerId);
  return true;
}

bool KillTimer(Dialog* dialog, int timerId) {
  if (!dialog) return false;
  auto it = std::find_if(dialog->timers.begin(), dialog->timers.end(),
                         [&](const DialogTimer& t) { return t.id == timerId; });
  // Killing an unknown timer returns false without a report or a backend call.
  if (it == dialog->timers.end()) return false;
  dialog->timers.erase(it);
  CurrentBackend().TimerChanged(dialog, timerId);
  return true;
}

}  // namespace ui
