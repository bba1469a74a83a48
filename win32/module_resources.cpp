// Looks a module's bitmaps up as the simulator does: by resource id, through the
// system's own bitmap loader.
#include "module_resources.h"

#include <windows.h>

bool ModuleHasBitmap(void* module, int id) {
  if (id < 1 || id > 65535) return false;
  HANDLE bitmap = LoadImageA(static_cast<HMODULE>(module), MAKEINTRESOURCEA(id), IMAGE_BITMAP, 0, 0,
                             LR_CREATEDIBSECTION);
  if (!bitmap) return false;
  DeleteObject(bitmap);
  return true;
}
