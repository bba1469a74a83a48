// The moving map's colours and sizes, in one place so that the renderer and the
// tests that look at its pixels agree.
#pragma once

#include <QColor>

namespace map::style {

inline const QColor kWater(168, 198, 226);
inline const QColor kLand(238, 233, 214);
inline const QColor kCoast(86, 118, 150);
inline const QColor kBorder(160, 140, 168);
inline const QColor kAirport(38, 84, 168);
inline const QColor kVor(0, 128, 110);
inline const QColor kNdb(150, 80, 40);
inline const QColor kNavText(50, 60, 80);
inline const QColor kLeg(30, 30, 120);        // legs of the program
inline const QColor kActiveLeg(225, 0, 205);  // the active leg and its waypoint
inline const QColor kWaypoint(255, 214, 0);   // the other waypoints
inline const QColor kWaypointOutline(30, 30, 30);
inline const QColor kAircraft(230, 40, 30);
inline const QColor kText(20, 20, 20);
inline const QColor kBanner(255, 255, 255, 215);

constexpr double kWaypointRadius = 5.5;  // pixels
constexpr double kLegWidth = 2.5;
constexpr double kActiveLegWidth = 4.0;
constexpr double kAircraftSize = 26.0;          // nose to tail, pixels
constexpr double kNavCell = 26.0;               // one airport or navaid per cell of this size
constexpr double kLabelsBelowNmPerPixel = 1.2;  // idents of airports and navaids only when closer

}  // namespace map::style
