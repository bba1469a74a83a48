// Windows has no XDG_RUNTIME_DIR: Qt keeps its runtime files where the system says.
#include "sys/runtime_folder.h"

namespace sys {

bool PrepareRuntimeFolder(const std::string&, std::string*) { return true; }

}  // namespace sys
