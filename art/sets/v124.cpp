// Art of the V1, V2 and V4 GPS panels, drawn from their geometry tables (the same
// ones the modules' gauge tables are built from): for each, the face (101) with its
// printed labels and separator lines in green on black, and the power-failure
// overlay (102), a dark rectangle over the screen area inside a pure black margin
// (the host draws child bitmaps with pure black transparent). Labels sit under the
// panel's mouse rectangles and beside the text fields, which the host draws on their
// own dark boxes; the tables' checks keep every label off every field's box.
#include <QPainter>

#include "art.h"
#include "box_rect.h"
#include "panels/v124/v1_geometry.h"
#include "panels/v124/v2_geometry.h"
#include "panels/v124/v4_geometry.h"

namespace {

using art::ToRect;

const QColor kLabelGreen(0, 209, 118);
const QColor kScreenDark(4, 4, 4);

QImage DrawFace(const PanelGeometry& g) {
  const FaceGeometry& f = g.face;
  const QRect screen = ToRect(f.screen);
  QImage face = art::NewCanvas(f.width, f.height);
  QPainter p(&face);
  p.setRenderHint(QPainter::TextAntialiasing, false);
  // A thin frame around the screen, and the separators inside it.
  p.setPen(QPen(kLabelGreen, 1));
  p.drawRect(screen.adjusted(0, 0, -1, -1));
  for (int y : g.separators) p.drawLine(screen.left() + 3, y, screen.right() - 3, y);
  QFont font("Liberation Sans");
  font.setBold(true);
  font.setPixelSize(f.titlePixels);
  p.setFont(font);
  p.drawText(ToRect(f.title), Qt::AlignCenter, f.titleText);
  font.setPixelSize(f.labelPixels);
  p.setFont(font);
  for (const LabelGeometry& l : g.labels)
    p.drawText(ToRect(l.box), Qt::AlignLeft | Qt::AlignVCenter, l.text);
  return face;
}

QImage DrawOverlay(const PanelGeometry& g) {
  QImage overlay = art::NewCanvas(g.face.width, g.face.height, Qt::black);
  QPainter(&overlay).fillRect(ToRect(g.face.screen).adjusted(1, 1, -1, -1), kScreenDark);
  return overlay;
}

std::vector<art::Bitmap> Draw(const PanelGeometry& g) {
  return {{101, DrawFace(g)}, {102, DrawOverlay(g)}};
}

// V1: waypoint and aircraft coordinates.
std::vector<art::Bitmap> DrawV1() { return Draw(v1_geometry::kPanel); }

// V2: no waypoint coordinate lines; the position lines switch between aircraft and
// waypoint.
std::vector<art::Bitmap> DrawV2() { return Draw(v2_geometry::kPanel); }

// V4: the small unit with the labels in capitals.
std::vector<art::Bitmap> DrawV4() { return Draw(v4_geometry::kPanel); }

}  // namespace

TERVANE_ART_SET("v1", DrawV1);
TERVANE_ART_SET("v2", DrawV2);
TERVANE_ART_SET("v4", DrawV4);
