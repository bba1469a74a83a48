// Art of the LearJet GPS screen, drawn from its geometry table: the face (101) is
// black with two white lines across it (rows 0 and 111); it carries no printed
// labels, since the module draws its labels and key legends as text fields. The
// power-failure overlay (102) is black with a dark rectangle over the screen area
// (the host draws child bitmaps with pure black transparent).
#include <QPainter>

#include "art.h"
#include "panels/learjet/learjet_geometry.h"

namespace {

std::vector<art::Bitmap> DrawLearJet() {
  using namespace learjet_geometry;
  const FaceGeometry& f = kPanel.face;
  QImage face = art::NewCanvas(f.width, f.height);
  QPainter p(&face);
  p.setPen(QPen(Qt::white, 1));
  for (int32_t y : kPanel.separators) p.drawLine(kLineLeft, y, kLineRight, y);
  QImage overlay = art::NewCanvas(f.width, f.height);
  const Box& s = f.screen;
  QPainter(&overlay).fillRect(QRect(s.x, s.y, s.width, s.height), QColor(4, 4, 4));
  return {{101, face}, {102, overlay}};
}

}  // namespace

TERVANE_ART_SET("learjet", DrawLearJet);
