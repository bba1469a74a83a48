// The registry of loaded libraries, which both systems' library.cpp share: the
// entries with their use counts, the registered folders, the last error, and the
// folder search before the system's own order. Private to the services layer; each
// system's library.cpp loads, registers and closes the files natively.
#pragma once

#include <map>
#include <memory>
#include <mutex>
#include <string>

namespace sys {

struct Library {
  std::string path;  // the loaded file as that system names it (see its library.cpp)
  void* handle;      // the system's own handle (dlopen's, or an HMODULE)
  int uses;          // loads not yet freed
};

// Loading runs a library's constructors, which may load further libraries.
extern std::recursive_mutex libraryRegistryMutex;
// The libraries with a use count above 0, each owning one reference of the system's,
// keyed by the file as the system's library.cpp identifies it.
extern std::map<std::string, std::unique_ptr<Library>> loadedLibraries;
extern std::string lastLibraryError;

// The file `file` in the program folder, a registered folder or the current
// directory, in that order, or "" when none has it. A folder entry that differs
// only in case counts, as on the original platform; a directory is never a library.
std::string SearchLibraryFolders(const std::string& file);

// Gives back the system's reference `handle` (dlclose, FreeLibrary).
void CloseNativeLibrary(void* handle);

}  // namespace sys
