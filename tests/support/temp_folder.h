// A fresh folder under the system's temporary folder for one test, removed with
// everything in it when the object goes (its permissions restored first, so a test
// that made it unwritable still cleans up).
#pragma once

#include <stdlib.h>

#include <filesystem>
#include <random>
#include <string>

namespace testsupport {

class TempFolder {
 public:
  explicit TempFolder(const std::string& prefix = "tervane-test") {
#ifdef _WIN32
    // No mkdtemp: a name with a random part, made only when it is new.
    std::random_device random;
    for (int attempt = 0; attempt < 100 && path_.empty(); ++attempt) {
      auto candidate = std::filesystem::temp_directory_path() /
                       (prefix + "-" + std::to_string(random() % 1000000000u));
      std::error_code error;
      if (std::filesystem::create_directory(candidate, error))
        path_ = std::filesystem::canonical(candidate);
    }
#else
    std::string pattern = (std::filesystem::temp_directory_path() / (prefix + "-XXXXXX")).string();
    if (mkdtemp(pattern.data())) path_ = std::filesystem::canonical(pattern);
#endif
  }
  ~TempFolder() {
    if (path_.empty()) return;
    std::error_code ignored;
    std::filesystem::permissions(path_, std::filesystem::perms::owner_all, ignored);
    std::filesystem::remove_all(path_, ignored);
  }
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  bool ok() const { return !path_.empty(); }
  const std::filesystem::path& path() const { return path_; }
  std::string string() const { return path_.string(); }

 private:
  std::filesystem::path path_;
};

}  // namespace testsupport
