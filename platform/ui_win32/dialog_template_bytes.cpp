// DLGTEMPLATE and DLGITEMTEMPLATE records for a dialog layer template (see the
// header). Layout of the records, after each fixed part: the menu (0: none), the
// class (0: the dialog class; for items the class name), the title, then for the
// dialog the font's size and name, for items the creation data's size (0). Items
// start on a DWORD boundary, every other field on a WORD boundary.
#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <commctrl.h>

#include <cstring>
#include <string>

#include "dialog_template_bytes.h"
#include "wide_text.h"

namespace ui_win32 {

namespace {

// Appends WORDs to a byte stream that is read as a DLGTEMPLATE.
class TemplateWriter {
 public:
  void Word(uint16_t value) {
    bytes_.push_back(uint8_t(value & 0xFF));
    bytes_.push_back(uint8_t(value >> 8));
  }
  void Dword(uint32_t value) {
    Word(uint16_t(value & 0xFFFF));
    Word(uint16_t(value >> 16));
  }
  void Short(int value) { Word(uint16_t(int16_t(value))); }
  void Text(const std::wstring& text) {
    for (wchar_t c : text) Word(uint16_t(c));
    Word(0);
  }
  void AlignToDword() {
    while (bytes_.size() % 4 != 0) bytes_.push_back(0);
  }
  std::vector<uint32_t> Words() const {
    std::vector<uint32_t> words((bytes_.size() + 3) / 4, 0);
    std::memcpy(words.data(), bytes_.data(), bytes_.size());
    return words;
  }

 private:
  std::vector<uint8_t> bytes_;
};

}  // namespace

const wchar_t* ControlClassName(ui::ControlKind kind) {
  switch (kind) {
    case ui::kPushButton:
    case ui::kDefPushButton:
    case ui::kCheckBox:
    case ui::kAutoRadioButton:
    case ui::kGroupBox:
      return L"Button";
    case ui::kEdit:
      return L"Edit";
    case ui::kListView:
      return WC_LISTVIEWW;
    case ui::kStaticText:
    case ui::kIconStatic:
      break;
  }
  return L"Static";
}

uint32_t DialogWindowStyle(const ui::DialogTemplate& dialog) {
  uint32_t style = WS_POPUP | DS_SETFONT;
  if (dialog.style & ui::kDialogCaption) style |= WS_CAPTION;
  if (dialog.style & ui::kDialogSysMenu) style |= WS_SYSMENU;
  if (dialog.style & ui::kDialogModalFrame) style |= DS_MODALFRAME;
  if (dialog.style & ui::kDialogCentred) style |= DS_CENTER;
  if (dialog.style & ui::kDialogSystemModal) style |= DS_SYSMODAL;
  if (dialog.style & ui::kDialogForeground) style |= DS_SETFOREGROUND;
  return style;
}

static uint32_t TextAlignment(uint32_t style, uint32_t left, uint32_t centre, uint32_t right) {
  if (style & ui::kTextCentre) return centre;
  if (style & ui::kTextRight) return right;
  return left;
}

uint32_t ControlWindowStyle(const ui::ControlTemplate& control) {
  uint32_t s = control.style;
  uint32_t style = WS_CHILD;
  if (!(s & ui::kHidden)) style |= WS_VISIBLE;
  if (s & ui::kDisabled) style |= WS_DISABLED;
  if (s & ui::kTabStop) style |= WS_TABSTOP;
  if (s & ui::kGroupStart) style |= WS_GROUP;
  // Buttons never change their own state: the dialog model checks them, so check
  // boxes and radio buttons are the manual kinds. BS_NOTIFY reports the focus a
  // press takes before the click.
  uint32_t buttonText = TextAlignment(s, 0, BS_CENTER, BS_RIGHT);
  switch (control.kind) {
    case ui::kPushButton:
      style |= BS_PUSHBUTTON | BS_NOTIFY | buttonText;
      break;
    case ui::kDefPushButton:
      style |= BS_DEFPUSHBUTTON | BS_NOTIFY | buttonText;
      break;
    case ui::kCheckBox:
      style |= BS_CHECKBOX | BS_NOTIFY | buttonText;
      if (s & ui::kPushLike) style |= BS_PUSHLIKE;
      break;
    case ui::kAutoRadioButton:
      style |= BS_RADIOBUTTON | BS_NOTIFY | buttonText;
      if (s & ui::kPushLike) style |= BS_PUSHLIKE;
      break;
    case ui::kGroupBox:
      style |= BS_GROUPBOX;
      break;
    case ui::kStaticText:
      // Texts are data ('&' shows as itself); one vertically centred line, or wrapped.
      style |= SS_NOPREFIX | TextAlignment(s, SS_LEFT, SS_CENTER, SS_RIGHT);
      if (s & ui::kVCentre) style |= SS_CENTERIMAGE;
      if (s & ui::kSunken) style |= SS_SUNKEN;
      if (s & ui::kBorder) style |= WS_BORDER;
      break;
    case ui::kIconStatic:
      style |= SS_ICON | SS_CENTERIMAGE | SS_REALSIZECONTROL;
      break;
    case ui::kEdit:
      style |= TextAlignment(s, ES_LEFT, ES_CENTER, ES_RIGHT);
      if (s & ui::kAutoHScroll) style |= ES_AUTOHSCROLL;
      if (s & ui::kDigitsOnly) style |= ES_NUMBER;
      break;
    case ui::kListView:
      style |= LVS_REPORT;
      if (s & ui::kSingleSelection) style |= LVS_SINGLESEL;
      if (s & ui::kShowSelectionAlways) style |= LVS_SHOWSELALWAYS;
      if (s & ui::kNoSortHeader) style |= LVS_NOSORTHEADER;
      break;
  }
  return style;
}

uint32_t ControlExtendedStyle(const ui::ControlTemplate& control) {
  // Edits and bordered lists have the sunken edge of the system's own dialogs.
  if (control.kind == ui::kEdit) return WS_EX_CLIENTEDGE;
  if (control.kind == ui::kListView && (control.style & ui::kBorder)) return WS_EX_CLIENTEDGE;
  return 0;
}

std::vector<uint32_t> DialogTemplateBytes(const ui::DialogTemplate& dialog) {
  TemplateWriter out;
  out.Dword(DialogWindowStyle(dialog));
  out.Dword(0);  // extended style
  out.Word(uint16_t(dialog.controlCount));
  out.Short(0);  // x, y: DS_CENTER or the system's place
  out.Short(0);
  out.Short(dialog.width);
  out.Short(dialog.height);
  out.Word(0);  // no menu
  out.Word(0);  // the dialog class
  out.Text(WideFromCp1252(dialog.title ? dialog.title : ""));
  out.Word(uint16_t(dialog.fontPoints > 0 ? dialog.fontPoints : 8));
  out.Text(WideFromCp1252(dialog.fontName ? dialog.fontName : "MS Sans Serif"));
  for (int i = 0; i < dialog.controlCount; ++i) {
    const ui::ControlTemplate& control = dialog.controls[i];
    out.AlignToDword();
    out.Dword(ControlWindowStyle(control));
    out.Dword(ControlExtendedStyle(control));
    out.Short(control.x);
    out.Short(control.y);
    out.Short(control.width);
    out.Short(control.height);
    out.Word(uint16_t(control.id));  // kNoId is 0xFFFF, the system's "no id"
    out.Text(ControlClassName(control.kind));
    out.Text(control.kind == ui::kIconStatic ? L""
                                             : WideFromCp1252(control.text ? control.text : ""));
    out.Word(0);  // no creation data
  }
  return out.Words();
}

}  // namespace ui_win32
