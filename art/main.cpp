// tervane-art SET OUTPUT: draws one art set and writes its resource pack (with the
// set's hints, when it names any).
// tervane-art --list: names the art sets.
#include <QBuffer>
#include <QGuiApplication>
#include <algorithm>
#include <cstdio>
#include <cstring>
#include <fstream>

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

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  if (argc == 2 && std::strcmp(argv[1], "--list") == 0) {
    for (const auto& name : art::ArtSetNames()) std::printf("%s\n", name.c_str());
    return 0;
  }
  if (argc != 3) {
    std::fprintf(stderr, "usage: tervane-art SET OUTPUT | tervane-art --list\n");
    return 2;
  }
  const art::ArtSet* set = art::FindArtSet(argv[1]);
  if (!set) {
    std::fprintf(stderr, "tervane-art: no art set named '%s'\n", argv[1]);
    return 2;
  }
  struct Entry {
    uint32_t type;
    int32_t id;
    std::string blob;
  };
  std::vector<Entry> entries;
  for (const auto& bitmap : (*set)()) {
    entries.push_back({tervane::rsrc::kTypeBitmap, bitmap.id, EncodeBmp8(bitmap.image)});
    if (entries.back().blob.empty()) {
      std::fprintf(stderr, "tervane-art: art set '%s' bitmap %d cannot be written\n", argv[1],
                   bitmap.id);
      return 1;
    }
  }
  if (std::string hints = art::HintText(argv[1]); !hints.empty())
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

  std::ofstream out(argv[2], std::ios::binary | std::ios::trunc);
  out.write(pack.data(), std::streamsize(pack.size()));
  if (!out) {
    std::fprintf(stderr, "tervane-art: cannot write %s\n", argv[2]);
    return 1;
  }
  return 0;
}
