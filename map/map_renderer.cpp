// The moving map's drawing (map_renderer.h).
#include "map_renderer.h"

#include <QFont>
#include <QFontMetricsF>
#include <QPainter>
#include <QPolygonF>
#include <QStaticText>
#include <algorithm>
#include <cmath>
#include <functional>

#include "great_circle_arc.h"
#include "map_style.h"

namespace map {
namespace {

// Pieces further than this from the anchor are never projected: the far side of
// the globe folds onto a ring around the map and would draw as nonsense.
constexpr double kFarthestAngle = 150.0 * M_PI / 180.0;
// A projected point closer than this to the one kept before it is dropped.
constexpr double kMinPixelStep = 0.75;
// Leg samples at most this many pixels apart.
constexpr double kLegSamplePixels = 6.0;
// The track fades out over this many seconds.
constexpr double kTrailSeconds = 600.0;

}  // namespace

// A run of points in the geometry's arrays.
struct MapSpan {
  // `first` is a point index (one xyz triple per point), not an index into the float array.
  uint32_t first, count;
};

// A bounding cap on the sphere: every point of a piece lies within `radius`
// (radians) of the unit vector c.
struct MapCap {
  float cx, cy, cz, radius;
};
using Span = MapSpan;
using Cap = MapCap;

// Holds every land point once, as flattened unit-vector triples, with rings and lines as spans
// into it. It is built in the constructor and only read afterwards, by CacheFor.
struct MapRenderer::Geometry {
  std::vector<float> xyz;       // unit vector of every point
  // Holds one byte per point, parallel to `xyz`.
  std::vector<uint8_t> pinned;  // points on a grid cell's edge: never dropped
  std::vector<Span> rings;
  struct Piece {
    // A polygon's rings are the contiguous entries firstRing to firstRing + ringCount - 1 of
    // `rings`.
    uint32_t firstRing, ringCount;
    Cap cap;
  };
  std::vector<Piece> polygons;
  struct LineRun {
    Span span;
    land::LineKind kind;
    Cap cap;
  };
  std::vector<LineRun> lines;
  std::vector<NavPoint> nav;
  // Holds three floats per navigation point, in the order of `nav`.
  std::vector<float> navXyz;
  // Each airport's and navaid's ident laid out once, when first shown.
  std::vector<QStaticText> navLabels;
  // The symbols, drawn once: an image is far cheaper to paint than a curve.
  QImage airportSprite, vorSprite, ndbSprite, waypointSprite, activeWaypointSprite;

  // The span starts at the current point count, so consecutive calls give adjacent spans. A point
  // whose latitude or longitude is an exact multiple of kCellDegrees is pinned.
  Span AddPoints(const std::vector<land::GeoPoint>& points) {
    Span s{uint32_t(xyz.size() / 3), uint32_t(points.size())};
    for (const land::GeoPoint& p : points) {
      double x, y, z;
      UnitVector({p.lat, p.lon}, &x, &y, &z);
      xyz.push_back(float(x));
      xyz.push_back(float(y));
      xyz.push_back(float(z));
      pinned.push_back(std::fmod(p.lon, land::kCellDegrees) == 0 ||
                       std::fmod(p.lat, land::kCellDegrees) == 0);
    }
    return s;
  }

