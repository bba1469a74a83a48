// A named single-instance lock, the stand-in for a program's named mutex: the
// first process to acquire a name holds it until it releases it, exits or dies;
// every other attempt meanwhile, in any process of the same user, is refused.
#pragma once

#include <string>

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

struct InstanceLock;  // one holder's handle

// Takes the lock called `name` ("IpcProbe 1.10"). Returns null when another holder
// has it (also one in this process), or when the lock cannot be set up at all:
// a lock file that is not a regular file of the effective user with mode 0600 (one
// another user planted under the name) is refused, and the refusal is said once on
// stderr, naming the file and its owner.
InstanceLock* AcquireInstanceLock(const char* name);

// Lets the lock go. Null is allowed.
void ReleaseInstanceLock(InstanceLock* lock);

// The lock file behind `name`, for diagnostics and for tests that clean up; the
// lock itself never removes it.
std::string InstanceLockFile(const char* name);

}  // namespace sys
TERVANE_API_END
