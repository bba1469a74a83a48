// Open and save file dialogs: where the dialog opens, the log, and the change of
// the current directory that follows a choice.
#include "ui/file_dialog.h"

#include <dirent.h>
#include <limits.h>
#include <stdlib.h>
#include <sys/vfs.h>

#include <cstdlib>

#include "sys/paths.h"
#include "ui/backend.h"
#include "ui/layer_state.h"

namespace ui {

// Kernel file systems whose "files" are interfaces: reading one to guess its type
// may wait for ever (/proc/kmsg) or have side effects.
static bool OnKernelFileSystem(const std::string& folder) {
  struct statfs info {};
  if (statfs(folder.c_str(), &info) != 0) return true;
  switch (static_cast<unsigned long>(info.f_type)) {
    case 0x9fa0:      // proc
    case 0x62656572:  // sysfs
    case 0x64626720:  // debugfs
    case 0x74726163:  // tracefs
    case 0x73636673:  // securityfs
    case 0x27e0eb:    // cgroup
    case 0x63677270:  // cgroup2
    case 0x1cd1:      // devpts
      return true;
    default:
      return false;
  }
}

// Whether a file dialog may open in `folder`: it exists, can be listed, and is not
// /proc, /sys or /dev or a kernel file system elsewhere.
bool FolderSafeToList(const std::string& folder) {
  if (folder.empty()) return false;
  char resolved[PATH_MAX];
  if (!realpath(folder.c_str(), resolved)) return false;
  std::string real = resolved;
  for (const char* kernel : {"/proc", "/sys", "/dev"}) {
    std::string root = kernel;
    if (real == root || real.compare(0, root.size() + 1, root + "/") == 0) return false;
  }
  if (OnKernelFileSystem(real)) return false;
  DIR* listing = opendir(real.c_str());
  if (!listing) return false;
  closedir(listing);
  return true;
}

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
