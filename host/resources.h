// A module's resources as the host reads them: the ".tervane_rsrc" section of the
// module file (an ELF shared object), its resource pack, and the 8-bit BMPs in it.
// Everything here reads untrusted bytes and refuses bad input with a reason.
#pragma once

#include <QImage>
#include <cstdint>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace host {

// Checks a module file before the dynamic loader maps it: a 64-bit ELF shared
// object whose program headers, loaded segments, section table and sections all lie
// inside the file. A file cut short would otherwise be mapped, and touching its
// missing pages kills the process with SIGBUS. False with `error` set (the reason,
// without the path) when the file is unusable.
bool CheckModuleFile(const std::string& path, std::string* error);

// The contents of the named section of an ELF64 file, or nullopt with `error` set.
std::optional<std::string> ReadElfSection(const std::string& path, const char* section,
                                          std::string* error);

// What a click on an area of a gauge does, in words (gauge pixels).
struct AreaHint {
  int32_t x, y, width, height;
  std::string text;  // UTF-8
};

// Parses a resource pack into bitmaps by id and, when `hints` is given, the hint
// list. Returns false with `error` set on a malformed pack; what decodes is kept
// either way.
bool ParseResourcePack(std::string_view pack, std::map<int32_t, QImage>* bitmaps,
                       std::string* error);
bool ParseResourcePack(std::string_view pack, std::map<int32_t, QImage>* bitmaps,
                       std::vector<AreaHint>* hints, std::string* error);

// Parses a hint list ("x y width height text" lines). Every line must be whole: a
// number out of range, an empty area, a missing text, text longer than
// kMaxHintChars, more than kMaxHints lines or bytes that are not UTF-8 refuse the
// list (false, `error` naming the line) and leave `hints` empty.
inline constexpr size_t kMaxHints = 256;
inline constexpr size_t kMaxHintChars = 200;
bool ParseHints(std::string_view text, std::vector<AreaHint>* hints, std::string* error);

// Decodes an uncompressed 8-bit BMP with palette; a null image on bad input.
QImage DecodeBmp8(std::string_view bytes, std::string* error = nullptr);

// The bitmap with pure black (0,0,0) transparent, as child elements are drawn.
QImage MakeSprite(const QImage& bitmap);

// Reads every bitmap of a module file (and its hints when `hints` is given). A
// module without resources has none.
bool LoadModuleBitmaps(const std::string& modulePath, std::map<int32_t, QImage>* bitmaps,
                       std::string* error);
bool LoadModuleResources(const std::string& modulePath, std::map<int32_t, QImage>* bitmaps,
                         std::vector<AreaHint>* hints, std::string* error);

}  // namespace host
