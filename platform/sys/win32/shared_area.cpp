// Named shared memory as the original platform has it: a paging-file backed file
// mapping under the caller's name ("TERVANE_COM_IPC_11"), in the session's
// namespace where every program of the user finds it. The system keeps the name
// while any process holds a handle and removes it with the last one, which is the
// lifetime the header promises; nothing needs cleaning up after a crash.
//
// A mapping of this kind never shrinks, so the view is always whole: the checked
// copies are plain copies within the bounds of the view.
#include "sys/shared_area.h"

#include <climits>
#include <cstring>
#include <string>

#include "sys/report_once.h"
#include "windows_api.h"

namespace sys {

struct SharedArea {
  HANDLE mapping;
  void* view;
  size_t size;  // bytes in the view, rounded up to whole pages by the system
  bool writable;
};

uint32_t AllocationGranularity() { return 65536; }

// A name the system takes as one object of the session: not empty, without '\'
// (which would name another namespace) and within the system's limit.
static bool UsableName(const char* name) {
  return name && *name && !std::strchr(name, '\\') && !std::strchr(name, '/') &&
         std::strlen(name) < MAX_PATH;
}

// Maps the whole mapping; null (and the handle closed) when the view cannot be had
// or holds fewer than `minSize` bytes.
static SharedArea* MapArea(HANDLE mapping, size_t minSize, bool writable) {
  void* view = MapViewOfFile(mapping, writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, 0, 0, 0);
  if (!view) {
    CloseHandle(mapping);
    return nullptr;
  }
  MEMORY_BASIC_INFORMATION info{};
  if (VirtualQuery(view, &info, sizeof info) == 0 || info.RegionSize < minSize) {
    UnmapViewOfFile(view);
    CloseHandle(mapping);
    return nullptr;
  }
  return new SharedArea{mapping, view, info.RegionSize, writable};
}

SharedArea* CreateSharedArea(const char* name, size_t size, bool* existed) {
  if (existed) *existed = false;
  if (!UsableName(name) || size == 0 || size > static_cast<size_t>(UINT32_MAX)) return nullptr;
  SetLastError(0);
  HANDLE mapping = CreateFileMappingA(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0,
                                      static_cast<DWORD>(size), name);
  if (!mapping) {
    ReportOnce(std::string("shared area ") + name +
               " unavailable: " + win32::ErrorText(GetLastError()));
    return nullptr;
  }
  bool opened = GetLastError() == ERROR_ALREADY_EXISTS;
  // An existing mapping keeps the size its creator gave it: it must hold `size`.
  SharedArea* area = MapArea(mapping, size, true);
  if (area && existed) *existed = opened;
  return area;
}

static SharedArea* OpenExisting(const char* name, size_t minSize, bool writable) {
  if (!UsableName(name)) return nullptr;
  HANDLE mapping = OpenFileMappingA(writable ? FILE_MAP_ALL_ACCESS : FILE_MAP_READ, FALSE, name);
  if (!mapping) return nullptr;
  return MapArea(mapping, minSize, writable);
}

SharedArea* OpenSharedArea(const char* name, size_t minSize) {
  return OpenExisting(name, minSize, true);
}

SharedArea* OpenSharedAreaForReading(const char* name, size_t minSize) {
  return OpenExisting(name, minSize, false);
}

void* SharedAreaView(SharedArea* area) { return area ? area->view : nullptr; }

size_t SharedAreaSize(SharedArea* area) { return area ? area->size : 0; }

static bool InArea(const SharedArea* area, size_t offset, size_t size) {
  return offset <= area->size && size <= area->size - offset;
}

bool SharedAreaIsWhole(SharedArea* area) { return area != nullptr; }

bool ReadSharedArea(SharedArea* area, size_t offset, void* out, size_t size) {
  if (!area || (!out && size) || !InArea(area, offset, size)) return false;
  if (size) std::memcpy(out, static_cast<const unsigned char*>(area->view) + offset, size);
  return true;
}

bool WriteSharedArea(SharedArea* area, size_t offset, const void* data, size_t size) {
  if (!area || !area->writable || (!data && size) || !InArea(area, offset, size)) return false;
  if (size) std::memcpy(static_cast<unsigned char*>(area->view) + offset, data, size);
  return true;
}

void CloseSharedArea(SharedArea* area) {
  if (!area) return;
  UnmapViewOfFile(area->view);
  CloseHandle(area->mapping);  // the last handle of any process removes the name
  delete area;
}

bool SharedAreaExists(const char* name) {
  if (!UsableName(name)) return false;
  HANDLE mapping = OpenFileMappingA(FILE_MAP_READ, FALSE, name);
  if (!mapping) return false;
  CloseHandle(mapping);
  return true;
}

}  // namespace sys
