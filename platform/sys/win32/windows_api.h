// <windows.h> for the Win32 variants of the services layer, and only for them: it
// defines macros that would rename our own API (SetCurrentDirectory becomes
// SetCurrentDirectoryA, MessageBox becomes MessageBoxA, ...). Each Win32 source
// includes this header before any header of ours, so the names are undone before
// our declarations are seen; the system calls are then spelled with their A
// suffix.
#pragma once

#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <windows.h>

#undef SetCurrentDirectory
#undef GetCurrentDirectory
#undef WriteProfileString
#undef MessageBox
#undef GetOpenFileName
#undef GetSaveFileName
#undef LoadLibrary
#undef CreateDialog
#undef DialogBox

#include <string>

namespace sys::win32 {

// The system's text for a GetLastError code, without its trailing line end.
inline std::string ErrorText(DWORD code) {
  char* text = nullptr;
  DWORD n = FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, code, 0, reinterpret_cast<char*>(&text), 0, nullptr);
  std::string result = n && text ? std::string(text, n) : "error " + std::to_string(code);
  if (text) LocalFree(text);
  while (!result.empty() &&
         (result.back() == '\n' || result.back() == '\r' || result.back() == ' '))
    result.pop_back();
  return result;
}

// A path in the services layer's form: '/' between folders.
inline std::string WithSlashes(std::string path) {
  for (char& c : path)
    if (c == '\\') c = '/';
  return path;
}

}  // namespace sys::win32
