// The file I/O under the profile files, one implementation per system
// (profile_file.cpp, win32/profile_file.cpp); the reading and editing of the text is
// profile.cpp's. Private to the services layer.
#pragma once

#include <string>

namespace sys {

enum class FileRead { kRead, kMissing, kFailed };

// Reads the regular file at `path` whole into `text`; a file larger than
// kMaxProfileBytes, a folder or a device is kFailed, and so is any read error.
FileRead ReadWholeFile(const std::string& path, std::string* text);

}  // namespace sys
