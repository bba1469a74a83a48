// The artwork generator's registry: each art set draws the bitmaps of one module
// (faces, overlays, needles) with QPainter, and the generator packs them, as 8-bit
// BMPs, into the resource pack the module carries.
#pragma once

#include <QColor>
#include <QImage>
#include <functional>
#include <string>
#include <vector>

namespace art {

struct Bitmap {
  int id;        // resource id the module's records name
  QImage image;  // any format; packed as 8 bits per pixel
};

using ArtSet = std::function<std::vector<Bitmap>()>;

bool RegisterArtSet(const char* name, ArtSet draw);
const ArtSet* FindArtSet(const std::string& name);
std::vector<std::string> ArtSetNames();

// What a click on an area of the gauge does (gauge pixels), packed beside the
// bitmaps for the panel window's tooltips. An art set may name none.
struct Hint {
  int x, y, width, height;
  std::string text;  // UTF-8, one line
};
using HintSet = std::function<std::vector<Hint>()>;

bool RegisterHintSet(const char* name, HintSet hints);
// The hint list of the art set `name` as the pack carries it ("x y width height
// text" lines); empty when the set names no hints.
std::string HintText(const std::string& name);

// A canvas of the given size filled with `fill`, ready for QPainter.
QImage NewCanvas(int width, int height, QColor fill = Qt::black);

}  // namespace art

#define TERVANE_ART_CONCAT2(a, b) a##b
#define TERVANE_ART_CONCAT(a, b) TERVANE_ART_CONCAT2(a, b)
#define TERVANE_ART_SET(name, function)                               \
  static const bool TERVANE_ART_CONCAT(artRegistered_, __COUNTER__) = \
      art::RegisterArtSet(name, function)
#define TERVANE_ART_HINTS(name, function)                        \
  static const bool TERVANE_ART_CONCAT(artHints_, __COUNTER__) = \
      art::RegisterHintSet(name, function)
