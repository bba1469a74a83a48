// The mouse cursor over a gauge's mouse rectangle, from the cursor id the gauge put
// in the rectangle's record, as the original platform shows them:
//
//   id 1 (increase / next)      an arrow pointing up with a "+"   (drawn, hot spot at its tip)
//   id 2 (decrease / previous)  an arrow pointing down with a "-" (drawn, hot spot at its tip)
//   id 5 (a button)             Qt::PointingHandCursor
//   anything else               Qt::ArrowCursor
//
// Qt has no up/down pair that says "more" and "less", so ids 1 and 2 are drawn
// here; everything else is a standard shape.
#pragma once

#include <QCursor>
#include <cstdint>

namespace host {

QCursor PanelCursor(int32_t cursorId);

}  // namespace host
