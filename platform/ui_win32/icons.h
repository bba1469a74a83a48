// The dialog layer's icons (ARGB pixels) as system icons.
#pragma once

#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include "ui/dialog.h"

namespace ui_win32 {

// A new icon of the pixels, its alpha kept; null for no icon. The caller owns it.
HICON MakeIcon(const ui::Icon* icon);

}  // namespace ui_win32
