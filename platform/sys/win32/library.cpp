// Libraries by name with LoadLibrary: the name is the file's own ("TervData.dll",
// "TERVANE-V1.gau"), searched in the program folder, the registered folders and
// the current directory before the system's own order, with one registry entry
// per loaded file as on POSIX (library_registry.h).
//
// Invariants:
//  (1) `loadedLibraries` holds exactly the libraries with a use count above 0, keyed by the
//      module's file name as the system reports it, folded to lower case (the
//      file system ignores case), so two spellings of one file are one library.
//  (2) Each entry owns one LoadLibrary reference, whatever its use count.
#include "sys/library.h"

#include <string>
#include <vector>

#include "sys/library_registry.h"
#include "sys/paths.h"
#include "windows_api.h"

namespace sys {

static std::string ModulePath(HMODULE handle) {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(handle, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return "";
    if (n < buffer.size()) return win32::WithSlashes(std::string(buffer.data(), n));
    if (buffer.size() > 32768) return "";
    buffer.resize(buffer.size() * 2);
  }
}

static std::string FoldedPath(std::string text) {
  for (char& c : text)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return text;
}

// Enters the freshly loaded `handle`, or hands out the entry that already owns
// the same file, raising its use count.
static Library* Register(HMODULE handle) {
  std::string path = ModulePath(handle);
  std::string key = FoldedPath(path);
  auto it = loadedLibraries.find(key);
  if (it != loadedLibraries.end()) {
    FreeLibrary(handle);  // the entry already owns a reference (2)
    ++it->second->uses;
    return it->second.get();
  }
  auto library = std::make_unique<Library>(Library{path, reinterpret_cast<void*>(handle), 1});
  Library* result = library.get();
  loadedLibraries[key] = std::move(library);
  return result;
}

// The full form of `path` (a registered folder may be relative), or `path` itself
// when the system cannot make one.
static std::string FullPath(const std::string& path) {
  DWORD needed = GetFullPathNameA(path.c_str(), 0, nullptr, nullptr);
  if (needed == 0) return path;
  std::vector<char> buffer(needed + 1);
  DWORD n =
      GetFullPathNameA(path.c_str(), static_cast<DWORD>(buffer.size()), buffer.data(), nullptr);
  return n == 0 || n >= buffer.size() ? path : std::string(buffer.data(), n);
}

// Loads the file at `path`; its own folder is searched first for what it imports
// (which the system does only for a full path).
static Library* LoadFile(const std::string& path) {
  // No "cannot find" box from the system: a missing file is our caller's to report.
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryExA(FullPath(path).c_str(), nullptr, LOAD_WITH_ALTERED_SEARCH_PATH);
  DWORD error = GetLastError();
  SetErrorMode(oldMode);
  if (!handle) {
    lastLibraryError = path + ": " + win32::ErrorText(error);
    return nullptr;
  }
  return Register(handle);
}

Library* LoadLibraryByName(const char* name) {
  std::lock_guard<std::recursive_mutex> guard(libraryRegistryMutex);
  if (!name || !*name) {
    lastLibraryError = "no library name";
    return nullptr;
  }
  std::string file = name;

  // A name with a folder in it is that file and nothing else.
  if (file.find_first_of("/\\:") != std::string::npos) {
    if (!IsRegularFile(file.c_str())) {
      lastLibraryError = file + ": not found";
      return nullptr;
    }
    return LoadFile(file);
  }

  std::string found = SearchLibraryFolders(file);
  if (!found.empty()) return LoadFile(found);

  // The system's own order (its folders and PATH).
  UINT oldMode = SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
  HMODULE handle = LoadLibraryA(file.c_str());
  DWORD error = GetLastError();
  SetErrorMode(oldMode);
  if (!handle) {
    lastLibraryError = file + ": not found (" + win32::ErrorText(error) + ")";
    return nullptr;
  }
  return Register(handle);
}

void* LibrarySymbol(Library* library, const char* symbol) {
  if (!library || !symbol) return nullptr;
  return reinterpret_cast<void*>(
      GetProcAddress(reinterpret_cast<HMODULE>(library->handle), symbol));
}

void CloseNativeLibrary(void* handle) { FreeLibrary(reinterpret_cast<HMODULE>(handle)); }

}  // namespace sys
