// The process's current directory kept across a stretch of code: what is current
// when the keeper is made is current again when it goes, however the stretch ends.
// Relative paths (the GPS memory file the gauges reload) resolve against it, and
// the file dialogs move it.
#pragma once

#include <string>

#include "paths.h"

namespace sys {

class CurrentDirectoryKeeper {
 public:
  CurrentDirectoryKeeper() : saved_(CurrentDirectory()) {}
  ~CurrentDirectoryKeeper() {
    if (!saved_.empty()) SetCurrentDirectory(saved_.c_str());
  }
  CurrentDirectoryKeeper(const CurrentDirectoryKeeper&) = delete;
  CurrentDirectoryKeeper& operator=(const CurrentDirectoryKeeper&) = delete;

 private:
  std::string saved_;
};

}  // namespace sys
