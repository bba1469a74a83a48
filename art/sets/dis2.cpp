// Art of the second display, drawn from its geometry: the face (102) is a dark grey
// screen over the full width and the upper rows, inside a black edge, black below;
// on the black part a small grey page key with an arrow pointing right.
#include <QPainter>
#include <QPolygon>

#include "art.h"
#include "panels/dis2/dis2_geometry.h"

namespace {

std::vector<art::Bitmap> DrawDis2() {
  using namespace dis2_geometry;
  QImage face = art::NewCanvas(kFaceWidth, kFaceHeight, Qt::black);
  QPainter p(&face);
  p.fillRect(QRect(1, 1, kFaceWidth - 2, kScreenHeight - 1), QColor(13, 13, 13));
  const QRect key(kPageKey.x + 2, kPageKey.y + 3, kPageKey.width - 4, kPageKey.height - 5);
  p.fillRect(key, QColor(70, 70, 70));
  p.setPen(QColor(150, 150, 150));
  p.drawRect(key.adjusted(0, 0, -1, -1));
  const int cx = key.center().x(), cy = key.center().y();
  p.setBrush(QColor(200, 200, 200));
  p.setPen(Qt::NoPen);
  p.drawPolygon(QPolygon({QPoint(cx - 3, cy - 3), QPoint(cx + 3, cy), QPoint(cx - 3, cy + 3)}));
  return {{102, face}};
}

}  // namespace

TERVANE_ART_SET("dis2", DrawDis2);
