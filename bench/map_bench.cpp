// Benchmarks of the moving map on a 1280x800 map of Europe with the land file of
// the simulator directory (Natural Earth 1:50m), every airport and navaid file and
// a 99-leg program: loading the land file; one full redraw into a QImage with the
// projected geometry cached (a redraw at the same zoom and centre) and with a new
// centre every time (the geometry projected again); and one frame of the map
// window, the background image moved and the legs, track and aircraft drawn over
// it. Counters give the land file's size and what was drawn.
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <filesystem>

#include "land/land_file.h"
#include "map_renderer.h"
#include "nav_points.h"

namespace {

const std::string kDatabaseFolder = std::string(TERVANE_SIM_DIR) + "/TERVANE/FS98dtb";
const std::string kLandFile = kDatabaseFolder + "/land-50m.tvl";
const QSize kSize(1280, 800);
const map::MapView kEurope{{50.0, 10.0}, 1.6};  // about 2,000 NM across

map::MapScene ProgramOf99Legs() {
  map::MapScene scene;
  scene.status = map::UnitStatus::kOnline;
  for (int i = 0; i < 99; ++i) {
    double lat = 38 + (i % 11) * 2.0 + (i / 11) * 0.3;
    double lon = -8 + (i / 11) * 4.0 + (i % 2) * 1.5;
    scene.waypoints.push_back({"WP" + std::to_string(i), {lat, lon}, true});
  }
  scene.activeLeg = 40;
  scene.hasAircraft = true;
  scene.aircraft = {48.0, 8.0};
  scene.headingDegrees = 75;
  for (int i = 0; i < 600; ++i)
    scene.trail.push_back({{46.0 + i * 0.003, 4.0 + i * 0.007}, 600.0 - i});
  return scene;
}

std::shared_ptr<map::MapRenderer> EuropeRenderer() {
  static std::shared_ptr<map::MapRenderer> renderer = [] {
    land::LandData land;
    std::string error;
    if (!land::LoadLandFile(kLandFile, &land, &error))
      std::fprintf(stderr, "bench-map: %s (the map is drawn without land)\n", error.c_str());
    return std::make_shared<map::MapRenderer>(std::move(land), map::LoadNavPoints(kDatabaseFolder));
  }();
  return renderer;
}

void BM_LoadLandFile(benchmark::State& state) {
  land::LandData land;
  std::string error;
  for (auto _ : state) {
    bool ok = land::LoadLandFile(kLandFile, &land, &error);
    benchmark::DoNotOptimize(ok);
  }
  std::error_code ec;
  state.counters["file_bytes"] = double(std::filesystem::file_size(kLandFile, ec));
  state.counters["points"] = double(land::PointCount(land));
}
BENCHMARK(BM_LoadLandFile)->Unit(benchmark::kMillisecond);

void BM_RedrawEurope(benchmark::State& state) {
  bool moving = state.range(0) != 0;
  auto renderer = EuropeRenderer();
  map::MapScene scene = ProgramOf99Legs();
  QImage image(kSize, QImage::Format_RGB32);
  map::MapView view = kEurope;
  int i = 0;
  for (auto _ : state) {
    // A new centre a few pixels away projects everything again.
    if (moving) view.centre.lon = kEurope.centre.lon + 0.01 * (++i % 50);
    QPainter painter(&image);
    renderer->Draw(painter, view, kSize, scene);
  }
  state.counters["nav_points"] = double(renderer->NavPointCount());
  state.counters["land"] = renderer->HasLand() ? 1 : 0;
  state.SetLabel(moving ? "new centre each time" : "same view (projection cached)");
}
BENCHMARK(BM_RedrawEurope)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The background alone (land, coastlines, borders, airports and navaids), cached.
void BM_BackgroundEurope(benchmark::State& state) {
  auto renderer = EuropeRenderer();
  QImage image(kSize, QImage::Format_RGB32);
  map::Projection projection = map::ProjectionFor(kEurope, kSize);
  for (auto _ : state) {
    QPainter painter(&image);
    renderer->DrawBackground(painter, projection, QRectF(image.rect()));
  }
}
BENCHMARK(BM_BackgroundEurope)->Unit(benchmark::kMillisecond);

// What a frame of the map window costs between background redraws.
void BM_WindowFrame(benchmark::State& state) {
  auto renderer = EuropeRenderer();
  map::MapScene scene = ProgramOf99Legs();
  QImage background(kSize + QSize(256, 256), QImage::Format_RGB32);
  map::Projection backgroundProjection(
      kEurope.centre, kEurope.nmPerPixel,
      map::ScreenPoint{background.width() / 2.0, background.height() / 2.0});
  {
    QPainter painter(&background);
    renderer->DrawBackground(painter, backgroundProjection, QRectF(background.rect()));
  }
  QImage window(kSize, QImage::Format_RGB32);
  for (auto _ : state) {
    QPainter painter(&window);
    painter.drawImage(QPointF(-128, -128), background);
    map::Projection projection(kEurope.centre, kEurope.nmPerPixel,
                               map::ScreenPoint{kSize.width() / 2.0, kSize.height() / 2.0});
    renderer->DrawForeground(painter, projection, QRectF(window.rect()), scene);
  }
}
BENCHMARK(BM_WindowFrame)->Unit(benchmark::kMillisecond);

}  // namespace

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  QGuiApplication app(argc, argv);
  benchmark::Initialize(&argc, argv);
  benchmark::RunSpecifiedBenchmarks();
  benchmark::Shutdown();
  // A picture of what was measured, for a look.
  if (qEnvironmentVariableIsSet("TERVANE_MAP_BENCH_PNG")) {
    QImage image(kSize, QImage::Format_RGB32);
    QPainter painter(&image);
    EuropeRenderer()->Draw(painter, kEurope, kSize, ProgramOf99Legs());
    image.save(qEnvironmentVariable("TERVANE_MAP_BENCH_PNG"));
  }
  return 0;
}