  // The cap's centre is the normalised sum of the points. Its radius is the angle to the least
  // aligned point (the smallest dot product), plus 1e-4 radians to cover float rounding.
  Cap CapOf(const std::vector<Span>& spans) const {
    double sx = 0, sy = 0, sz = 0;
    for (Span s : spans)
      for (uint32_t i = s.first; i < s.first + s.count; ++i) {
        sx += xyz[3 * i];
        sy += xyz[3 * i + 1];
        sz += xyz[3 * i + 2];
      }
    double length = std::sqrt(sx * sx + sy * sy + sz * sz);
    // Points whose sum nearly cancels, such as ones spread right round the globe, get a
    // whole-sphere cap of radius pi, which is never culled.
    if (length < 1e-12) return {0, 0, 1, float(M_PI)};
    sx /= length, sy /= length, sz /= length;
    double least = 1.0;
    for (Span s : spans)
      for (uint32_t i = s.first; i < s.first + s.count; ++i)
        least = std::min(least, sx * xyz[3 * i] + sy * xyz[3 * i + 1] + sz * xyz[3 * i + 2]);
    return {float(sx), float(sy), float(sz), float(std::acos(std::clamp(least, -1.0, 1.0)) + 1e-4)};
  }
};

// Holds the background projected into screen pixels for one exact anchor, zoom, origin and bounds.
// Any change to any of these rebuilds all of it.
struct MapRenderer::Cache {
  bool valid = false;
  LatLon anchor{0, 0};
  double nmPerPixel = 0;
  QPointF origin;
  QRectF bounds;
  QPainterPath land, coast, borders;
  struct Shown {
    QPointF at;
    const NavPoint* point;
  };
  // `point` refers into Geometry::nav, which no call changes after construction.
  std::vector<Shown> nav;
};

// The program drawn in the projection's anchor frame (origin at 0, 0), kept while
// the anchor, the zoom and the program stay the same: a pan or a followed aircraft
// only moves it.
struct MapRenderer::LegCache {
  bool valid = false;
  LatLon anchor{0, 0};
  double nmPerPixel = 0;
  std::vector<Waypoint> waypoints;
  int activeLeg = -1;
  std::vector<QPolygonF> legs, active;
  struct Mark {
    QPointF at;
    bool active;
    QStaticText label;
  };
  // Each mark's position is in the zero-origin frame; DrawForeground adds the screen origin.
  std::vector<Mark> marks;
};

// The view's centre is placed at the middle of the widget.
Projection ProjectionFor(const MapView& view, QSize size) {
  return Projection(view.centre, view.nmPerPixel,
                    ScreenPoint{size.width() / 2.0, size.height() / 2.0});
}

namespace {

// A symbol drawn once into an image of `size` pixels square, centred.
QImage Sprite(int size, const std::function<void(QPainter&)>& draw) {
  // The image starts fully transparent, so only the drawn symbol covers the map beneath when it is
  // painted.
  QImage image(size, size, QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  QPainter painter(&image);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.translate(size / 2.0, size / 2.0);
  draw(painter);
  return image;
}

QImage WaypointSprite(const QColor& fill) {
  return Sprite(15, [&](QPainter& p) {
    p.setPen(QPen(style::kWaypointOutline, 1.2));
    p.setBrush(fill);
    p.drawEllipse(QPointF(0, 0), style::kWaypointRadius, style::kWaypointRadius);
  });
}

}  // namespace

// The symbols are drawn into images once here. Land rings with fewer than 3 points, polygons left
// with no rings, and lines with fewer than 2 points are skipped.
MapRenderer::MapRenderer(land::LandData land, std::vector<NavPoint> navPoints)
    : geometry_(std::make_unique<Geometry>()),
      cache_(std::make_unique<Cache>()),
      legCache_(std::make_unique<LegCache>()) {
  Geometry& g = *geometry_;
  g.airportSprite = Sprite(11, [](QPainter& p) {
    p.setPen(QPen(style::kAirport, 1.6));
    p.drawEllipse(QPointF(0, 0), 3.5, 3.5);
  });
  g.vorSprite = Sprite(11, [](QPainter& p) {
    p.setPen(QPen(style::kVor, 1.4));
    p.drawRect(QRectF(-3, -3, 6, 6));
  });
  g.ndbSprite = Sprite(9, [](QPainter& p) {
    p.setPen(Qt::NoPen);
    p.setBrush(style::kNdb);
    p.drawEllipse(QPointF(0, 0), 2.5, 2.5);
  });
  g.waypointSprite = WaypointSprite(style::kWaypoint);
  g.activeWaypointSprite = WaypointSprite(style::kActiveLeg);
  for (const land::Polygon& polygon : land.polygons) {
    std::vector<Span> spans;
    for (const land::Ring& ring : polygon.rings) {
      if (ring.size() < 3) continue;
      spans.push_back(g.AddPoints(ring));
    }
    if (spans.empty()) continue;
    // firstRing is the ring count before the insert below, so each piece's rings stay contiguous.
    Geometry::Piece piece{uint32_t(g.rings.size()), uint32_t(spans.size()), g.CapOf(spans)};
    g.rings.insert(g.rings.end(), spans.begin(), spans.end());
    g.polygons.push_back(piece);
  }
  for (const land::Line& line : land.lines) {
    if (line.points.size() < 2) continue;
    Span s = g.AddPoints(line.points);
    g.lines.push_back({s, line.kind, g.CapOf({s})});
  }
  g.nav = std::move(navPoints);
  g.navLabels.resize(g.nav.size());
  for (const NavPoint& p : g.nav) {
    double x, y, z;
    UnitVector(p.position, &x, &y, &z);
    g.navXyz.insert(g.navXyz.end(), {float(x), float(y), float(z)});
  }
}

MapRenderer::~MapRenderer() = default;

// Counts only polygons, so a land set of lines alone reports no land.
bool MapRenderer::HasLand() const { return !geometry_->polygons.empty(); }
size_t MapRenderer::NavPointCount() const { return geometry_->nav.size(); }

namespace {

// The angle from the anchor within which pieces are projected: the bounds'
// farthest corner, with a margin, never beyond kFarthestAngle.
double CullAngle(const Projection& projection, QRectF bounds) {
  // The farthest corner's pixel distance from the origin is turned into NM and then into an angle
  // (NM divided by the Earth's radius in NM). It is widened by 5 percent plus 0.01 radians, and
  // capped at 150 degrees.
  QPointF o = ToQt(projection.Origin());
  double farthest = 0;
  for (QPointF c : {bounds.topLeft(), bounds.topRight(), bounds.bottomLeft(), bounds.bottomRight()})
    farthest = std::max(farthest, std::hypot(c.x() - o.x(), c.y() - o.y()));
  double angle = farthest * projection.NmPerPixel() / kEarthRadiusNm * 1.05 + 0.01;
  return std::min(angle, kFarthestAngle);
}

bool CapVisible(const Cap& cap, const double anchor[3], double cullAngle) {
  double dot = cap.cx * anchor[0] + cap.cy * anchor[1] + cap.cz * anchor[2];
  // A cap is visible when its nearest edge, the centre angle minus the radius, lies inside the
  // cull angle around the anchor.
  return std::acos(std::clamp(dot, -1.0, 1.0)) - cap.radius < cullAngle;
}

}  // namespace

const MapRenderer::Cache& MapRenderer::CacheFor(const Projection& projection, QRectF bounds) {
  Cache& c = *cache_;
  // The exact comparison means any pan, zoom or resize rebuilds the background paths.
  if (c.valid && c.anchor.lat == projection.Anchor().lat &&
      c.anchor.lon == projection.Anchor().lon && c.nmPerPixel == projection.NmPerPixel() &&
      c.origin == ToQt(projection.Origin()) && c.bounds == bounds)
    return c;
  const Geometry& g = *geometry_;
  c = Cache{};
  c.valid = true;
  c.anchor = projection.Anchor();
  c.nmPerPixel = projection.NmPerPixel();
  c.origin = ToQt(projection.Origin());
  c.bounds = bounds;
  // With odd-even filling, a ring lying inside another ring of the land path is left unfilled.
  c.land.setFillRule(Qt::OddEvenFill);
  double anchor[3];
  UnitVector(projection.Anchor(), &anchor[0], &anchor[1], &anchor[2]);
  double cull = CullAngle(projection, bounds);

  // Adds a run of points to a path, dropping points that fall on the one kept
  // before (except the pinned ones on cell edges, which neighbouring pieces share).
  QPolygonF run;
  // Fills the shared `run`. A point is dropped when it is within 0.75 px of the last kept point on
  // both axes, unless it is the first, the last or pinned. For example, points at x 10.0, 10.5 and
  // 10.9 keep 10.0 and 10.9. A closed run of fewer than 3 points is emptied.
  auto project = [&](Span s, bool closed) {
    run.clear();
    for (uint32_t i = s.first; i < s.first + s.count; ++i) {
      QPointF p = ToQt(projection.ToPixel(g.xyz[3 * i], g.xyz[3 * i + 1], g.xyz[3 * i + 2]));
      bool last = i + 1 == s.first + s.count;
      // The last point is always kept, so a ring or line still ends where its data ends.
      if (!run.isEmpty() && !g.pinned[i] && !last) {
        QPointF d = p - run.back();
        if (std::fabs(d.x()) < kMinPixelStep && std::fabs(d.y()) < kMinPixelStep) continue;
      }
      run.append(p);
    }
    if (closed && run.size() < 3) run.clear();
  };
  for (const Geometry::Piece& piece : g.polygons) {
    if (!CapVisible(piece.cap, anchor, cull)) continue;
    for (uint32_t r = piece.firstRing; r < piece.firstRing + piece.ringCount; ++r) {
      project(g.rings[r], true);
      if (!run.isEmpty()) c.land.addPolygon(run);
    }
  }
  for (const Geometry::LineRun& line : g.lines) {
    if (!CapVisible(line.cap, anchor, cull)) continue;
    project(line.span, false);
    if (run.size() < 2) continue;
    // Border lines go to their own path; every other line kind is drawn as coast.
    QPainterPath& path = line.kind == land::LineKind::kBorder ? c.borders : c.coast;
    path.moveTo(run[0]);
    for (qsizetype i = 1; i < run.size(); ++i) path.lineTo(run[i]);
  }

  // Airports and navaids inside the bounds, the first of each cell by rank.
  const double cell = style::kNavCell;
  // A grid of kNavCell-pixel cells covers the bounds, and each cell shows at most one point. The
  // first point in the order of `nav` wins, so that order decides which one shows.
  int columns = std::max(1, int(std::ceil(bounds.width() / cell)));
  int rows = std::max(1, int(std::ceil(bounds.height() / cell)));
  std::vector<uint8_t> taken(size_t(columns) * size_t(rows), 0);
  double cosCull = std::cos(cull);
  for (size_t i = 0; i < g.nav.size(); ++i) {
    const float* v = &g.navXyz[3 * i];
    // Comparing the dot product with cos(cull) is the same test as an angle within `cull`, without
    // an acos per point.
    if (v[0] * anchor[0] + v[1] * anchor[1] + v[2] * anchor[2] < cosCull) continue;
    QPointF p = ToQt(projection.ToPixel(v[0], v[1], v[2]));
    if (!bounds.contains(p)) continue;
    // The clamp puts a point lying exactly on the right or bottom edge into the last cell.
    int col = std::clamp(int((p.x() - bounds.left()) / cell), 0, columns - 1);
    int row = std::clamp(int((p.y() - bounds.top()) / cell), 0, rows - 1);
    uint8_t& t = taken[size_t(row) * size_t(columns) + size_t(col)];
    if (t) continue;
    t = 1;
    c.nav.push_back({p, &g.nav[i]});
  }
  return c;
}

// Paints water over the whole bounds first, then land, borders and coasts, so land is drawn only
// where the paths cover it.
void MapRenderer::DrawBackground(QPainter& painter, const Projection& projection, QRectF bounds) {
  const Cache& c = CacheFor(projection, bounds);
  painter.save();
  painter.fillRect(bounds, style::kWater);
  // Land without antialiasing: neighbouring pieces then meet without a seam.
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(Qt::NoPen);
  painter.setBrush(style::kLand);
  painter.drawPath(c.land);
  painter.setBrush(Qt::NoBrush);
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setPen(QPen(style::kBorder, 1.0));
  painter.drawPath(c.borders);
  painter.setPen(QPen(style::kCoast, 1.0));
  painter.drawPath(c.coast);

  // Idents are drawn only at or below this many NM per pixel; farther out, only the symbols are
  // shown.
  bool labels = projection.NmPerPixel() <= style::kLabelsBelowNmPerPixel;
  QFont font = painter.font();
  font.setPixelSize(10);
  painter.setFont(font);
  painter.setPen(style::kNavText);
  Geometry& g = *geometry_;
  for (const Cache::Shown& s : c.nav) {
    const NavPoint& p = *s.point;
    const QImage& sprite = p.kind == NavKind::kAirport ? g.airportSprite
                           : p.kind == NavKind::kVor   ? g.vorSprite
                                                       : g.ndbSprite;
    painter.drawImage(s.at - QPointF(sprite.width() / 2.0, sprite.height() / 2.0), sprite);
    if (labels && !p.ident.empty()) {
      // The label's index is the point's offset in `nav`. Each label is laid out once, the first
      // time it is shown, and is reused afterwards.
      QStaticText& label = g.navLabels[size_t(s.point - g.nav.data())];
      if (label.text().isEmpty()) {
        label.setText(QString::fromLatin1(p.ident.c_str()));
        label.setPerformanceHint(QStaticText::AggressiveCaching);
      }
      painter.drawStaticText(s.at + QPointF(5, -14), label);
    }
  }
  painter.restore();
}

namespace {

// Whether a sample can be drawn: the far side folds onto the map's rim.
bool Drawable(const Projection& projection, LatLon p) {
  // A sample counts as drawable when it lies within 150 degrees of the anchor, the same limit used
  // for the land pieces.
  double x, y, z;
  UnitVector(p, &x, &y, &z);
  return projection.AngleFromAnchor(x, y, z) < kFarthestAngle;
}

// A polyline is cut wherever a sample is not drawable, and pieces of fewer than two points are
// left out, so no line crosses the folded far side.
void DrawArc(QPainter& painter, const Projection& projection, const std::vector<LatLon>& samples) {
  QPolygonF run;
  auto flush = [&] {
    if (run.size() >= 2) painter.drawPolyline(run);
    run.clear();
  };
  for (const LatLon& p : samples) {
    if (!Drawable(projection, p)) {
      flush();
      continue;
    }
    run.append(ToQt(projection.ToPixel(p)));
  }
  flush();
}

std::vector<LatLon> LegSamples(const Projection& projection, LatLon from, LatLon to) {
  // Samples are about 6 pixels apart but never closer than 0.05 NM. For example, at 2 NM per
  // pixel, the samples fall every 12 NM.
  return SampleGreatCircle(from, to, std::max(0.05, projection.NmPerPixel() * kLegSamplePixels));
}

void DrawAircraft(QPainter& painter, QPointF at, double heading) {
  // A top view pointing north, nose at -y; its centre of gravity at (0, 0).
  const double s = style::kAircraftSize / 26.0;
  static const QPointF shape[] = {{0, -13},  {2, -10},  {2, -3},    {12, 2},  {12, 4.5}, {2, 2.5},
                                  {1.6, 8},  {5, 11},   {5, 13},    {0, 12},  {-5, 13},  {-5, 11},
                                  {-1.6, 8}, {-2, 2.5}, {-12, 4.5}, {-12, 2}, {-2, -3},  {-2, -10}};
  QPolygonF polygon;
  // The shape spans 26 units from nose to tail (-13 to 13), so scaling by kAircraftSize / 26 makes
  // the drawn aircraft kAircraftSize pixels long.
  for (const QPointF& p : shape) polygon.append(p * s);
  painter.save();
  painter.translate(at);
  // Qt rotates clockwise on screen, so with north up a heading of 90 turns the nose to the right
  // (east).
  painter.rotate(heading);
  painter.setPen(QPen(QColor(60, 0, 0), 1.0));
  painter.setBrush(style::kAircraft);
  painter.drawPolygon(polygon);
  painter.restore();
}

// A bar of a round distance (1, 2 or 5 times a power of ten, nautical miles)
// about a sixth of the width, at the bottom left.
void DrawScaleBar(QPainter& painter, double nmPerPixel, QRectF bounds) {
  // For example, with a width of 438 px at 1 NM per pixel, the wanted length is 73 NM. The power
  // is 10; 2 x 10 and 5 x 10 fit, but 100 does not, so the bar shows 50 NM over 50 px.
  double wanted = std::max(40.0, bounds.width() / 6) * nmPerPixel;
  double power = std::pow(10.0, std::floor(std::log10(wanted)));
  double nm = power;
  for (double m : {2.0, 5.0, 10.0})
    if (m * power <= wanted) nm = m * power;
  double pixels = nm / nmPerPixel;
  QPointF left(bounds.left() + 16, bounds.bottom() - 18);
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, false);
  painter.setPen(QPen(style::kText, 2.0));
  painter.drawLine(left, left + QPointF(pixels, 0));
  painter.drawLine(left + QPointF(0, -5), left);
  painter.drawLine(left + QPointF(pixels, -5), left + QPointF(pixels, 0));
  // A bar under 1 NM shows two significant digits, for example "0.5 NM".
  QString label =
      nm >= 1 ? QString("%1 NM").arg(nm, 0, 'f', 0) : QString("%1 NM").arg(nm, 0, 'g', 2);
  QFont font = painter.font();
  font.setPixelSize(12);
  painter.setFont(font);
  painter.drawText(left + QPointF(pixels + 6, 4), label);
  painter.restore();
}

void DrawBanner(QPainter& painter, QRectF bounds, const QString& text) {
  painter.save();
  QFont font = painter.font();
  font.setPixelSize(16);
  font.setBold(true);
  painter.setFont(font);
  QFontMetricsF metrics(font);
  // The box is the text's width plus 12 px of padding on each side.
  QRectF box(bounds.left() + 12, bounds.top() + 12, metrics.horizontalAdvance(text) + 24, 32);
  painter.setPen(Qt::NoPen);
  painter.setBrush(style::kBanner);
  painter.drawRoundedRect(box, 6, 6);
  painter.setPen(style::kText);
  painter.drawText(box, Qt::AlignCenter, text);
  painter.restore();
}

}  // namespace

namespace {

// The drawable runs of a sampled arc: the samples on the far side are left out.
void AddArcRuns(const Projection& projection, const std::vector<LatLon>& samples,
                std::vector<QPolygonF>* runs) {
  // Works like DrawArc, but keeps the runs for the leg cache instead of painting them.
  QPolygonF run;
  for (const LatLon& p : samples) {
    if (!Drawable(projection, p)) {
      if (run.size() >= 2) runs->push_back(run);
      run.clear();
      continue;
    }
    run.append(ToQt(projection.ToPixel(p)));
  }
  if (run.size() >= 2) runs->push_back(run);
}

// Positions are compared exactly, so any change the area source reads makes the legs rebuild.
bool SameWaypoints(const std::vector<Waypoint>& a, const std::vector<Waypoint>& b) {
  if (a.size() != b.size()) return false;
  for (size_t i = 0; i < a.size(); ++i)
    if (a[i].ident != b[i].ident || a[i].valid != b[i].valid ||
        a[i].position.lat != b[i].position.lat || a[i].position.lon != b[i].position.lon)
      return false;
  return true;
}

}  // namespace

const MapRenderer::LegCache& MapRenderer::LegsFor(const Projection& projection,
                                                  const MapScene& scene) {
  LegCache& c = *legCache_;
  // No more than kMaxLegs waypoints are drawn, and an active leg outside them is treated as none.
  const size_t n = std::min(scene.waypoints.size(), size_t(kMaxLegs));
  int active = scene.activeLeg >= 0 && size_t(scene.activeLeg) < n ? scene.activeLeg : -1;
  // The cache is kept while the anchor, the zoom, the active leg and the waypoint list stay the
  // same. The screen origin is not part of the key.
  if (c.valid && c.anchor.lat == projection.Anchor().lat &&
      c.anchor.lon == projection.Anchor().lon && c.nmPerPixel == projection.NmPerPixel() &&
      c.activeLeg == active && SameWaypoints(c.waypoints, scene.waypoints))
    return c;
  c = LegCache{};
  c.valid = true;
  c.anchor = projection.Anchor();
  c.nmPerPixel = projection.NmPerPixel();
  c.waypoints = scene.waypoints;
  c.activeLeg = active;
  // Drawing in a frame whose origin is (0, 0) means a new screen origin, such as after a resize,
  // only translates the cached legs.
  Projection frame(projection.Anchor(), projection.NmPerPixel(), ScreenPoint{});
  auto valid = [&](size_t i) { return scene.waypoints[i].valid; };
  // Each leg from the waypoint before it; the active one apart, to go on top.
  for (size_t i = 1; i < n; ++i) {
    // Leg i runs from waypoint i - 1 to waypoint i. It is skipped if either end is not valid, and
    // it goes to `active` when i is the active leg.
    if (!valid(i - 1) || !valid(i)) continue;
    AddArcRuns(frame,
               LegSamples(frame, scene.waypoints[i - 1].position, scene.waypoints[i].position),
               int(i) == active ? &c.active : &c.legs);
  }
  for (size_t i = 0; i < n; ++i) {
    const Waypoint& w = scene.waypoints[i];
    // A waypoint gets a mark only if it is valid and not on the far side.
    if (!w.valid || !Drawable(frame, w.position)) continue;
    LegCache::Mark mark{ToQt(frame.ToPixel(w.position)), int(i) == active,
                        QStaticText(QString::fromLatin1(w.ident.c_str()))};
    mark.label.setPerformanceHint(QStaticText::AggressiveCaching);
    c.marks.push_back(std::move(mark));
  }
  return c;
}

void MapRenderer::DrawForeground(QPainter& painter, const Projection& projection, QRectF bounds,
                                 const MapScene& scene) {
  const LegCache& legs = LegsFor(projection, scene);
  const Geometry& g = *geometry_;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing, true);
  painter.setBrush(Qt::NoBrush);

