// The bitmaps a loaded Windows module carries as resources.
#pragma once

// True when the module loaded at `module` (its HMODULE) has a BITMAP resource
// under `id` that the system can load as a bitmap.
bool ModuleHasBitmap(void* module, int id);
