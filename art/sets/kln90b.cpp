// Art of the KLN 90B unit, drawn from its geometry table
// (panels/kln90b/kln90b_geometry.h): the face (101), a dark bezel around the
// screen with the keys below it, the MODE knob and a CRSR key at the left, the
// GPS ON knob, a CRSR key and the PRV/NXT knob at the right; the GPS ON lamp (104),
// the lit ENT key (105), the green column separator (106) and the switched-off
// screen (107), dark with a thin border. The host draws pure black in a child
// bitmap as transparent, so the lamps keep a black margin and the dark colours
// are a shade above black.
#include <QPainter>

#include "art.h"
#include "box_rect.h"
#include "panels/kln90b/kln90b_geometry.h"

namespace {

using art::ToRect;

using namespace kln90b_geometry;

const QColor kBezel(42, 43, 46);
const QColor kBezelEdge(20, 20, 22);
const QColor kScreen(8, 8, 8);
const QColor kKeyFace(70, 72, 76);
const QColor kKeyText(230, 230, 220);
const QColor kLampGreen(40, 230, 60);

QFont LabelFont(int pixels) {
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(pixels);
  return font;
}

void DrawKey(QPainter& p, const QRect& r, const char* label, QColor face, QColor text) {
  p.setPen(QPen(kBezelEdge, 1));
  p.setBrush(face);
  p.drawRoundedRect(r.adjusted(0, 0, -1, -1), 3, 3);
  p.setPen(text);
  p.drawText(r, Qt::AlignCenter, label);
}

void DrawKnob(QPainter& p, const QRect& r) {
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(QPen(kBezelEdge, 1));
  p.setBrush(kKeyFace);
  p.drawEllipse(r.adjusted(0, 0, -1, -1));
  p.setBrush(QColor(96, 98, 104));
  p.drawEllipse(r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4));
  p.setRenderHint(QPainter::Antialiasing, false);
}

QImage DrawFace() {
  QImage face = art::NewCanvas(kFaceWidth, kFaceHeight, kBezel);
  QPainter p(&face);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setPen(QPen(kBezelEdge, 2));
  p.drawRect(QRect(1, 1, kFaceWidth - 2, kFaceHeight - 2));
  // The screen: the overlay's box, dark.
  p.fillRect(ToRect(kOverlay), kScreen);
  p.setFont(LabelFont(9));
  for (int i = 0; i < kControlCount; ++i) {
    const ControlGeometry& c = kControls[i];
    QRect r = ToRect(c.box);
    if (i == kGpsOnKnob) {
      DrawKnob(p, r);
      p.setPen(kKeyText);
      p.drawText(QRect(r.x() - 14, r.bottom() + 2, r.width() + 28, 11), Qt::AlignCenter, c.label);
    } else if (i == kNxtHalf || i == kPrvHalf) {
      continue;  // one knob for both halves, below
    } else if (i == kModeKnob) {
      DrawKnob(p, QRect(r.x() + 2, r.y() - 12, 24, 24));
      p.setPen(kKeyText);
      p.drawText(QRect(r.x() - 4, r.y() + 13, r.width() + 8, 11), Qt::AlignCenter, c.label);
    } else {
      DrawKey(p, r, c.label, kKeyFace, kKeyText);
    }
  }
  QRect nxt = ToRect(kControls[kNxtHalf].box), prv = ToRect(kControls[kPrvHalf].box);
  QRect knob = prv.united(nxt);
  DrawKnob(p, QRect(knob.center().x() - 18, knob.center().y() - 18, 36, 36));
  p.setPen(kKeyText);
  p.drawText(QRect(prv.x(), knob.y() - 13, prv.width(), 11), Qt::AlignCenter, "PRV");
  p.drawText(QRect(nxt.x(), knob.y() - 13, nxt.width(), 11), Qt::AlignCenter, "NXT");
  // The GPS ON lamp's dark socket, under the lamp.
  p.fillRect(ToRect(kGpsOnLamp), QColor(24, 40, 24));
  p.setFont(LabelFont(12));
  p.setPen(QColor(200, 200, 190));
  p.drawText(QRect(8, 10, 70, 16), Qt::AlignLeft | Qt::AlignVCenter, "KLN 90B");
  return face;
}

QImage DrawGpsOnLamp() {
  QImage lamp = art::NewCanvas(kGpsOnLamp.width, kGpsOnLamp.height, Qt::black);
  QPainter p(&lamp);
  p.setRenderHint(QPainter::Antialiasing, true);
  p.setPen(Qt::NoPen);
  p.setBrush(kLampGreen);
  p.drawEllipse(QRectF(0.5, 0.5, kGpsOnLamp.width - 1, kGpsOnLamp.height - 1));
  return lamp;
}

QImage DrawEntLamp() {
  QImage lamp = art::NewCanvas(kEntLamp.width, kEntLamp.height, Qt::black);
  QPainter p(&lamp);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  p.setFont(LabelFont(9));
  const Box& key = kControls[kEntKey].box;
  DrawKey(p, QRect(key.x - kEntLamp.x, key.y - kEntLamp.y, key.width, key.height), "ENT",
          kLampGreen, QColor(10, 30, 10));
  return lamp;
}

QImage DrawSeparator() {
  QImage bar = art::NewCanvas(kSeparator.width, kSeparator.height, Qt::black);
  QPainter(&bar).fillRect(QRect(3, 0, 3, kSeparator.height), QColor(0, 200, 0));
  return bar;
}

QImage DrawOverlay() {
  QImage screen = art::NewCanvas(kOverlay.width, kOverlay.height, kScreen);
  QPainter p(&screen);
  p.setPen(QPen(QColor(60, 62, 66), 1));
  p.drawRect(QRect(0, 0, kOverlay.width - 1, kOverlay.height - 1));
  return screen;
}

std::vector<art::Bitmap> DrawKln90b() {
  return {{101, DrawFace()},
          {104, DrawGpsOnLamp()},
          {105, DrawEntLamp()},
          {106, DrawSeparator()},
          {107, DrawOverlay()}};
}

}  // namespace

TERVANE_ART_SET("kln90b", DrawKln90b);
