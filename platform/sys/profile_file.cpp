// Profile files on POSIX: a whole file read within bounds, and a write that
// replaces the file through a temporary file in the same folder. The text itself
// is parsed and edited by profile.cpp.
#include "sys/profile_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <string>

#include "sys/paths.h"
#include "sys/profile.h"

namespace sys {

FileRead ReadWholeFile(const std::string& path, std::string* text) {
  text->clear();
  // A directory, a FIFO or a device is not a profile (and opening one must not
  // wait), and neither is anything larger than any profile could be.
  int fd = OpenRegularFileForReading(path.c_str());
  if (fd < 0) return errno == ENOENT ? FileRead::kMissing : FileRead::kFailed;
  struct stat st;
  if (fstat(fd, &st) != 0 || static_cast<unsigned long long>(st.st_size) > kMaxProfileBytes) {
    close(fd);
    return FileRead::kFailed;
  }
  char buffer[8192];
  for (;;) {
    ssize_t n = read(fd, buffer, sizeof buffer);
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      close(fd);
      return FileRead::kFailed;
    }
    text->append(buffer, static_cast<size_t>(n));
    if (text->size() > kMaxProfileBytes) {  // grew while being read
      close(fd);
      return FileRead::kFailed;
    }
  }
  close(fd);
  return FileRead::kRead;
}

static bool WriteAll(int fd, const std::string& text) {
  size_t done = 0;
  while (done < text.size()) {
    ssize_t n = write(fd, text.data() + done, text.size() - done);
    if (n < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    done += static_cast<size_t>(n);
  }
  return true;
}

// The file a write replaces: a symbolic link is followed, so the link stays.
static std::string WriteTarget(const std::string& path) {
  struct stat st;
  if (lstat(path.c_str(), &st) != 0 || !S_ISLNK(st.st_mode)) return path;
  char* resolved = realpath(path.c_str(), nullptr);
  if (!resolved) return "";  // a dangling link: where it points is not ours to make
  std::string target = resolved;
  std::free(resolved);
  return target;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
  if (path.empty()) return false;
  std::string target = WriteTarget(path);
  if (target.empty()) return false;
  std::string text;
  FileRead state = ReadWholeFile(target, &text);
  if (state == FileRead::kFailed) return false;  // never overwrite what could not be read
  if (!SetProfileString(&text, section, key, value)) return false;

  static std::atomic<unsigned> counter{0};
  size_t slash = target.rfind('/');
  std::string folder = slash == std::string::npos ? "" : target.substr(0, slash + 1);
  std::string base = slash == std::string::npos ? target : target.substr(slash + 1);
  std::string temp;
  int fd = -1;
  for (int attempt = 0; attempt < 100 && fd < 0; ++attempt) {
    temp =
        folder + "." + base + ".tmp-" + std::to_string(getpid()) + "-" + std::to_string(counter++);
    // A new file gets the usual mode through the umask; a replaced one keeps its own.
    fd = open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0 && errno != EEXIST) return false;
  }
  if (fd < 0) return false;
  struct stat old;
  bool ok = true;
  if (state == FileRead::kRead && stat(target.c_str(), &old) == 0)
    ok = fchmod(fd, old.st_mode & 07777) == 0;
  ok = ok && WriteAll(fd, text) && fsync(fd) == 0;
  ok = close(fd) == 0 && ok;
  ok = ok && rename(temp.c_str(), target.c_str()) == 0;
  if (!ok) unlink(temp.c_str());
  return ok;
}

}  // namespace sys
