// The map's pictures, offscreen: the pixel of each waypoint, of the aircraft and of
// the active leg has its colour; land and water; scenes that must never crash the
// map (an empty program, 99 legs around the globe, lying indices, wild zooms); and
// the widget, which repaints only when the picture changes and moves its
// background instead of drawing it again.
#include "map_renderer.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "great_circle_arc.h"
#include "map_style.h"
#include "map_widget.h"
#include "tiling.h"

namespace {

using map::LatLon;

map::MapScene DemoScene() {
  map::MapScene scene;
  scene.status = map::UnitStatus::kOnline;
  scene.waypoints = {{"EGLL", {51.4775, -0.4614}, true}, {"LFPG", {49.0097, 2.5478}, true},
                     {"LFLL", {45.7256, 5.0811}, true},  {"LSGG", {46.2381, 6.1090}, true},
                     {"LSZH", {47.4647, 8.5492}, true},  {"EDDM", {48.3538, 11.7861}, true}};
  scene.activeLeg = 2;  // Paris to Lyon
  scene.hasAircraft = true;
  scene.aircraft = {47.6, 3.7};  // on the way from Paris to Lyon
  scene.headingDegrees = 150;
  scene.programChecksum = 1234;
  return scene;
}

QImage Render(map::MapRenderer& renderer, const map::MapScene& scene, const map::MapView& view,
              QSize size = QSize(800, 600)) {
  QImage image(size, QImage::Format_RGB32);
  image.fill(Qt::black);
  QPainter painter(&image);
  renderer.Draw(painter, view, size, scene);
  return image;
}

QColor PixelAt(const QImage& image, QPointF p) {
  return image.pixelColor(int(std::floor(p.x())), int(std::floor(p.y())));
}
QColor PixelAt(const QImage& image, map::ScreenPoint p) { return PixelAt(image, map::ToQt(p)); }

TEST(MapRenderer, WaypointsAircraftAndActiveLegHaveTheirColours) {
  map::MapRenderer renderer({}, {});
  map::MapScene scene = DemoScene();
  map::MapView view{{48.5, 5.5}, 1.2};
  QImage image = Render(renderer, scene, view);
  map::Projection projection = map::ProjectionFor(view, image.size());

  for (size_t i = 0; i < scene.waypoints.size(); ++i) {
    QColor expected = int(i) == scene.activeLeg ? map::style::kActiveLeg : map::style::kWaypoint;
    EXPECT_EQ(PixelAt(image, ToQt(projection.ToPixel(scene.waypoints[i].position))), expected)
        << scene.waypoints[i].ident;
  }
  EXPECT_EQ(PixelAt(image, ToQt(projection.ToPixel(scene.aircraft))), map::style::kAircraft);

  // A quarter of the way along the active leg (clear of the aircraft and of the
  // waypoints' labels), and halfway along a leg that is not active.
  std::vector<LatLon> active =
      map::SampleGreatCircle(scene.waypoints[1].position, scene.waypoints[2].position, 1);
  EXPECT_EQ(PixelAt(image, projection.ToPixel(active[active.size() * 3 / 4])),
            map::style::kActiveLeg);
  std::vector<LatLon> other =
      map::SampleGreatCircle(scene.waypoints[4].position, scene.waypoints[5].position, 1);
  EXPECT_EQ(PixelAt(image, projection.ToPixel(other[other.size() / 2])), map::style::kLeg);
  // Without land, the rest is water.
  EXPECT_EQ(image.pixelColor(790, 300), map::style::kWater);
}

TEST(MapRenderer, TheFirstLegRunsFromTheAircraftWhenActive) {
  map::MapRenderer renderer({}, {});
  map::MapScene scene = DemoScene();
  scene.activeLeg = 0;
  scene.aircraft = {50.5, -4.0};
  map::MapView view{{50.5, -2.0}, 0.5};
  QImage image = Render(renderer, scene, view);
  map::Projection projection = map::ProjectionFor(view, image.size());
  std::vector<LatLon> leg = map::SampleGreatCircle(scene.aircraft, scene.waypoints[0].position, 1);
  EXPECT_EQ(PixelAt(image, projection.ToPixel(leg[leg.size() / 2])), map::style::kActiveLeg);
}

TEST(MapRenderer, LandIsFilledAndWaterIsNot) {
  land::LandData land;
  // An island with a lake, and a coastline along its south shore.
  land.polygons.push_back(
      {{{{0, 40}, {10, 40}, {10, 50}, {0, 50}}, {{4, 44}, {6, 44}, {6, 46}, {4, 46}}}});
  land.lines.push_back({land::LineKind::kCoastline, {{0, 40}, {10, 40}}});
  // As the converter writes it: cut into cells, long edges split.
  map::MapRenderer renderer(land::TileLand(land), {});
  EXPECT_TRUE(renderer.HasLand());
  map::MapScene scene;
  scene.status = map::UnitStatus::kOnline;
  map::MapView view{{45, 5}, 3.0};
  QImage image = Render(renderer, scene, view);
  map::Projection projection = map::ProjectionFor(view, image.size());
  EXPECT_EQ(PixelAt(image, ToQt(projection.ToPixel({48, 2}))), map::style::kLand);
  EXPECT_EQ(PixelAt(image, ToQt(projection.ToPixel({45, 5}))), map::style::kWater) << "the lake";
  EXPECT_EQ(PixelAt(image, ToQt(projection.ToPixel({45, 12}))), map::style::kWater);
  // The coastline: a line of its colour, blended with its neighbours where it falls
  // between pixel rows; land and water are both lighter in red.
  QPointF coast = ToQt(projection.ToPixel({40, 5}));
  int darkest = 255;
  for (int dy = -1; dy <= 1; ++dy)
    darkest = std::min(darkest, PixelAt(image, coast + QPointF(0, dy)).red());
  EXPECT_LT(darkest, 140);
}

TEST(MapRenderer, WildScenesNeverCrashTheMap) {
  map::MapRenderer renderer({}, {});
  map::MapScene empty;
  empty.status = map::UnitStatus::kOnline;

  map::MapScene full = DemoScene();
  full.waypoints.clear();
  for (int i = 0; i < 99; ++i) {
    // Around the globe: poles, the antimeridian, antipodes of the view's centre.
    double lat = -90 + (i * 37) % 181;
    double lon = -180 + (i * 73) % 361;
    full.waypoints.push_back({"W" + std::to_string(i), {lat, lon}, i % 11 != 5});
  }
  full.waypoints[10].position = {-48.5, -174.5};  // opposite the centre below
  full.waypoints[11].position = {48.5, 5.5};
  full.activeLeg = 98;
  for (int i = 0; i < 600; ++i)
    full.trail.push_back({{48.0 + i * 0.01, 5.0 + i * 0.02}, 600.0 - i});

  map::MapScene lying = DemoScene();
  lying.activeLeg = 500;
  lying.aircraft = {-48.5, -174.5};  // the far side
  lying.headingDegrees = -1e9;

  map::MapScene offline;
  offline.status = map::UnitStatus::kOffline;

  for (const map::MapScene* scene : {&empty, &full, &lying, &offline})
    for (double nmPerPixel : {0.01, 1.0, 8.0}) {
      QImage image = Render(renderer, *scene, {{48.5, 5.5}, nmPerPixel}, QSize(320, 200));
      EXPECT_FALSE(image.isNull());
    }
}

// The widget, shown offscreen: the same scene again paints nothing, an aircraft a
// few pixels further paints once, and following it moves the background image
// instead of drawing it again until the margin is used up.
TEST(MapWidget, RepaintsOnlyWhenThePictureChanges) {
  auto renderer =
      std::make_shared<map::MapRenderer>(land::LandData{}, std::vector<map::NavPoint>{});
  map::MapWidget widget(renderer);
  widget.resize(640, 480);
  widget.SetView({{47.6, 3.7}, 0.5});
  map::MapScene scene = DemoScene();
  widget.SetScene(scene);
  widget.show();
  QApplication::processEvents();
  int paints = widget.Paints();
  ASSERT_GE(paints, 1);
  EXPECT_EQ(widget.BackgroundRenders(), 1);

  for (int i = 0; i < 10; ++i) {
    widget.SetScene(scene);
    QApplication::processEvents();
  }
  EXPECT_EQ(widget.Paints(), paints);

  // Only the active leg moves on (same program, aircraft where it was): the new
  // active leg is drawn.
  ASSERT_GE(scene.waypoints.size(), 3u);
  scene.activeLeg = scene.activeLeg == 1 ? 2 : 1;
  widget.SetScene(scene);
  QApplication::processEvents();
  EXPECT_EQ(widget.Paints(), paints + 1);
  paints = widget.Paints();

  scene.aircraft.lon += 0.05;  // about 4 pixels east at this zoom
  widget.SetScene(scene);
  QApplication::processEvents();
  EXPECT_EQ(widget.Paints(), paints + 1);
  EXPECT_EQ(widget.BackgroundRenders(), 1);
  EXPECT_NEAR(widget.View().centre.lon, scene.aircraft.lon, 1e-12) << "following the aircraft";

  scene.aircraft.lon += 3.0;  // far past the background's margin
  widget.SetScene(scene);
  QApplication::processEvents();
  EXPECT_EQ(widget.BackgroundRenders(), 2);

  // The aircraft's pixel is at the widget's centre while following.
  QImage shot = widget.grab().toImage();
  EXPECT_EQ(shot.pixelColor(320, 240), map::style::kAircraft);
}

TEST(MapWidget, ZoomKeepsThePointUnderTheMouseAndADragEndsFollowing) {
  auto renderer =
      std::make_shared<map::MapRenderer>(land::LandData{}, std::vector<map::NavPoint>{});
  map::MapWidget widget(renderer);
  widget.resize(640, 480);
  widget.SetFollow(false);
  widget.SetView({{47.0, 8.0}, 1.0});
  QPointF mouse(500, 100);
  LatLon under = map::ProjectionFor(widget.View(), widget.size()).ToLatLon(map::FromQt(mouse));
  widget.ZoomAbout(2.0, mouse);
  EXPECT_DOUBLE_EQ(widget.View().nmPerPixel, 0.5);
  QPointF after = map::ToQt(map::ProjectionFor(widget.View(), widget.size()).ToPixel(under));
  EXPECT_NEAR(after.x(), mouse.x(), 0.5);
  EXPECT_NEAR(after.y(), mouse.y(), 0.5);
  // Zoom stops at its limits.
  for (int i = 0; i < 100; ++i) widget.ZoomAbout(0.5, mouse);
  EXPECT_DOUBLE_EQ(widget.View().nmPerPixel, map::MapWidget::kMaxNmPerPixel);

  bool told = true;
  widget.SetFollow(true);
  widget.followChanged = [&](bool on) { told = on; };
  widget.show();
  QMouseEvent press(QEvent::MouseButtonPress, QPointF(300, 200), QPointF(300, 200), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QMouseEvent move(QEvent::MouseMove, QPointF(340, 230), QPointF(340, 230), Qt::NoButton,
                   Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(&widget, &press);
  LatLon before = widget.View().centre;
  QApplication::sendEvent(&widget, &move);
  EXPECT_FALSE(widget.Follow());
  EXPECT_FALSE(told);
  EXPECT_LT(widget.View().centre.lon, before.lon) << "dragging east shows what lies west";
  EXPECT_GT(widget.View().centre.lat, before.lat) << "dragging south shows what lies north";
}

}  // namespace
