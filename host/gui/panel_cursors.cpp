// Cursors for the gauges' cursor ids (see the header).
#include "panel_cursors.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QTransform>

#include "panel/gauge_records.h"

namespace host {

// A 24 x 24 arrow, white with a black outline, pointing up or down, with a "+" or
// a "-" beside it.
static QCursor DrawnArrow(bool up) {
  QPixmap pixmap(24, 24);
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath arrow;  // pointing up; the down arrow is its mirror image
  arrow.moveTo(8, 1);
  arrow.lineTo(15, 9);
  arrow.lineTo(11, 9);
  arrow.lineTo(11, 22);
  arrow.lineTo(5, 22);
  arrow.lineTo(5, 9);
  arrow.lineTo(1, 9);
  arrow.closeSubpath();
  if (!up) arrow = QTransform(1, 0, 0, -1, 0, 23).map(arrow);
  p.setPen(QPen(Qt::black, 1.5));
  p.setBrush(Qt::white);
  p.drawPath(arrow);
  // The sign, black on a white halo so it reads on dark panels.
  QPen halo(Qt::white, 4.5, Qt::SolidLine, Qt::RoundCap);
  QPen ink(Qt::black, 2.0, Qt::SolidLine, Qt::FlatCap);
  for (const QPen& pen : {halo, ink}) {
    p.setPen(pen);
    p.drawLine(QPointF(16, 17), QPointF(22, 17));
    if (up) p.drawLine(QPointF(19, 14), QPointF(19, 20));
  }
  p.end();
  return QCursor(pixmap, 8, up ? 1 : 22);
}

QCursor PanelCursor(int32_t cursorId) {
  switch (cursorId) {
    case kCursorIncrease: {
      static const QCursor increase = DrawnArrow(true);
      return increase;
    }
    case kCursorDecrease: {
      static const QCursor decrease = DrawnArrow(false);
      return decrease;
    }
    case kCursorButton:
      return QCursor(Qt::PointingHandCursor);
    default:
      return QCursor(Qt::ArrowCursor);
  }
}

}  // namespace host
