// Current directory, file kinds, case-insensitive lookup and the running program's
// folder on Windows. Paths handed out use '/', which every Win32 call accepts.
#include "sys/paths.h"

#include <fcntl.h>
#include <io.h>

#include <cerrno>
#include <string>
#include <vector>

#include "windows_api.h"

namespace sys {

std::string CurrentDirectory() {
  DWORD needed = GetCurrentDirectoryA(0, nullptr);
  if (needed == 0) return "";
  std::vector<char> buffer(needed + 1);
  DWORD n = GetCurrentDirectoryA(static_cast<DWORD>(buffer.size()), buffer.data());
  if (n == 0 || n >= buffer.size()) return "";
  return win32::WithSlashes(std::string(buffer.data(), n));
}

bool SetCurrentDirectory(const char* path) {
  return path && *path && SetCurrentDirectoryA(path) != 0;
}

static bool EqualIgnoringAsciiCase(const std::string& a, const char* b) {
  size_t i = 0;
  for (; i < a.size() && b[i]; ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]);
    unsigned char y = static_cast<unsigned char>(b[i]);
    if (x >= 'A' && x <= 'Z') x = static_cast<unsigned char>(x - 'A' + 'a');
    if (y >= 'A' && y <= 'Z') y = static_cast<unsigned char>(y - 'A' + 'a');
    if (x != y) return false;
  }
  return i == a.size() && !b[i];
}

static std::string Joined(const std::string& folder, const std::string& name) {
  if (folder.empty()) return name;
  if (folder.back() == '/' || folder.back() == '\\') return folder + name;
  return folder + "/" + name;
}

std::string FindFileIgnoringCase(const std::string& folder, const std::string& name) {
  // A single folder entry only: a name with a separator, a wildcard or a NUL names none.
  if (name.empty() || name.find_first_of(std::string("/\\:*?\0", 6)) != std::string::npos)
    return "";
  std::string exact = Joined(folder, name);
  if (GetFileAttributesA(exact.c_str()) != INVALID_FILE_ATTRIBUTES) {
    // The file system ignores case already; hand back the entry's own spelling.
    WIN32_FIND_DATAA entry;
    HANDLE search = FindFirstFileA(exact.c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return exact;
    FindClose(search);
    return EqualIgnoringAsciiCase(name, entry.cFileName) ? Joined(folder, entry.cFileName) : exact;
  }
  // A file system that keeps case apart (a mounted share): list the folder.
  WIN32_FIND_DATAA entry;
  HANDLE search = FindFirstFileA(Joined(folder.empty() ? "." : folder, "*").c_str(), &entry);
  if (search == INVALID_HANDLE_VALUE) return "";
  std::string best;
  do {
    if (!EqualIgnoringAsciiCase(name, entry.cFileName)) continue;
    if (best.empty() || best > entry.cFileName) best = entry.cFileName;
  } while (FindNextFileA(search, &entry));
  FindClose(search);
  return best.empty() ? "" : Joined(folder, best);
}

bool IsDirectory(const char* path) {
  if (!path || !*path) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

bool IsRegularFile(const char* path) {
  if (!path || !*path) return false;
  DWORD attributes = GetFileAttributesA(path);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY) &&
         !(attributes & FILE_ATTRIBUTE_DEVICE);
}

int OpenRegularFileForReading(const char* path) {
  if (!path || !*path) {
    errno = ENOENT;
    return -1;
  }
  // Opening a directory fails without backup semantics; a device name ("CON",
  // "NUL", a pipe) opens but is not a disk file, and is refused below.
  HANDLE file =
      CreateFileA(path, GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                  nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
  if (file == INVALID_HANDLE_VALUE) {
    DWORD error = GetLastError();
    errno = error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND ? ENOENT
            : error == ERROR_ACCESS_DENIED                                 ? EACCES
                                                                           : EIO;
    return -1;
  }
  if (GetFileType(file) != FILE_TYPE_DISK) {
    CloseHandle(file);
    errno = EINVAL;
    return -1;
  }
  int fd = _open_osfhandle(reinterpret_cast<intptr_t>(file), _O_RDONLY | _O_BINARY);
  if (fd < 0) {
    CloseHandle(file);
    errno = EIO;
    return -1;
  }
  return fd;
}

FILE* OpenRegularFileStream(const char* path) {
  int fd = OpenRegularFileForReading(path);
  if (fd < 0) return nullptr;
  FILE* file = _fdopen(fd, "rb");
  if (!file) {
    int error = errno;
    _close(fd);
    errno = error;
  }
  return file;
}

// rename() refuses a target that exists; MoveFileEx replaces it.
bool RenameReplacing(const char* from, const char* to) {
  return from && to && *from && *to &&
         MoveFileExA(from, to, MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH) != 0;
}

std::string ProgramDirectory() {
  std::vector<char> buffer(MAX_PATH);
  for (;;) {
    DWORD n = GetModuleFileNameA(nullptr, buffer.data(), static_cast<DWORD>(buffer.size()));
    if (n == 0) return ".";
    if (n < buffer.size()) {
      std::string path = win32::WithSlashes(std::string(buffer.data(), n));
      size_t slash = path.rfind('/');
      if (slash == std::string::npos) return ".";
      return path.substr(0, slash);
    }
    if (buffer.size() > 32768) return ".";
    buffer.resize(buffer.size() * 2);
  }
}

}  // namespace sys
