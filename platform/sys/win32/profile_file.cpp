// Profile files on Windows: a whole file read within bounds, and a write that
// replaces the file through a temporary file in the same folder (MoveFileEx with
// replacement, after the data is flushed). The text itself is parsed and edited by
// profile.cpp.
#include "sys/profile_file.h"

#include <io.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <string>

#include "sys/paths.h"
#include "sys/profile.h"
#include "windows_api.h"

namespace sys {

FileRead ReadWholeFile(const std::string& path, std::string* text) {
  text->clear();
  int fd = OpenRegularFileForReading(path.c_str());
  if (fd < 0) return errno == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  long long length = _filelengthi64(fd);
  if (length < 0 || static_cast<unsigned long long>(length) > kMaxProfileBytes) {
    _close(fd);
    return FileRead::kFailed;
  }
  char buffer[8192];
  for (;;) {
    int n = _read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      _close(fd);
      return FileRead::kFailed;
    }
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > kMaxProfileBytes) {  // grew while being read
      _close(fd);
      return FileRead::kFailed;
    }
  }
  _close(fd);
  return FileRead::kRead;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
  if (path.empty()) return false;
  std::string text;
  FileRead state = ReadWholeFile(path, &text);
  if (state == FileRead::kFailed) return false;  // never overwrite what could not be read
  if (!SetProfileString(&text, section, key, value)) return false;

  static std::atomic<unsigned> counter{0};
  size_t slash = path.find_last_of("/\\");
  std::string folder = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? path : path.substr(slash + 1);
  std::string temp;
  HANDLE file = INVALID_HANDLE_VALUE;
  for (int attempt = 0; attempt < 100 && file == INVALID_HANDLE_VALUE; ++attempt) {
    temp = folder + "." + base + ".tmp-" + std::to_string(GetCurrentProcessId()) + "-" +
           std::to_string(counter++);
    file = CreateFileA(temp.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL,
                       nullptr);
    if (file == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS) return false;
  }
  if (file == INVALID_HANDLE_VALUE) return false;
  bool ok = true;
  size_t done = 0;
  while (ok && done < text.size()) {
    DWORD chunk = static_cast<DWORD>(std::min<size_t>(text.size() - done, 1u << 20));
    DWORD written = 0;
    ok = WriteFile(file, text.data() + done, chunk, &written, nullptr) && written > 0;
    done += written;
  }
  ok = ok && FlushFileBuffers(file);
  ok = CloseHandle(file) && ok;
  ok = ok &&
       MoveFileExA(temp.c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING | MOVEFILE_WRITE_THROUGH);
  if (!ok) DeleteFileA(temp.c_str());
  return ok;
}

}  // namespace sys
