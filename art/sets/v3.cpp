// Art of the V3 radio-stack unit, drawn from its geometry table
// (panels/v3/v3_geometry.h): the face (101), a grey bezel with the dark display
// window, the code window, the labelled keys and the knob; and the lit AP key
// (102), drawn over the face's AP key while the heading is coupled. Text fields
// sit on the display's dark areas, where the face prints nothing.
#include <QPainter>

#include "art.h"
#include "box_rect.h"
#include "panels/v3/v3_geometry.h"

namespace {

using art::ToRect;

using namespace v3_geometry;

const QColor kBezel(78, 80, 84);
const QColor kBezelEdge(46, 47, 50);
const QColor kDark(8, 8, 8);
const QColor kKeyFace(34, 35, 38);
const QColor kKeyText(225, 225, 215);
const QColor kLitKey(60, 200, 70);

void DrawKey(QPainter& p, const QRect& r, const char* label, QColor face, QColor text) {
  p.setPen(QPen(kBezelEdge, 1));
  p.setBrush(face);
  p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
  p.setPen(text);
  p.drawText(r, Qt::AlignCenter, label);
}

QImage DrawFace() {
  QImage face = art::NewCanvas(kFaceWidth, kFaceHeight, kBezel);
  QPainter p(&face);
  p.setRenderHint(QPainter::Antialiasing, false);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setPen(QPen(kBezelEdge, 2));
  p.drawRect(QRect(1, 1, kFaceWidth - 2, kFaceHeight - 2));
  // The display window and the code window, and a dark patch under every field.
  p.fillRect(ToRect(kDisplay), kDark);
  p.fillRect(ToRect(kWindowBox), kDark);
  for (const TextBox& f : kFields) p.fillRect(ToRect(f.box), kDark);
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(10);
  p.setFont(font);
  for (const ControlGeometry& k : kKeys) {
    if (k.label) {
      DrawKey(p, ToRect(k.box), k.label, kKeyFace, kKeyText);
      continue;
    }
    // The knob: a ridged disc.
    QRect r = ToRect(k.box);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(kBezelEdge, 1));
    p.setBrush(kKeyFace);
    p.drawEllipse(r.adjusted(0, 0, -1, -1));
    p.setBrush(QColor(60, 62, 66));
    p.drawEllipse(r.adjusted(6, 6, -7, -7));
    p.setRenderHint(QPainter::Antialiasing, false);
  }
  font.setPixelSize(9);
  p.setFont(font);
  p.setPen(kKeyText);
  p.drawText(QRect(446, 82, 34, 12), Qt::AlignCenter, "CODE");
  p.drawText(QRect(10, 52, 44, 12), Qt::AlignCenter, "ARR");
  return face;
}

// The lit AP key: the key in green inside a black margin, which the host draws
// transparent over the face.
QImage DrawApLamp() {
  QImage lamp = art::NewCanvas(kApLamp.width, kApLamp.height, Qt::black);
  QPainter p(&lamp);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(10);
  p.setFont(font);
  const Box& key = kKeys[kApKey].box;
  DrawKey(p, QRect(key.x - kApLamp.x, key.y - kApLamp.y, key.width, key.height), "AP", kLitKey,
          QColor(10, 30, 10));
  return lamp;
}

std::vector<art::Bitmap> DrawV3() { return {{101, DrawFace()}, {102, DrawApLamp()}}; }

}  // namespace

TERVANE_ART_SET("v3", DrawV3);
