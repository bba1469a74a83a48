// A dialog template of the dialog layer as the system's in-memory dialog template:
// a DLGTEMPLATE with the font (DS_SETFONT), then one DLGITEMTEMPLATE per control in
// template order, with the positions and sizes in dialog units as the template
// gives them. The system's dialog manager then lays out and creates the controls.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/dialog_template.h"

namespace ui_win32 {

// The window class of a control kind, by name ("Button", "Edit", "Static",
// "SysListView32").
const wchar_t* ControlClassName(ui::ControlKind kind);

// The window styles of a dialog and of a control.
uint32_t DialogWindowStyle(const ui::DialogTemplate& dialog);
uint32_t ControlWindowStyle(const ui::ControlTemplate& control);
uint32_t ControlExtendedStyle(const ui::ControlTemplate& control);

// The template's bytes, DWORD-aligned as DLGTEMPLATE requires (the vector of
// 32-bit words keeps the start aligned).
std::vector<uint32_t> DialogTemplateBytes(const ui::DialogTemplate& dialog);

}  // namespace ui_win32
