// Art of the Concorde GPS strip, drawn from its geometry table: the face (101) is a
// dark grey strip framed in mid grey, with a large cell on the left for the leg,
// ident and name lines and, on the right, a top cell for the status above two
// cells for the arrival action and the heading. The labels are text fields of the
// module, so the face carries none; there is no overlay.
#include <QPainter>

#include "art.h"
#include "panels/concorde/concorde_geometry.h"

namespace {

QColor FromColourRef(uint32_t c) { return QColor(c & 0xFF, (c >> 8) & 0xFF, (c >> 16) & 0xFF); }

std::vector<art::Bitmap> DrawConcorde() {
  using namespace concorde_geometry;
  const FaceGeometry& f = kPanel.face;
  QImage face = art::NewCanvas(f.width, f.height, FromColourRef(kPanelGrey));
  QPainter p(&face);
  p.setPen(QPen(FromColourRef(kFrameGrey), 1));
  p.drawRect(0, 0, f.width - 1, f.height - 1);
  p.drawLine(kCellDividerX, 0, kCellDividerX, f.height - 1);
  p.drawLine(kCellDividerX, kStatusDividerY, f.width - 1, kStatusDividerY);
  p.drawLine(kHeadingDividerX, kStatusDividerY, kHeadingDividerX, f.height - 1);
  return {{101, face}};
}

}  // namespace

TERVANE_ART_SET("concorde", DrawConcorde);
