// Windows-1252 and ANSI paths to UTF-16 and back (see wide_text.h).
#include "sys/win32/windows_api.h"
// windows_api.h comes first: it undoes the renaming macros before our headers.
#include "sys/text_codec.h"
#include "wide_text.h"

namespace ui_win32 {

// The first call measures and the second converts. A measurement that fails gives an empty string,
// not an error.
static std::wstring ToWide(unsigned codePage, const std::string& text) {
  if (text.empty()) return {};
  int n = MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), nullptr, 0);
  std::wstring wide(size_t(n > 0 ? n : 0), L'\0');
  if (n > 0) MultiByteToWideChar(codePage, 0, text.data(), int(text.size()), wide.data(), n);
  return wide;
}

// The same two-call pattern as ToWide; a failed measurement gives an empty string.
static std::string FromWide(unsigned codePage, const std::wstring& text) {
  if (text.empty()) return {};
  int n =
      WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), nullptr, 0, nullptr, nullptr);
  std::string narrow(size_t(n > 0 ? n : 0), '\0');
  if (n > 0)
    WideCharToMultiByte(codePage, 0, text.data(), int(text.size()), narrow.data(), n, nullptr,
                        nullptr);
  return narrow;
}

std::wstring WideFromCp1252(const std::string& text) {
  // Windows-1252 goes through UTF-8 in both directions, so the system's UTF-8 conversion does the
  // UTF-16 part.
  return ToWide(CP_UTF8, sys::Cp1252ToUtf8(text));
}

std::string Cp1252FromWide(const std::wstring& text) {
  return sys::Utf8ToCp1252(FromWide(CP_UTF8, text));
}

std::wstring WidePath(const std::string& path) {
  // Paths use the ANSI code page, and forward slashes become backslashes.
  std::wstring wide = ToWide(CP_ACP, path);
  for (wchar_t& c : wide)
    if (c == L'/') c = L'\\';
  return wide;
}

std::string PathFromWide(const std::wstring& path) {
  // The reverse of WidePath, with the slashes set back by WithSlashes.
  return sys::win32::WithSlashes(FromWide(CP_ACP, path));
}

}  // namespace ui_win32
