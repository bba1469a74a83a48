// The map's own pixel positions as Qt's, and back, where the map meets Qt: its
// painting and its widget's events.
#pragma once

#include <QPointF>

#include "projection.h"

namespace map {

inline QPointF ToQt(ScreenPoint p) { return QPointF(p.x, p.y); }
inline ScreenPoint FromQt(QPointF p) { return ScreenPoint{p.x(), p.y()}; }

}  // namespace map
