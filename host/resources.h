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

// Parses a resource pack into bitmaps by id. Returns false with `error` set on a
// malformed pack; bitmaps that decode are kept either way.
bool ParseResourcePack(std::string_view pack, std::map<int32_t, QImage>* bitmaps,
                       std::string* error);

// Decodes an uncompressed 8-bit BMP with palette; a null image on bad input.
QImage DecodeBmp8(std::string_view bytes, std::string* error = nullptr);

// The bitmap with pure black (0,0,0) transparent, as child elements are drawn.
QImage MakeSprite(const QImage& bitmap);

// Reads every bitmap of a module file. A module without resources has none.
bool LoadModuleBitmaps(const std::string& modulePath, std::map<int32_t, QImage>* bitmaps,
                       std::string* error);

}  // namespace host
