// The process's current directory kept across a stretch of code: what is current
// when the keeper is made is current again when it goes, however the stretch ends.
// Relative paths (the GPS memory file the gauges reload) resolve against it, and
// the file dialogs move it. When the directory cannot be made current again (it was
// removed meanwhile), the user is told once on stderr: relative paths then resolve
// against another folder, and nothing else would say why files go missing.
#pragma once

#include <string>

#include "api.h"
#include "paths.h"

TERVANE_API_BEGIN
namespace sys {

// Makes `folder` current again; says so on stderr (once per folder) when it cannot.
bool RestoreCurrentDirectory(const std::string& folder);

}  // namespace sys
TERVANE_API_END

namespace sys {

class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() : saved_(CurrentDirectory()) {}
  ~CurrentDirectoryKeeper() {
    if (!saved_.empty()) RestoreCurrentDirectory(saved_);
  }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

 private:
  std::string saved_;
};

}  // namespace sys
