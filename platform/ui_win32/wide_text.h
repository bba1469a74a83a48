// The dialog layer's texts at the edge of the system's wide (UTF-16) calls: model
// texts are Windows-1252 and go through the services layer's text codec; paths are
// in the system's ANSI code page, as the services layer's file calls take them.
#pragma once

#include <string>

namespace ui_win32 {

std::wstring WideFromCp1252(const std::string& text);
std::string Cp1252FromWide(const std::wstring& text);

std::wstring WidePath(const std::string& path);      // '/' becomes '\'
std::string PathFromWide(const std::wstring& path);  // '\' becomes '/'

}  // namespace ui_win32
