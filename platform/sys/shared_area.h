// Named shared memory with the lifetime the gauges and their peers expect: a name
// exists while any process holds it and disappears when the last holder closes it
// or dies. Backed by POSIX shared memory (mode 0600); every holder keeps a shared
// flock on it, and whoever finds itself the last holder removes the name (only
// while the name still refers to the object it held). On Windows the areas are the
// system's own named file mappings (sys/win32/shared_area.cpp), which have this
// lifetime by themselves; what follows about /dev/shm is POSIX only.
//
// Names are given without a leading '/' ("TERVANE_COM_IPC_11" is the object
// /dev/shm/TERVANE_COM_IPC_11); a name that is empty or contains '/' is refused.
//
// Peers are not trusted:
//  - Only objects owned by the effective user with mode 0600 are opened. A name
//    another user made first (or a lock file they planted) is refused, and the
//    refusal is said once on stderr ("tervane: refusing /dev/shm/...: it belongs to
//    user ..."). Create, open and close run under a per-user global lock file.
//  - Waiting for that lock is bounded (one second) and ends early when a signal
//    arrives, such as a SIGTERM the program handles: the call then fails as for a
//    missing area, and the caller tries again later. The lock file is
//    /dev/shm/.tervane-shm-<uid>.lock; tests may name another one in the
//    environment variable TERVANE_SHM_LOCK_FILE.
//  - A process of the same user can shrink an object after it was mapped; touching
//    the view past the new end then raises SIGBUS. Whoever must survive that reads
//    and writes through ReadSharedArea and WriteSharedArea below instead of the view.
#pragma once

#include <cstddef>
#include <cstdint>

#include "api.h"

TERVANE_API_BEGIN
namespace sys {

struct SharedArea;  // one holder's handle: the mapping and its view

// The size unit of a mapping on the original platform; both areas use it.
uint32_t AllocationGranularity();  // 65536

// Creates the named area of `size` bytes, zero-filled, or opens it when it exists
// (then `*existed` is set and the existing size must be at least `size`). Returns
// null when the area can be neither created nor opened, and when the global lock
// could not be had in time.
SharedArea* CreateSharedArea(const char* name, size_t size, bool* existed = nullptr);

// Opens an existing area; null when there is none, it is smaller than `minSize`
// (a short area is refused, never mapped) or it may not be used (see above).
SharedArea* OpenSharedArea(const char* name, size_t minSize);

// The same with a read-only view: writing through it faults.
SharedArea* OpenSharedAreaForReading(const char* name, size_t minSize);

// The mapping itself. Reading or writing through it is fast but not safe against a
// peer that shrinks the object: use it only for areas no other process can reach,
// or use the calls below.
void* SharedAreaView(SharedArea* area);   // view of the whole area; null for null
size_t SharedAreaSize(SharedArea* area);  // bytes in the view: the area's size when opened

// Access that never faults. Each call checks that the object still holds every
// byte it had when it was opened, then copies through the object's descriptor
// (pread/pwrite), which answers a shrunk object with a short count instead of
// SIGBUS. They return false, and read or write nothing usable, when the area is
// null, the range [offset, offset + size) lies outside SharedAreaSize, the object
// has shrunk (the area is damaged: close it and open the name again later), or the
// area was opened for reading (writes). A whole area once damaged may be whole
// again after a peer regrows it; its content is then whatever the peer left.
//
// Typical reader:
//   ComArea record;
//   if (!sys::ReadSharedArea(area, 0, &record, sizeof record)) { close, retry later }
bool ReadSharedArea(SharedArea* area, size_t offset, void* out, size_t size);
bool WriteSharedArea(SharedArea* area, size_t offset, const void* data, size_t size);

// True while the object still holds every byte it had when it was opened.
bool SharedAreaIsWhole(SharedArea* area);

// Unmaps and closes; the last holder removes the name. Null is allowed.
void CloseSharedArea(SharedArea* area);

// True when a live holder of `name` exists (a stale name with none counts as absent).
bool SharedAreaExists(const char* name);

}  // namespace sys
TERVANE_API_END
