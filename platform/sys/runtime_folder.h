// The private runtime folder Qt wants (XDG_RUNTIME_DIR) for programs started without
// one (a cron job, a CI run, a shell without a login session): one folder per user
// under a base folder, made with mode 0700, and used only when it is this user's own
// folder with nobody else's access. A folder of that name that another user made
// first, or opened to others, or a link, is refused and said on stderr: it would let
// them see or plant the program's sockets.
#pragma once

#include <string>

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

// Sets XDG_RUNTIME_DIR to BASE/tervane-runtime-<uid> unless it is set already. False
// when that folder cannot be made or may not be used; `*why` (when given) says why,
// and the reason was printed once on stderr.
bool PrepareRuntimeFolder(const std::string& base = "/tmp", std::string* why = nullptr);

}  // namespace sys
TERVANE_API_END
