// A face box of a panel geometry table as the QRect the art sets paint into.
#pragma once

#include <QRect>

#include "panels/kit/panel_geometry.h"

namespace art {

inline QRect ToRect(const Box& b) { return QRect(b.x, b.y, b.width, b.height); }

}  // namespace art
