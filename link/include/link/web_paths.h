// Which file of the tablet page's folder a request names, decided from the request's
// path alone, before anything touches the disk. The folder holds the page, its
// libraries and its map data and nothing else; a path is refused unless every one of
// its segments is a plain name (letters, digits, '-', '_' and '.', not starting with
// '.'), it has at most eight of them and at most 255 bytes, and it ends in one of
// the page's own kinds of file. So nothing outside the folder, no hidden file and
// no directory listing can be asked for; "/" is the page itself.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace arealink {

constexpr size_t kMaxWebPathBytes = 255;
constexpr int kMaxWebPathSegments = 8;

struct WebFile {
  std::string relativePath;  // below the page's folder, '/'-separated, never empty
  const char* contentType;   // the Content-Type to send it with
};

// `path` is the request's path with its percent-escapes already decoded (as the
// HTTP library hands it over), without the query string. Nothing, with `*why`
// saying what was wrong, when the path names no file the page may serve.
std::optional<WebFile> ResolveWebPath(std::string_view path, std::string* why = nullptr);

}  // namespace arealink
