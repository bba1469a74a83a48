// What a user does to a dialog, with the original platform's order of events. Every
// backend comes through here: the headless user (ui/headless.h) for tests and
// scripted runs, the Qt and Win32 backends for real mouse and keyboard events.
// Controls are addressed by index in the dialog model.
//
// The orders that the dialogs rely on:
//   - a click on a button or a list view first takes the focus, so the edit that had
//     it sends kLostFocus before the click's command or notification arrives; if
//     that handling disables or hides the clicked control, the click is lost;
//   - a click on a row selects and focuses it; a click below the rows clears the
//     selection and keeps the focused row;
//   - Tab selects the whole text of the edit it reaches; a click puts the caret at
//     the end.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "api.h"
#include "ui/dialog_model.h"

TERVANE_API_BEGIN
namespace ui {
namespace input {

// A whole click (press and release) on a control. Returns false when the control
// ignores clicks (statics, group boxes), is hidden or disabled, or became so while
// taking the focus.
bool Click(Dialog* dialog, int index);
// The two halves for GUI backends: the press takes the focus; the release changes
// the check state and sends kClicked (false when the click was lost).
bool Press(Dialog* dialog, int index);
bool Release(Dialog* dialog, int index);

// Tab (forward) or Shift+Tab: the next visible, enabled tab stop in template order.
bool Tab(Dialog* dialog, bool forward);

// Types characters into an edit at its selection ('\b' deletes the selection or the
// character before the caret). Characters the edit refuses (beyond its limit, a
// non-digit in a digits-only edit) are dropped. Returns how many were taken.
int TypeText(Dialog* dialog, int index, std::string_view chars);
// A character other than a digit typed into a digits-only edit: the edit says so
// (its refusal, with its tip). TypeText calls it; GUI validators call it too.
void RefuseNonDigit(Dialog* dialog, int index);
// Whether the edit would take `newText` in place of its text by typing (GUI
// validators): digits only where asked, and no growth beyond the limit.
bool AcceptsTypedText(const Control& edit, std::string_view newText);
// A GUI edit changed under the user's hands: the model takes the text as it is.
void EditTextChanged(Dialog* dialog, int index, std::string text, int caret);

// Enter: the default button (or the focused push button); in a list view, a
// double-click on its focused row instead (nothing when it has none).
void Enter(Dialog* dialog);
void Escape(Dialog* dialog);
void Close(Dialog* dialog);

// A press of the left (or right) button in a list view on `row` (-1: below the
// rows): focus, selection, then kRowClick / kRowRightClick. The second press of a
// double-click is RowDoubleClick instead: focus and selection again, then
// kRowDoubleClick / kRowRightDoubleClick.
bool RowPress(Dialog* dialog, int index, int row, bool right);
bool RowDoubleClick(Dialog* dialog, int index, int row, bool right);
// The keyboard in a list view: moves the focused row, selecting it when asked
// (plain arrows) or not (Ctrl+arrows). No message.
bool MoveRowFocus(Dialog* dialog, int index, int row, bool select);

// Type-ahead in a list view, as the platform's list views do it: a character typed
// within kTypeAheadPauseMs of the previous one joins the search text, otherwise it
// starts a new one. The first row whose first cell begins with the search text
// (ignoring case and accents: "zur" finds "Zürich"), from the focused row on and
// wrapping around, is focused,
// selected and scrolled into view; a search text of one repeated character steps
// to the next row beginning with it. No message, as with the arrow keys. `nowMs` is
// any steadily rising clock. Returns the row found, -1 when none matched (the
// selection stays then).
constexpr uint64_t kTypeAheadPauseMs = 1000;
int TypeAhead(Dialog* dialog, int index, char c, uint64_t nowMs);

// Sends kTimer for a running timer; false when it is not running.
bool FireTimer(Dialog* dialog, int timerId);
// Lets `ms` pass on the dialog's clock, firing each timer as it comes due.
void AdvanceClock(Dialog* dialog, uint64_t ms);

// Rows a list view shows entirely at once in the headless model (from its height
// in dialog units, with the metrics of an 8-point dialog font).
int RowsPerPage(const Control& list);

}  // namespace input
}  // namespace ui
TERVANE_API_END
