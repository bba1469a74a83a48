// tervane-art SET OUTPUT: draws one art set and writes its resource pack (with the
// set's hints, when it names any).
// tervane-art --rc SET OUTPUT.rc: draws it for a Windows module instead: each
//   bitmap as OUTPUT-<id>.bmp beside a resource script that names them by id.
// tervane-art --list: names the art sets.
#include <QBuffer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include "art.h"
#include "panel/resource_pack.h"

static void PutU32(std::string& out, uint32_t v) {
  for (int i = 0; i < 4; ++i) out.push_back(char((v >> (8 * i)) & 0xFF));
}

// The bitmap as the modules carry it: a BMP of 8 bits per pixel with a 256-entry
// palette. An image of at most 256 colours keeps them exactly (AvoidDither); a richer
// one is reduced without dithering. The palette is padded to 256 entries because
// QImage writes an image of at most 16 colours as 4 bits per pixel. Empty when the
// image cannot be written.
static std::string EncodeBmp8(const QImage& image) {
  QImage indexed =
      image.convertToFormat(QImage::Format_RGB32)
          .convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither | Qt::AvoidDither);
  QList<QRgb> palette = indexed.colorTable();
  palette.resize(256, qRgb(0, 0, 0));
  indexed.setColorTable(palette);
  // The writer copies each row's padding from the image, which conversion leaves
  // unset; zeroed, the same art always gives the same module file.
  for (int y = 0; y < indexed.height(); ++y) {
    uchar* line = indexed.scanLine(y);
    std::fill(line + indexed.width(), line + indexed.bytesPerLine(), uchar(0));
  }
  indexed.setDotsPerMeterX(2835);  // 72 dpi, as the art has always been stamped
  indexed.setDotsPerMeterY(2835);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  if (!indexed.save(&buffer, "BMP")) return {};
  return bytes.toStdString();
}

static bool WriteFile(const std::string& path, const std::string& bytes) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), std::streamsize(bytes.size()));
  out.close();
  if (!out) std::fprintf(stderr, "tervane-art: cannot write %s\n", path.c_str());
  return bool(out);
}

// The art set as a Windows module carries it: one BITMAP resource per bitmap,
// under the id the module's records name (the resource compiler drops each file's
// header). The bitmaps are written beside the script, which names them by full
// path so that it compiles from any folder.
static int WriteResourceScript(const char* setName, const std::string& script,
                               const std::vector<art::Bitmap>& bitmaps,
                               const std::vector<std::string>& blobs) {
  std::string stem = script.size() > 3 && script.substr(script.size() - 3) == ".rc"
                         ? script.substr(0, script.size() - 3)
                         : script;
  std::string text = std::string("// Bitmaps of art set ") + setName + ", drawn by tervane-art.\n";
  for (size_t i = 0; i < bitmaps.size(); ++i) {
    if (bitmaps[i].id < 1 || bitmaps[i].id > 65535) {
      std::fprintf(stderr, "tervane-art: art set '%s' bitmap %d has no resource id (1-65535)\n",
                   setName, bitmaps[i].id);
      return 1;
    }
    std::string file = stem + "-" + std::to_string(bitmaps[i].id) + ".bmp";
    if (!WriteFile(file, blobs[i])) return 1;
    std::string quoted;
    for (char c : file) quoted += c == '\\' ? std::string("/") : std::string(1, c);
    text += std::to_string(bitmaps[i].id) + " BITMAP \"" + quoted + "\"\n";
  }
  return WriteFile(script, text) ? 0 : 1;
}

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& name : art::ArtSetNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  bool resourceScript = argc == 4 && std::strcmp(argv[1], "--rc") == 0;
  if (argc != 3 && !resourceScript) {
    std::fprintf(stderr,
                 "usage: tervane-art SET OUTPUT | tervane-art --rc SET OUTPUT.rc | "
                 "tervane-art --list\n");
    return 2;
  }
  const char* setName = argv[resourceScript ? 2 : 1];
  const char* output = argv[resourceScript ? 3 : 2];
  const art::ArtSet* set = art::FindArtSet(setName);
  if (!set) {
    std::fprintf(stderr, "tervane-art: no art set named '%s'\n", setName);
    return 2;
  }
  std::vector<art::Bitmap> bitmaps = (*set)();
  std::vector<std::string> blobs;
  for (const auto& bitmap : bitmaps) {
    blobs.push_back(EncodeBmp8(bitmap.image));
    if (blobs.back().empty()) {
      std::fprintf(stderr, "tervane-art: art set '%s' bitmap %d cannot be written\n", setName,
                   bitmap.id);
      return 1;
    }
  }
  if (resourceScript) return WriteResourceScript(setName, output, bitmaps, blobs);

  // The pack: the bitmaps, then the set's hints when it names any.
  struct Entry {
    uint32_t type;
    int32_t id;
    std::string blob;
  };
  std::vector<Entry> entries;
  for (size_t i = 0; i < bitmaps.size(); ++i)
    entries.push_back({tervane::rsrc::kTypeBitmap, bitmaps[i].id, std::move(blobs[i])});
  if (std::string hints = art::HintText(setName); !hints.empty())
    entries.push_back({tervane::rsrc::kTypeHints, tervane::rsrc::kHintsId, std::move(hints)});

  std::string pack(tervane::rsrc::kMagic, sizeof tervane::rsrc::kMagic);
  PutU32(pack, uint32_t(entries.size()));
  uint32_t offset = uint32_t(pack.size() + entries.size() * sizeof(tervane::rsrc::PackEntry));
  for (const Entry& entry : entries) {
    PutU32(pack, entry.type);
    PutU32(pack, uint32_t(entry.id));
    PutU32(pack, offset);
    PutU32(pack, uint32_t(entry.blob.size()));
    offset += uint32_t(entry.blob.size());
  }
  for (const Entry& entry : entries) pack += entry.blob;

  std::ofstream out(output, std::ios::binary | std::ios::trunc);
  out.write(pack.data(), std::streamsize(pack.size()));
  if (!out) {
    std::fprintf(stderr, "tervane-art: cannot write %s\n", output);
    return 1;
  }
  return 0;
}
