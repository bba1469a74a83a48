// Draws the moving map with QPainter into any paint device: water and land,
// coastlines and country borders, airports and navaids thinned to one per cell,
// the program's legs as great-circle arcs with their idents and the active leg
// highlighted, the track flown fading with age, the aircraft with its heading, a
// scale bar, and the unit's status when it is not running.
//
// The background (land to navaids) depends only on the projection: its projected
// geometry is cached per projection, simplified to what a pixel can show, so that
// drawing a view again costs only the painting. Pieces far from the anchor are left
// out before anything is projected.
#pragma once

#include <QPainterPath>
#include <QRectF>
#include <QSize>
#include <memory>
#include <vector>

#include "land/land_data.h"
#include "map_scene.h"
#include "nav_points.h"
#include "projection.h"
#include "qt_points.h"

class QPainter;

namespace map {

// What the map looks at: its centre and its zoom.
struct MapView {
  LatLon centre{50, 5};
  double nmPerPixel = 2.0;
};

// The projection that puts the view's centre at the middle of an area of `size`.
Projection ProjectionFor(const MapView& view, QSize size);

class MapRenderer {
 public:
  // Either may be empty: the map then draws without land or without airports.
  MapRenderer(land::LandData land, std::vector<NavPoint> navPoints);
  ~MapRenderer();

  bool HasLand() const;
  size_t NavPointCount() const;

  // The whole map for a view into the area `size` at the painter's origin.
  void Draw(QPainter& painter, const MapView& view, QSize size, const MapScene& scene);
  // Land, coastlines, borders, airports and navaids of the area `bounds` (pixels of
  // the projection).
  void DrawBackground(QPainter& painter, const Projection& projection, QRectF bounds);
  // Legs, trail, aircraft, scale bar and status over it.
  void DrawForeground(QPainter& painter, const Projection& projection, QRectF bounds,
                      const MapScene& scene);

 private:
  struct Geometry;
  struct Cache;
  struct LegCache;
  const Cache& CacheFor(const Projection& projection, QRectF bounds);
  const LegCache& LegsFor(const Projection& projection, const MapScene& scene);

  std::unique_ptr<Geometry> geometry_;
  std::unique_ptr<Cache> cache_;
  std::unique_ptr<LegCache> legCache_;
};

}  // namespace map
