// Libraries by name with dlopen: maps "X.dll" to "X.so", searches the program
// folder, the registered folders and the current directory before the system's own
// order, and keeps one registry entry per loaded file (library_registry.h).
//
// Invariants:
//  (1) `loadedLibraries` holds exactly the libraries with a use count above 0, keyed
//      by the real path of the file (symbolic links and "." resolved), so two names
//      of one file are one library.
//  (2) Each entry owns one dlopen reference, whatever its use count.
#include "sys/library.h"

#include <dlfcn.h>
#include <link.h>

#include <climits>
#include <cstdlib>
#include <string>

#include "sys/library_registry.h"
#include "sys/paths.h"

namespace sys {

// "X.dll" (any case of the extension) becomes "X.so"; other names stay as they are.
static std::string MappedFileName(const std::string& name) {
  if (name.size() > 4) {
    std::string ext = name.substr(name.size() - 4);
    for (char& c : ext)
      if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (ext == ".dll") return name.substr(0, name.size() - 4) + ".so";
  }
  return name;
}

static std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return "";
  std::string result = resolved;
  std::free(resolved);
  return result;
}

// Hands out the registry entry for `path`, raising its use count, or opens the
// file and enters it.
static Library* Register(const std::string& path, void* handle) {
  auto it = loadedLibraries.find(path);
  if (it != loadedLibraries.end()) {
    if (handle) dlclose(handle);  // the entry already owns a reference (2)
    ++it->second->uses;
    return it->second.get();
  }
  if (!handle) {
    handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      const char* why = dlerror();
      lastLibraryError = why ? why : path + ": cannot be loaded";
      return nullptr;
    }
  }
  auto library = std::make_unique<Library>(Library{path, handle, 1});
  Library* result = library.get();
  loadedLibraries[path] = std::move(library);
  return result;
}

Library* LoadLibraryByName(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  if (!name || !*name) {
    lastLibraryError = "no library name";
    return nullptr;
  }
  std::string file = MappedFileName(name);

  // A name with a folder in it is that file and nothing else.
  if (file.find('/') != std::string::npos) {
    if (!IsRegularFile(file.c_str())) {
      lastLibraryError = file + ": not found";
      return nullptr;
    }
    std::string real = RealPath(file);
    if (real.empty()) {
      lastLibraryError = file + ": not found";
      return nullptr;
    }
    return Register(real, nullptr);
  }

  std::string found = SearchLibraryFolders(file);
  if (!found.empty()) {
    std::string real = RealPath(found);
    if (!real.empty()) return Register(real, nullptr);
  }

  // The system's own order; the file it picked tells the registry entry.
  void* handle = dlopen(file.c_str(), RTLD_NOW | RTLD_LOCAL);
  if (!handle) {
    const char* why = dlerror();
    lastLibraryError = file + ": not found" + (why ? std::string(" (") + why + ")" : "");
    return nullptr;
  }
  link_map* map = nullptr;
  std::string real;
  if (dlinfo(handle, RTLD_DI_LINKMAP, &map) == 0 && map && map->l_name && *map->l_name)
    real = RealPath(map->l_name);
  if (real.empty()) real = file;
  return Register(real, handle);
}

void* LibrarySymbol(Library* library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  return dlsym(library->handle, symbol);
}

void CloseNativeLibrary(void* handle) { dlclose(handle); }

}  // namespace sys
