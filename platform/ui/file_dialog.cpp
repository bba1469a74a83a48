// Open and save file dialogs: where the dialog opens, the log, and the change of
// the current directory that follows a choice. Which folders are safe to open in is
// the system's own question (folder_safety.cpp).
#include "ui/file_dialog.h"

#include <cstdlib>

#include "sys/paths.h"
#include "ui/backend.h"
#include "ui/layer_state.h"

namespace ui {

static bool RunFileDialog(bool save, FileDialogSettings& settings, std::string& path) {
  FileDialogRequest request{save, &settings, settings.initialFolder, path};
  size_t slash = path.rfind('/');
  if (slash != std::string::npos) {
    request.folder = slash == 0 ? "/" : path.substr(0, slash);
    request.proposedName = path.substr(slash + 1);
  }
  if (request.folder.empty()) request.folder = sys::CurrentDirectory();
  // A folder that cannot be listed safely (where a save just failed, say /proc) is
  // not forced on the user: the dialog opens in the caller's folder instead, else
  // the current one, else home. The proposed name stays.
  if (!FolderSafeToList(request.folder)) {
    const char* home = std::getenv("HOME");
    for (const std::string& fallback : {settings.initialFolder, sys::CurrentDirectory(),
                                        std::string(home ? home : ""), std::string("/")}) {
      if (FolderSafeToList(fallback)) {
        request.folder = fallback;
        break;
      }
    }
  }

  LayerState& state = State();
  state.fileDialogs.push_back({save, settings.title ? settings.title : "", request.folder,
                               request.proposedName, settings.options, settings.filterIndex, ""});
  size_t entry = state.fileDialogs.size() - 1;
  std::string chosen = CurrentBackend().ShowFileDialog(request);
  State().fileDialogs[entry].chosen = chosen;
  if (chosen.empty()) return false;

  path = chosen;
  if (!(settings.options & kNoChangeDir)) {
    size_t end = chosen.rfind('/');
    if (end != std::string::npos) sys::SetCurrentDirectory(chosen.substr(0, end ? end : 1).c_str());
  }
  return true;
}

bool GetOpenFileName(FileDialogSettings& settings, std::string& path) {
  return RunFileDialog(false, settings, path);
}

bool GetSaveFileName(FileDialogSettings& settings, std::string& path) {
  return RunFileDialog(true, settings, path);
}

}  // namespace ui
