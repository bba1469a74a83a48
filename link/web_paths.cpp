// Which file of the page's folder a request names (link/web_paths.h).
#include "link/web_paths.h"

#include <array>
#include <utility>

namespace arealink {
namespace {

// The page's kinds of file and how a browser must read them; nothing else is served.
constexpr std::array<std::pair<std::string_view, const char*>, 9> kContentTypes{{
    {".html", "text/html; charset=utf-8"},
    {".css", "text/css; charset=utf-8"},
    {".js", "text/javascript; charset=utf-8"},
    {".mjs", "text/javascript; charset=utf-8"},
    {".json", "application/json"},
    {".png", "image/png"},
    {".svg", "image/svg+xml"},
    {".ico", "image/x-icon"},
    {".webmanifest", "application/manifest+json"},
}};

// No '/', '%', '\\' or space is allowed, so escaped or backslash paths are refused rather than
// decoded.
bool PlainNameCharacter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
         c == '_' || c == '.';
}

std::optional<WebFile> Refuse(std::string* why, const char* reason) {
  if (why) *why = reason;
  return std::nullopt;
}

}  // namespace

std::optional<WebFile> ResolveWebPath(std::string_view path, std::string* why) {
  if (path.empty() || path.front() != '/') return Refuse(why, "not an absolute path");
  if (path.size() > kMaxWebPathBytes) return Refuse(why, "too long");
  std::string_view rest = path.substr(1);
  // The bare "/" serves index.html.
  if (rest.empty()) rest = "index.html";

  int segments = 0;
  // The loop runs while start <= size, so a trailing '/' yields an empty last segment that is
  // refused: "css/" gives "css", then "".
  for (size_t start = 0; start <= rest.size();) {
    size_t end = rest.find('/', start);
    if (end == std::string_view::npos) end = rest.size();
    std::string_view segment = rest.substr(start, end - start);
    if (segment.empty()) return Refuse(why, "an empty segment (a folder is never listed)");
    // Refuses ".", "..", and any name beginning with a dot.
    if (segment.front() == '.') return Refuse(why, "a segment starts with '.'");
    for (char c : segment)
      if (!PlainNameCharacter(c)) return Refuse(why, "a character outside [A-Za-z0-9._-]");
    if (++segments > kMaxWebPathSegments) return Refuse(why, "too deep");
    start = end + 1;
  }

  for (const auto& [extension, type] : kContentTypes) {
    // The type comes from the whole path's ending: "a.d/x.png" is a PNG, while "x" or "x.txt"
    // matches no entry.
    if (rest.size() > extension.size() && rest.ends_with(extension))
      return WebFile{std::string(rest), type};
  }
  return Refuse(why, "not a kind of file the page has");
}

}  // namespace arealink
