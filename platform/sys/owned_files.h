// The checks every per-user object in /dev/shm goes through before it is trusted:
// the shared areas, the global lock file of the areas and the instance locks all
// live in a folder every local user may write to, so another user can create any
// of their names first. An object is used only when it is a regular file owned by
// the effective user with mode 0600; anything else is refused with a message that
// names the object and its owner.
#pragma once

#include <sys/types.h>

#include <string>

namespace sys {

// "" when the object open on `fd` may be used; otherwise what is wrong with it
// ("it belongs to user nobody (uid 65534), mode 0666").
std::string UntrustedObjectProblem(int fd);

// The same for the object at `path` that could not be opened (it is not followed
// when it is a symbolic link): "" when there is nothing to say about it.
std::string UntrustedPathProblem(const std::string& path);

// Opens the lock file at `path` for reading and writing, creating it with mode
// 0600 when it does not exist. Never blocks (a FIFO planted there opens without a
// peer) and follows no symbolic link. -1 when the file cannot be opened or may
// not be trusted; then *problem says why, naming the file.
int OpenOwnLockFile(const std::string& path, std::string* problem);

}  // namespace sys
