// The registry of loaded libraries that both systems share (library_registry.h),
// and the parts of the library API that only read or change it.
#include "sys/library_registry.h"

#include <vector>

#include "sys/library.h"
#include "sys/paths.h"

namespace sys {

std::recursive_mutex libraryRegistryMutex;
std::map<std::string, std::unique_ptr<Library>> loadedLibraries;
std::string lastLibraryError;
static std::vector<std::string> folders;

std::string SearchLibraryFolders(const std::string& file) {
  std::vector<std::string> dirs = {ProgramDirectory()};
  dirs.insert(dirs.end(), folders.begin(), folders.end());
  dirs.push_back(CurrentDirectory());
  for (const std::string& dir : dirs) {
    std::string candidate = FindFileIgnoringCase(dir, file);
    if (!candidate.empty() && IsRegularFile(candidate.c_str())) return candidate;
  }
  return "";
}

void FreeLibraryByHandle(Library* library) {
  if (!library) return;
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  // Only a library still in the registry is freed: a stale or foreign pointer is
  // ignored rather than unloading something twice.
  auto it = loadedLibraries.begin();
  while (it != loadedLibraries.end() && it->second.get() != library) ++it;
  if (it == loadedLibraries.end()) return;
  if (--library->uses > 0) return;
  void* handle = library->handle;
  loadedLibraries.erase(it);
  CloseNativeLibrary(handle);  // may run destructors that free other libraries
}

const char* LibraryPath(Library* library) { return library ? library->path.c_str() : ""; }

void* LibraryNativeHandle(Library* library) { return library ? library->handle : nullptr; }

int LibraryUseCount(Library* library) { return library ? library->uses : 0; }

void AddLibraryFolder(const char* folder) {
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  if (folder && *folder) folders.push_back(folder);
}

void ClearLibraryFolders() {
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  folders.clear();
}

std::string LastLibraryError() {
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  return lastLibraryError;
}

}  // namespace sys