  // The legs, then the active one on top (from the aircraft when it is the first).
  painter.save();
  painter.translate(ToQt(projection.Origin()));
  painter.setPen(QPen(style::kLeg, style::kLegWidth, Qt::SolidLine, Qt::RoundCap));
  for (const QPolygonF& run : legs.legs) painter.drawPolyline(run);
  painter.setPen(QPen(style::kActiveLeg, style::kActiveLegWidth, Qt::SolidLine, Qt::RoundCap));
  for (const QPolygonF& run : legs.active) painter.drawPolyline(run);
  painter.restore();
  // Leg 0 has no earlier waypoint, so it is drawn from the aircraft. It is sampled on every frame
  // because the aircraft moves, and so it is never cached.
  if (legs.activeLeg == 0 && scene.hasAircraft && scene.waypoints[0].valid) {
    painter.setPen(QPen(style::kActiveLeg, style::kActiveLegWidth, Qt::SolidLine, Qt::RoundCap));
    DrawArc(painter, projection,
            LegSamples(projection, scene.aircraft, scene.waypoints[0].position));
  }

  // The track flown, fading with age: runs of segments of one shade are drawn as
  // one line each.
  constexpr int kShades = 12;
  // Each segment's shade follows the age of its newer end. For example, an age of 300 s gives a
  // freshness of 0.5, shade 6, and an alpha of 0.15 + 0.75 x 7 / 12, about 0.59.
  QPolygonF run;
  int runShade = -1;
  auto flushTrail = [&] {
    if (run.size() >= 2) {
      QColor colour = style::kAircraft;
      colour.setAlphaF(float(0.15 + 0.75 * (runShade + 1) / kShades));
      painter.setPen(QPen(colour, 2.0, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
      painter.drawPolyline(run);
    }
    run.clear();
  };
  for (size_t i = 1; i < scene.trail.size(); ++i) {
    const TrailPoint& a = scene.trail[i - 1];
    const TrailPoint& b = scene.trail[i];
    double fresh = 1.0 - std::clamp(b.ageSeconds / kTrailSeconds, 0.0, 1.0);
    // A segment that has fully faded, or that has an end on the far side, ends the current
    // polyline instead of being bridged.
    if (fresh <= 0 || !Drawable(projection, a.position) || !Drawable(projection, b.position)) {
      flushTrail();
      continue;
    }
    // At age 0, fresh x 12 is 12, which the min brings back to the last shade, 11.
    int shade = std::min(kShades - 1, int(fresh * kShades));
    if (shade != runShade) {
      flushTrail();
      runShade = shade;
    }
    // A new run starts from the segment's older end, and later segments add only their newer end,
    // so joined segments share their points.
    if (run.isEmpty()) run.append(ToQt(projection.ToPixel(a.position)));
    run.append(ToQt(projection.ToPixel(b.position)));
  }
  flushTrail();

  // The waypoints and their idents.
  QFont font = painter.font();
  font.setPixelSize(12);
  font.setBold(true);
  painter.setFont(font);
  // Marks up to 40 px outside the bounds are still drawn, so a symbol or label that straddles the
  // edge shows in part.
  QRectF near = bounds.adjusted(-40, -40, 40, 40);
  for (const LegCache::Mark& mark : legs.marks) {
    QPointF at = mark.at + ToQt(projection.Origin());
    if (!near.contains(at)) continue;
    const QImage& sprite = mark.active ? g.activeWaypointSprite : g.waypointSprite;
    painter.drawImage(at - QPointF(sprite.width() / 2.0, sprite.height() / 2.0), sprite);
    painter.setPen(mark.active ? style::kActiveLeg : style::kText);
    painter.drawStaticText(at + QPointF(8, -20), mark.label);
  }

  if (scene.hasAircraft && Drawable(projection, scene.aircraft))
    DrawAircraft(painter, ToQt(projection.ToPixel(scene.aircraft)), scene.headingDegrees);

  DrawScaleBar(painter, projection.NmPerPixel(), bounds);
  // Only one banner shows, by priority: no unit, then offline, then busy, then reloading.
  if (scene.status == UnitStatus::kNoUnit)
    DrawBanner(painter, bounds, "No unit: waiting for a GPS unit to publish its areas");
  else if (scene.status == UnitStatus::kOffline)
    DrawBanner(painter, bounds, "Unit offline");
  else if (scene.status == UnitStatus::kBusy)
    DrawBanner(painter, bounds, "Unit busy: data manager open, or starting");
  else if (scene.reloading)
    DrawBanner(painter, bounds, "Unit reloading its program");
  painter.restore();
}

// Draws the background first and the foreground over it. Both use the caches held in this
// renderer, which are rebuilt whenever the projection or scene passed in changes.
void MapRenderer::Draw(QPainter& painter, const MapView& view, QSize size, const MapScene& scene) {
  Projection projection = ProjectionFor(view, size);
  QRectF bounds(0, 0, size.width(), size.height());
  DrawBackground(painter, projection, bounds);
  DrawForeground(painter, projection, bounds, scene);
}

}  // namespace map
