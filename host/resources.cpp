/*
 * Reads the art and click hints that a module file carries, and checks a module file before it is
 * loaded. CheckModuleFile confirms that the ELF headers, loaded segments and sections all lie
 * inside the file. ReadElfSection finds a section by its name in the section-name table and
 * returns its bytes. ParseResourcePack walks the pack's directory, sending bitmap entries to
 * DecodeBmp8 and the hint entry to ParseHints. LoadModuleResources chains ReadElfSection and
 * ParseResourcePack. No state is shared: each function reads its input afresh and reports a reason
 * through an optional error string.
 */
#include "resources.h"

#include <elf.h>

#include <QBuffer>
#include <QImageReader>
#include <QStringDecoder>
#include <QStringList>
#include <cstring>
#include <fstream>
#include <vector>

#include "panel/resource_pack.h"

namespace host {

// 64 << 20 is 67,108,864 bytes, which caps the string ReadElfSection allocates for one section, so
// a size claimed by a bad header cannot demand a huge allocation.
static constexpr uint64_t kMaxSectionBytes = 64u << 20;  // no module art is near this

// clear() resets the eof and fail bits left by an earlier short read; without it every later seekg
// and read would do nothing. The result is false when fewer than `size` bytes arrive, for example
// when the range runs past the end of the file.
static bool ReadAt(std::ifstream& in, uint64_t offset, void* out, size_t size) {
  in.clear();
  in.seekg(std::streamoff(offset));
  in.read(static_cast<char*>(out), std::streamsize(size));
  return bool(in);
}

// True when [offset, offset + size) lies inside a file of `fileSize` bytes.
static bool Inside(uint64_t offset, uint64_t size, uint64_t fileSize) {
  // The test is written as a subtraction rather than offset + size <= fileSize so it cannot wrap:
  // offset 2^64-8 with size 16 would sum to 8 and pass. The first test keeps the subtraction from
  // going below zero.
  return offset <= fileSize && size <= fileSize - offset;
}

bool CheckModuleFile(const std::string& path, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  // ios::ate opens the file at its end, so the tellg below yields the file's size in bytes.
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) return fail("cannot open");
  const uint64_t fileSize = uint64_t(in.tellg());
  Elf64_Ehdr eh;
  if (!ReadAt(in, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0)
    return fail("not an ELF file");
  // The headers are read raw into Elf64 structs, so only this class and byte order are accepted.
  if (eh.e_ident[EI_CLASS] != ELFCLASS64 || eh.e_ident[EI_DATA] != ELFDATA2LSB)
    return fail("not a 64-bit little-endian ELF file");
  if (eh.e_type != ET_DYN) return fail("not a shared object");
  // The message gives the end the headers claim. For example, 7 program headers of 56 bytes at
  // offset 64 end at byte 456, so a 400-byte file reports "ends at byte 456, the file has 400".
  auto cutShort = [&](const std::string& what, uint64_t end) {
    return fail("file cut short: " + what + " ends at byte " + std::to_string(end) +
                ", the file has " + std::to_string(fileSize));
  };
  // Program headers and the segments the loader maps from the file.
  if (eh.e_phnum == 0 || eh.e_phentsize != sizeof(Elf64_Phdr))
    return fail("no usable program headers");
  // e_phnum is 16 bits, so the product is at most 65535 × 56 and stays exact once widened.
  uint64_t headerBytes = uint64_t(eh.e_phnum) * sizeof(Elf64_Phdr);
  if (!Inside(eh.e_phoff, headerBytes, fileSize))
    return cutShort("the program headers", eh.e_phoff + headerBytes);
  std::vector<Elf64_Phdr> segments(eh.e_phnum);
  if (!ReadAt(in, eh.e_phoff, segments.data(), headerBytes))
    return fail("program headers unreadable");
  for (size_t i = 0; i < segments.size(); ++i) {
    const Elf64_Phdr& ph = segments[i];
    // Only loadable and dynamic segments have their file ranges checked; segments of other types
    // are skipped.
    if (ph.p_type != PT_LOAD && ph.p_type != PT_DYNAMIC) continue;
    if (!Inside(ph.p_offset, ph.p_filesz, fileSize))
      return cutShort("segment " + std::to_string(i), ph.p_offset + ph.p_filesz);
    // A segment that claims more file bytes than memory bytes is refused outright.
    if (ph.p_filesz > ph.p_memsz) return fail("segment " + std::to_string(i) + " is malformed");
  }
  // The section table and every section with bytes in the file.
  if (eh.e_shnum == 0 || eh.e_shentsize != sizeof(Elf64_Shdr))
    return fail("no usable section table");
  uint64_t tableBytes = uint64_t(eh.e_shnum) * sizeof(Elf64_Shdr);
  if (!Inside(eh.e_shoff, tableBytes, fileSize))
    return cutShort("the section table", eh.e_shoff + tableBytes);
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  if (!ReadAt(in, eh.e_shoff, sections.data(), tableBytes)) return fail("section table unreadable");
  for (size_t i = 0; i < sections.size(); ++i) {
    const Elf64_Shdr& sh = sections[i];
    // NOBITS sections take no bytes in the file, and the NULL section has none, so their offsets
    // are not checked.
    if (sh.sh_type == SHT_NOBITS || sh.sh_type == SHT_NULL) continue;
    if (!Inside(sh.sh_offset, sh.sh_size, fileSize))
      return cutShort("section " + std::to_string(i), sh.sh_offset + sh.sh_size);
  }
  return true;
}

// There are three outcomes. Found: the contents. Failure: nullopt with `error` set to "path:
// reason". No section by that name: nullopt with `error` cleared. Unlike CheckModuleFile, this
// checks only the magic and the 64-bit class.
std::optional<std::string> ReadElfSection(const std::string& path, const char* section,
                                          std::string* error) {
  std::ifstream in(path, std::ios::binary);
  auto fail = [&](const std::string& why) -> std::optional<std::string> {
    if (error) *error = path + ": " + why;
    return std::nullopt;
  };
  if (!in) return fail("cannot open");
  Elf64_Ehdr eh;
  if (!ReadAt(in, 0, &eh, sizeof eh) || std::memcmp(eh.e_ident, ELFMAG, SELFMAG) != 0 ||
      eh.e_ident[EI_CLASS] != ELFCLASS64)
    return fail("not a 64-bit ELF file");
  // e_shstrndx picks the header of the names section below, so it must index an existing entry.
  if (eh.e_shentsize != sizeof(Elf64_Shdr) || eh.e_shnum == 0 || eh.e_shstrndx >= eh.e_shnum)
    return fail("no usable section table");
  std::vector<Elf64_Shdr> sections(eh.e_shnum);
  // A table that runs past the end of the file fails here as a short read.
  if (!ReadAt(in, eh.e_shoff, sections.data(), sections.size() * sizeof(Elf64_Shdr)))
    return fail("section table cut short");
  const Elf64_Shdr& names = sections[eh.e_shstrndx];
  if (names.sh_size > kMaxSectionBytes) return fail("section names too large");
  std::string nameTable(names.sh_size, '\0');
  if (!ReadAt(in, names.sh_offset, nameTable.data(), nameTable.size()))
    return fail("section names cut short");
  for (const Elf64_Shdr& sh : sections) {
    // sh_name is an offset into the name table; a section whose offset lies outside the table is
    // skipped, not refused.
    if (sh.sh_name >= nameTable.size()) continue;
    // std::string keeps a NUL after its last byte, so a final name that lacks its own terminator
    // still stops strcmp at the end of the table.
    const char* name = nameTable.c_str() + sh.sh_name;
    // The first section with a matching name is used, and any later duplicate is never read.
    if (std::strcmp(name, section) != 0) continue;
    if (sh.sh_type == SHT_NOBITS || sh.sh_size > kMaxSectionBytes) return fail("section unusable");
    std::string contents(sh.sh_size, '\0');
    if (!ReadAt(in, sh.sh_offset, contents.data(), contents.size()))
      return fail("section cut short");
    return contents;
  }
  // The file is usable but has no such section. The empty error tells this case apart from the
  // failures above.
  if (error) error->clear();
  return std::nullopt;
}

// U32 and U16 use memcpy so they can read at any offset, aligned or not, in host byte order.
// Callers must check the bounds first: DecodeBmp8 needs at least 54 bytes, ParseResourcePack at
// least 12.
static uint32_t U32(std::string_view bytes, size_t at) {
  uint32_t v;
  std::memcpy(&v, bytes.data() + at, 4);
  return v;
}

static uint16_t U16(std::string_view bytes, size_t at) {
  uint16_t v;
  std::memcpy(&v, bytes.data() + at, 2);
  return v;
}

// QImage decodes the bitmap. The checks before it are what its reader lets through
// and the modules' bitmaps never hold: it decodes any depth and run-length data, and
// it keeps an image whose rows are missing (a file cut short, a pixel offset past
// the end or inside the headers), filling them with whatever the new image's memory
// held, instead of refusing the file.
QImage DecodeBmp8(std::string_view b, std::string* error) {
  auto fail = [&](const std::string& why) {
    if (error) *error = why;
    return QImage();
  };
  // 54 bytes is the 14-byte file header plus a 40-byte info header, which covers every field read
  // below.
  if (b.size() < 54 || b[0] != 'B' || b[1] != 'M') return fail("not a BMP");
  // Fields by byte offset: 10 pixel data, 14 info-header size, 18 width, 22 height, 26 planes, 28
  // bits per pixel, 30 compression, 46 colours used.
  uint32_t dataOffset = U32(b, 10), headerSize = U32(b, 14);
  // Widened before the sign of a top-down height is dropped: -2^31 has no int32 negation.
  int64_t width = int32_t(U32(b, 18)), height = int32_t(U32(b, 22));
  uint16_t planes = U16(b, 26), bits = U16(b, 28);
  uint32_t compression = U32(b, 30), used = U32(b, 46);
  if (headerSize < 40 || planes != 1 || bits != 8 || compression != 0)
    return fail("not an 8-bit BMP");
  if (height < 0) height = -height;  // rows stored top-down
  // No gauge is near 4096 pixels; the bound keeps a hostile pack's images small.
  if (width <= 0 || height <= 0 || width > 4096 || height > 4096) return fail("bad BMP size");
  // The palette, then the rows padded to 4 bytes, all inside the bytes given.
  uint64_t paletteEnd = 14ull + headerSize + 4ull * (used == 0 ? 256 : used);
  // Each row is padded to a multiple of 4 bytes, so width 5 gives stride 8.
  uint64_t stride = (uint64_t(width) + 3) & ~3ull;
  // dataOffset is checked against b.size() first so the subtraction cannot go below zero. For
  // example, width 5 and height 3 at offset 1078 need 24 pixel bytes, so the bitmap needs at least
  // 1102 bytes.
  if (dataOffset < paletteEnd || dataOffset > b.size() ||
      stride * uint64_t(height) > b.size() - dataOffset)
    return fail("BMP palette or pixels cut short");

  // fromRawData borrows b's bytes without copying them; that is enough here because the read
  // finishes before this function returns.
  QByteArray bytes = QByteArray::fromRawData(b.data(), qsizetype(b.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "bmp");
  // With detection off, the bytes are only ever decoded as BMP.
  reader.setAutoDetectImageFormat(false);
  QImage image = reader.read();
  if (image.isNull()) return fail("BMP unreadable: " + reader.errorString().toStdString());
  // A palette shorter than 256 entries leaves the indices past it black, not unset.
  QList<QRgb> palette = image.colorTable();
  if (palette.size() < 256) {
    palette.resize(256, qRgb(0, 0, 0));
    image.setColorTable(palette);
  }
  return image;
}

// `hints` is cleared first and receives the parsed list only after every line passes, so a refusal
// always leaves it empty.
bool ParseHints(std::string_view text, std::vector<AreaHint>* hints, std::string* error) {
  hints->clear();
  auto refuse = [&](const std::string& why) {
    if (error) *error = why;
    return false;
  };
  auto fail = [&](size_t line, const std::string& why) {
    return refuse("hint line " + std::to_string(line) + ": " + why);
  };
  // Longer than the longest list of whole lines: refused before it is decoded.
  if (text.size() > kMaxHints * (kMaxHintChars + 4 * 7 + 2)) return refuse("hint list too long");
  QStringDecoder utf8(QStringDecoder::Utf8);
  QString decoded = utf8.decode(QByteArrayView(text.data(), qsizetype(text.size())));
  if (utf8.hasError()) return refuse("hint list is not UTF-8");
  std::vector<AreaHint> parsed;
  // A trailing newline leaves one empty last element, which is skipped below; an empty line
  // anywhere else is refused as missing its numbers.
  const QStringList lines = decoded.split(QLatin1Char('\n'));
  for (qsizetype i = 0; i < lines.size(); ++i) {
    const size_t number = size_t(i) + 1;
    QString line = lines[i];
    if (line.endsWith(QLatin1Char('\r'))) line.chop(1);
    if (line.isEmpty() && i == lines.size() - 1) break;  // the last line's end
    // This is checked before a line is parsed, so exactly 256 lines pass and a 257th line is
    // refused.
    if (parsed.size() == kMaxHints)
      return fail(number, "more than " + std::to_string(kMaxHints) + " hints");
    int32_t box[4];
    qsizetype at = 0;
    for (int32_t& coordinate : box) {
      // Each number must end at a single blank. For "10 20 30 40 Pump on" the box is {10, 20, 30,
      // 40} and the text is "Pump on"; a second blank makes an empty field, which toInt refuses.
      qsizetype blank = line.indexOf(QLatin1Char(' '), at);
      if (blank < 0) return fail(number, "needs x, y, width, height and a text");
      bool ok = false;
      int value = line.mid(at, blank - at).toInt(&ok);
      // Gauges are at most a few thousand pixels; the bound keeps sums in range.
      if (!ok || value < -32768 || value > 32767) return fail(number, "a number out of range");
      coordinate = value;
      at = blank + 1;
    }
    // x and y may be negative, but the width and height must be at least 1.
    if (box[2] <= 0 || box[3] <= 0) return fail(number, "an empty area");
    QString words = line.mid(at).trimmed();
    if (words.isEmpty()) return fail(number, "no text");
    std::string utf8Text = words.toStdString();
    // The limit counts UTF-8 bytes, not characters: 100 two-byte characters already reach 200.
    if (utf8Text.size() > kMaxHintChars)
      return fail(number, "text longer than " + std::to_string(kMaxHintChars) + " bytes");
    parsed.push_back({box[0], box[1], box[2], box[3], std::move(utf8Text)});
  }
  *hints = std::move(parsed);
  return true;
}

// Passing no hint vector makes the pack parser skip the hint entry.
bool ParseResourcePack(std::string_view pack, std::map<int32_t, QImage>* bitmaps,
                       std::string* error) {
  return ParseResourcePack(pack, bitmaps, nullptr, error);
}

bool ParseResourcePack(std::string_view pack, std::map<int32_t, QImage>* bitmaps,
                       std::vector<AreaHint>* hints, std::string* error) {
  using namespace tervane::rsrc;
  // The 12-byte header holds the magic and then the entry count at offset 8.
  if (pack.size() < 12 || std::memcmp(pack.data(), kMagic, sizeof kMagic) != 0) {
    if (error) *error = "resource pack has no valid header";
    return false;
  }
  uint32_t count = U32(pack, 8);
  // count is capped before the multiplication, and 12ull keeps the sum 64-bit. With 3 entries the
  // pack needs at least 12 + 3 × sizeof(PackEntry) bytes.
  if (count > kMaxEntries || 12ull + count * sizeof(PackEntry) > pack.size()) {
    if (error) *error = "resource pack directory cut short";
    return false;
  }
  bool ok = true;
  for (uint32_t i = 0; i < count; ++i) {
    PackEntry entry;
    // Entries are copied out with memcpy because their place inside the pack need not be aligned.
    std::memcpy(&entry, pack.data() + 12 + i * sizeof(PackEntry), sizeof entry);
    // A bad entry does not stop the loop. `error` keeps the reason of the last failure, and the
    // result becomes false.
    if (uint64_t(entry.offset) + entry.size > pack.size()) {
      if (error) *error = "resource " + std::to_string(entry.id) + " lies outside the pack";
      ok = false;
      continue;
    }
    std::string why;
    // Only the entry with the hint type and kHintsId is parsed, and only when hints were asked
    // for. A later entry that qualifies replaces the earlier list, because ParseHints clears it
    // first.
    if (entry.type == kTypeHints && entry.id == kHintsId && hints) {
      if (!ParseHints(pack.substr(entry.offset, entry.size), hints, &why)) {
        if (error) *error = why;
        ok = false;
      }
      continue;
    }
    // Entries of any other type are passed over without complaint.
    if (entry.type != kTypeBitmap) continue;
    QImage image = DecodeBmp8(pack.substr(entry.offset, entry.size), &why);
    if (image.isNull()) {
      if (error) *error = "bitmap " + std::to_string(entry.id) + ": " + why;
      ok = false;
      continue;
    }
    (*bitmaps)[entry.id] = image;
  }
  return ok;
}

bool LoadModuleBitmaps(const std::string& modulePath, std::map<int32_t, QImage>* bitmaps,
                       std::string* error) {
  return LoadModuleResources(modulePath, bitmaps, nullptr, error);
}

bool LoadModuleResources(const std::string& modulePath, std::map<int32_t, QImage>* bitmaps,
                         std::vector<AreaHint>* hints, std::string* error) {
  std::string why;
  auto section = ReadElfSection(modulePath, tervane::rsrc::kSectionName, &why);
  if (!section) {
    if (error) *error = why;
    // ReadElfSection clears `why` when the file has no resource section, which yields true with no
    // bitmaps and an empty error; any other failure yields false.
    return why.empty();  // no section at all: a module without art
  }
  return ParseResourcePack(*section, bitmaps, hints, error);
}

}  // namespace host
