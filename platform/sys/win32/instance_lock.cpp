// Named single-instance locks as named mutexes, as the original programs hold
// them: the first process to create the name owns it; the system drops the name
// when the holder closes it or dies, so nothing is left to clean up.
#include "sys/instance_lock.h"

#include <string>

#include "windows_api.h"

namespace sys {

struct InstanceLock {
  HANDLE mutex;
};

// The object name for `name`: '\' would name another namespace, so it becomes '_'.
static std::string MutexName(const std::string& name) {
  std::string safe = name.substr(0, MAX_PATH - 1);
  for (char& c : safe)
    if (c == '\\') c = '_';
  return safe;
}

InstanceLock* AcquireInstanceLock(const char* name) {
  if (!name || !*name) return nullptr;
  SetLastError(0);
  HANDLE mutex = CreateMutexA(nullptr, FALSE, MutexName(name).c_str());
  if (!mutex) return nullptr;
  // Another holder made it first (this process included): the lock is taken.
  if (GetLastError() == ERROR_ALREADY_EXISTS) {
    CloseHandle(mutex);
    return nullptr;
  }
  return new InstanceLock{mutex};
}

std::string InstanceLockFile(const char* name) { return name && *name ? MutexName(name) : ""; }

void ReleaseInstanceLock(InstanceLock* lock) {
  if (!lock) return;
  CloseHandle(lock->mutex);
  delete lock;
}

}  // namespace sys
