// Making a kept directory current again (current_directory_keeper.h).
#include "sys/current_directory_keeper.h"

#include <cerrno>
#include <cstring>

#include "sys/report_once.h"

namespace sys {

bool RestoreCurrentDirectory(const std::string& folder) {
  if (SetCurrentDirectory(folder.c_str())) return true;
  // Taken before CurrentDirectory runs, since its getcwd calls can overwrite errno.
  std::string why = std::strerror(errno);
  // Empty when getcwd fails, as when the kept folder was removed; the message then says the
  // current folder no longer exists.
  std::string now = CurrentDirectory();
  ReportOnce("cannot make " + folder + " the current folder again (" + why +
             "); relative paths now resolve against " +
             (now.empty() ? std::string("a folder that no longer exists") : now));
  return false;
}

}  // namespace sys
