// Which folders a file dialog may open in, on Windows: a folder that exists. The
// system's file dialogs list through the shell, which has no files that block a
// listing as POSIX kernel file systems do.
#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include <string>

#include "ui/file_dialog.h"

namespace ui {

bool FolderSafeToList(const std::string& folder) {
  if (folder.empty()) return false;
  DWORD attributes = GetFileAttributesA(folder.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace ui
