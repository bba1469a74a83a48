// The user's actions on a dialog model, in the original platform's order of events
// (see user_input.h). Every message may re-enter the layer, end the dialog or
// change any control, so nothing is held across a delivery but indices.
#include "ui/user_input.h"

#include <algorithm>

#include "ui/backend.h"
#include "ui/list_view.h"

namespace ui::input {

static Control& At(Dialog* dialog, int index) { return dialog->controls[size_t(index)]; }

static bool Live(Dialog* dialog, int index) {
  const Control& c = At(dialog, index);
  return c.visible && c.enabled;
}

static bool IsButton(ControlKind kind) {
  return kind == kPushButton || kind == kDefPushButton || kind == kCheckBox ||
         kind == kAutoRadioButton;
}

bool Press(Dialog* dialog, int index) {
  if (!Live(dialog, index)) return false;
  const Control& c = At(dialog, index);
  if (!ControlTakesFocus(c)) return false;
  MoveFocus(dialog, index, c.kind == kEdit ? FocusSelection::kCaretAtEnd : FocusSelection::kKeep);
  return Live(dialog, index);
}

// Checks an auto radio button and unchecks the other radio buttons of its group,
// which runs from the last group start at or before it to the next group start.
static void CheckInGroup(Dialog* dialog, int index) {
  int first = index;
  while (first > 0 && !(At(dialog, first).style & kGroupStart)) --first;
  int end = index + 1;
  int count = int(dialog->controls.size());
  while (end < count && !(At(dialog, end).style & kGroupStart)) ++end;
  for (int i = first; i < end; ++i) {
    Control& c = At(dialog, i);
    if (c.kind != kAutoRadioButton) continue;
    bool checked = i == index;
    if (c.checked != checked) {
      c.checked = checked;
      Changed(dialog, &c, Change::kChecked);
    }
  }
}

bool Release(Dialog* dialog, int index) {
  if (!Live(dialog, index)) return false;
  Control& c = At(dialog, index);
  if (!IsButton(c.kind)) return false;
  if (c.kind == kCheckBox) {
    c.checked = !c.checked;
    Changed(dialog, &c, Change::kChecked);
  } else if (c.kind == kAutoRadioButton) {
    CheckInGroup(dialog, index);
  }
  DeliverMessage(dialog, {kCommand, At(dialog, index).id, kClicked});
  return true;
}

bool Click(Dialog* dialog, int index) {
  if (!Press(dialog, index)) return false;
  if (!IsButton(At(dialog, index).kind)) return true;  // edits and lists: focus only
  return Release(dialog, index);
}

bool Tab(Dialog* dialog, bool forward) {
  int count = int(dialog->controls.size());
  if (count == 0) return false;
  int start = dialog->focus >= 0 ? dialog->focus : (forward ? count - 1 : 0);
  for (int step = 1; step <= count; ++step) {
    int i = ((start + (forward ? step : -step)) % count + count) % count;
    const Control& c = At(dialog, i);
    if ((c.style & kTabStop) && c.visible && c.enabled && ControlTakesFocus(c)) {
      MoveFocus(dialog, i, FocusSelection::kSelectAll);
      return true;
    }
  }
  return false;
}

bool AcceptsTypedText(const Control& edit, std::string_view newText) {
  if (edit.style & kDigitsOnly) {
    for (char ch : newText) {
      if (ch < '0' || ch > '9') return false;
    }
  }
  // Text set by the program may exceed the limit; typing may shorten it but never
  // make it longer than the limit.
  return newText.size() <= size_t(edit.limit) || newText.size() <= edit.text.size();
}

void RefuseNonDigit(Dialog* dialog, int index) {
  Control& c = At(dialog, index);
  std::string reason = "Only digits can be typed here.";
  if (!c.tip.empty()) reason += " " + c.tip;
  if (c.refusal == reason) return;
  c.refusal = std::move(reason);
  Changed(dialog, &c, Change::kRefusal);
}

int TypeText(Dialog* dialog, int index, std::string_view chars) {
  Control& c = At(dialog, index);
  if (c.kind != kEdit || !c.visible || !c.enabled) return 0;
  int taken = 0;
  for (char ch : chars) {
    std::string text = c.text;
    size_t from = size_t(std::min(c.selStart, c.selEnd));
    size_t to = size_t(std::max(c.selStart, c.selEnd));
    if (ch == '\b') {
      if (from == to && from > 0) --from;
      text.erase(from, to - from);
    } else {
      if ((c.style & kDigitsOnly) && (ch < '0' || ch > '9')) {
        RefuseNonDigit(dialog, index);
        continue;
      }
      text.replace(from, to - from, 1, ch);
      if (text.size() > size_t(c.limit)) continue;
      ++from;
    }
    c.text = std::move(text);
    c.selStart = c.selEnd = int(from);
    ++taken;
  }
  Changed(dialog, &c, Change::kText);
  Changed(dialog, &c, Change::kTextSelection);
  return taken;
}

void EditTextChanged(Dialog* dialog, int index, std::string text, int caret) {
  Control& c = At(dialog, index);
  c.text = std::move(text);
  c.selStart = c.selEnd = std::clamp(caret, 0, int(c.text.size()));
}

void Enter(Dialog* dialog) {
  int id = kIdOk;
  int focus = dialog->focus;
  if (focus >= 0 && At(dialog, focus).kind == kListView) {
    // Enter in a list opens its focused row, as a double-click does; it never
    // reaches the default button, so a key meant for the list cannot close the
    // dialog. A list without a focused row takes nothing.
    int row = At(dialog, focus).focusedRow;
    if (row >= 0 && size_t(row) < At(dialog, focus).rows.size())
      RowDoubleClick(dialog, focus, row, false);
    return;
  }
  if (focus >= 0 &&
      (At(dialog, focus).kind == kPushButton || At(dialog, focus).kind == kDefPushButton)) {
    // A focused push button is the default while it has the focus, which it keeps
    // when it is disabled; disabled, it takes no Enter.
    if (!Live(dialog, focus)) return;
    id = At(dialog, focus).id;
  } else {
    for (size_t i = 0; i < dialog->controls.size(); ++i) {
      if (dialog->controls[i].kind != kDefPushButton) continue;
      if (!Live(dialog, int(i))) return;  // a disabled default button takes no Enter
      id = dialog->controls[i].id;
      break;
    }
  }
  DeliverMessage(dialog, {kCommand, id, kClicked});
}

void Escape(Dialog* dialog) { DeliverMessage(dialog, {kCommand, kIdCancel, kClicked}); }

void Close(Dialog* dialog) {
  if (!DeliverMessage(dialog, {kClose})) DeliverMessage(dialog, {kCommand, kIdCancel, kClicked});
}

// Focus to the list, then the row's selection; false when the press was lost.
static bool PressInList(Dialog* dialog, int index, int* row) {
  if (At(dialog, index).kind != kListView || !Press(dialog, index)) return false;
  Control& list = At(dialog, index);
  if (*row < 0 || size_t(*row) >= list.rows.size()) {
    *row = -1;
    list.selectedRow = -1;  // a press below the rows keeps the focused row
  } else {
    list.selectedRow = list.focusedRow = *row;
  }
  Changed(dialog, &list, Change::kRowSelection);
  return true;
}

bool RowPress(Dialog* dialog, int index, int row, bool right) {
  if (!PressInList(dialog, index, &row)) return false;
  DeliverMessage(dialog, {kNotify, At(dialog, index).id, right ? kRowRightClick : kRowClick, row});
  return true;
}

bool RowDoubleClick(Dialog* dialog, int index, int row, bool right) {
  if (!PressInList(dialog, index, &row)) return false;
  DeliverMessage(
      dialog, {kNotify, At(dialog, index).id, right ? kRowRightDoubleClick : kRowDoubleClick, row});
  return true;
}

bool MoveRowFocus(Dialog* dialog, int index, int row, bool select) {
  Control& list = At(dialog, index);
  if (list.kind != kListView || !Live(dialog, index)) return false;
  if (row < 0 || size_t(row) >= list.rows.size()) return false;
  list.focusedRow = row;
  if (select) list.selectedRow = row;
  Changed(dialog, &list, Change::kRowSelection);
  return true;
}

// Windows-1252 letters folded for searching: case ignored and accents dropped, so
// that "zurich" finds "Zürich" and "sao" finds "São" (ß, Æ, Ð and Þ stay letters of
// their own, in lower case).
static unsigned char FoldCase(char c) {
  auto u = static_cast<unsigned char>(c);
  if (u >= 'A' && u <= 'Z') return u + 32;
  if (u >= 0xC0 && u <= 0xDE && u != 0xD7) u += 32;  // accented capitals to small letters
  switch (u) {
    case 0x8A:
    case 0x9A:
      return 's';  // Š š
    case 0x8E:
    case 0x9E:
      return 'z';  // Ž ž
    case 0x9F:
    case 0xFD:
    case 0xFF:
      return 'y';  // Ÿ ý ÿ
    case 0xE7:
      return 'c';
    case 0xF1:
      return 'n';
    default:
      break;
  }
  if (u >= 0xE0 && u <= 0xE5) return 'a';
  if (u >= 0xE8 && u <= 0xEB) return 'e';
  if (u >= 0xEC && u <= 0xEF) return 'i';
  if ((u >= 0xF2 && u <= 0xF6) || u == 0xF8) return 'o';
  if (u >= 0xF9 && u <= 0xFC) return 'u';
  return u;
}

static bool StartsWithIgnoringCase(const std::string& text, const std::string& prefix) {
  if (text.size() < prefix.size()) return false;
  for (size_t i = 0; i < prefix.size(); ++i) {
    if (FoldCase(text[i]) != FoldCase(prefix[i])) return false;
  }
  return true;
}

int TypeAhead(Dialog* dialog, int index, char c, uint64_t nowMs) {
  Control& list = At(dialog, index);
  if (list.kind != kListView || !Live(dialog, index)) return -1;
  bool fresh = list.typeAhead.empty() || nowMs < list.typeAheadAtMs ||
               nowMs - list.typeAheadAtMs >= kTypeAheadPauseMs;
  if (fresh) list.typeAhead.clear();
  list.typeAhead += c;
  list.typeAheadAtMs = nowMs;
  int count = int(list.rows.size());
  if (count == 0) return -1;
  // "eee" steps through the rows beginning with "e"; "egl" narrows the search.
  bool repeated = list.typeAhead.find_first_not_of(list.typeAhead[0]) == std::string::npos;
  std::string search = repeated ? list.typeAhead.substr(0, 1) : list.typeAhead;
  int from = std::max(0, list.focusedRow);
  // A new search or a repeated character looks past the focused row first; a longer
  // search text may still match the focused row itself.
  if ((fresh || (repeated && list.typeAhead.size() > 1)) && list.focusedRow >= 0) ++from;
  for (int step = 0; step < count; ++step) {
    int row = (from + step) % count;
    const ListRow& r = list.rows[size_t(row)];
    if (r.cells.empty() || !StartsWithIgnoringCase(r.cells[0], search)) continue;
    list.focusedRow = row;
    list.selectedRow = row;
    Changed(dialog, &list, Change::kRowSelection);
    ListViewEnsureVisible(dialog, list.id, row, false);
    return row;
  }
  return -1;
}

bool FireTimer(Dialog* dialog, int timerId) {
  auto running = std::find_if(dialog->timers.begin(), dialog->timers.end(),
                              [&](const DialogTimer& t) { return t.id == timerId; });
  if (running == dialog->timers.end()) return false;
  DeliverMessage(dialog, {kTimer, timerId});
  return true;
}

void AdvanceClock(Dialog* dialog, uint64_t ms) {
  uint64_t target = dialog->clockMs + ms;
  while (!dialog->ended) {
    // The earliest timer due by the target; handlers may set or kill timers.
    auto due = std::min_element(
        dialog->timers.begin(), dialog->timers.end(),
        [](const DialogTimer& a, const DialogTimer& b) { return a.dueMs < b.dueMs; });
    if (due == dialog->timers.end() || due->dueMs > target) break;
    dialog->clockMs = due->dueMs;
    due->dueMs += due->periodMs;
    DeliverMessage(dialog, {kTimer, due->id});
  }
  dialog->clockMs = target;
}

int RowsPerPage(const Control& list) {
  // An 8-point dialog font: a dialog unit is 13/8 pixels high; the report view has
  // a 2-pixel border each side, a 17-pixel header and 14-pixel rows.
  constexpr int kBorder = 2, kHeader = 17, kRow = 14;
  int height = list.source ? list.source->height * 13 / 8 : 0;
  return std::max(1, (height - 2 * kBorder - kHeader) / kRow);
}

}  // namespace ui::input
