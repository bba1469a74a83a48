// tervane-map: the moving map as a program of its own, beside any running unit.
// It reads only the two shared areas (the aircraft and the active leg from the
// status area, the program from the program area), so it works beside tervane-sim
// and while flying FlightGear alike.
//   tervane-map [--sim-dir DIR]                 the map window (needs a display)
//   tervane-map --snapshot FILE.png [--size WxH] [--centre LAT,LON --range NM]
//                                               one picture, headless
#include <sys/stat.h>
#include <unistd.h>

#include <CLI/CLI.hpp>
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QTimer>
#include <atomic>
#include <csignal>
#include <cstdio>
#include <filesystem>

#include "area_source.h"
#include "map_panel.h"
#include "map_renderer.h"
#include "sys/runtime_folder.h"

namespace {

std::atomic<bool> stopRequested{false};

void RequestStop(int) { stopRequested = true; }

// The simulator directory: the folder the program lies in, where the build stages it.
std::string ProgramFolder(const char* argv0) {
  std::error_code ec;
  std::filesystem::path self = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) self = std::filesystem::absolute(argv0, ec);
  return self.parent_path().string();
}

bool ParseSize(const std::string& text, QSize* size) {
  int w = 0, h = 0;
  char x = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%d%c%d%c", &w, &x, &h, &extra) != 3 || (x != 'x' && x != 'X'))
    return false;
  if (w < 64 || h < 64 || w > 8192 || h > 8192) return false;
  *size = QSize(w, h);
  return true;
}

bool ParseCentre(const std::string& text, map::LatLon* centre) {
  double lat = 0, lon = 0;
  char comma = 0, extra = 0;
  if (std::sscanf(text.c_str(), "%lf%c%lf%c", &lat, &comma, &lon, &extra) != 3 || comma != ',')
    return false;
  if (!(lat >= -90 && lat <= 90 && lon >= -180 && lon <= 180)) return false;
  *centre = {lat, lon};
  return true;
}

// With no centre given: the aircraft at 100 NM, else the whole program, else Europe.
map::MapView DefaultView(const map::MapScene& scene, QSize size) {
  map::MapView view;
  double half = std::min(size.width(), size.height()) / 2.0;
  if (scene.hasAircraft) {
    view.centre = scene.aircraft;
    view.nmPerPixel = 100.0 / half;
    return view;
  }
  std::vector<map::LatLon> points;
  for (const map::Waypoint& w : scene.waypoints)
    if (w.valid) points.push_back(w.position);
  if (points.empty()) {
    view.centre = {50, 8};
    view.nmPerPixel = 800.0 / half;
    return view;
  }
  // The program's middle, then the farthest waypoint from it fits with a margin.
  double x = 0, y = 0, z = 0;
  for (const map::LatLon& p : points) {
    double px, py, pz;
    map::UnitVector(p, &px, &py, &pz);
    x += px, y += py, z += pz;
  }
  view.centre = {std::atan2(z, std::hypot(x, y)) * 180 / M_PI, std::atan2(y, x) * 180 / M_PI};
  // Projected at one NM a pixel, a waypoint q fits when |q.x| <= w/2 and |q.y| <= h/2
  // pixels of the wanted scale.
  map::Projection projection(view.centre, 1.0, map::ScreenPoint{});
  double scale = 20.0 / half;
  for (const map::LatLon& p : points) {
    QPointF q = ToQt(projection.ToPixel(p));
    scale = std::max(
        {scale, std::fabs(q.x()) / (size.width() / 2.0), std::fabs(q.y()) / (size.height() / 2.0)});
  }
  view.nmPerPixel =
      std::clamp(scale * 1.15, map::MapWidget::kMinNmPerPixel, map::MapWidget::kMaxNmPerPixel);
  return view;
}

int Snapshot(const std::string& file, const std::string& simDir, QSize size, bool hasCentre,
             map::LatLon centre, double rangeNm) {
  std::string notes;
  std::shared_ptr<map::MapRenderer> renderer = map::LoadMapRenderer(simDir, &notes);
  if (!notes.empty()) std::fprintf(stderr, "tervane-map: %s", notes.c_str());
  map::AreaSource source;
  const map::MapScene& scene = source.Poll(0);
  map::MapView view = DefaultView(scene, size);
  if (hasCentre) view.centre = centre;
  if (rangeNm > 0) view.nmPerPixel = rangeNm / (std::min(size.width(), size.height()) / 2.0);
  QImage image(size, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    renderer->Draw(painter, view, size, scene);
  }
  if (!image.save(QString::fromStdString(file), "PNG")) {
    std::fprintf(stderr, "tervane-map: cannot write %s\n", file.c_str());
    return 1;
  }
  const char* status = scene.status == map::UnitStatus::kOnline    ? "online"
                       : scene.status == map::UnitStatus::kOffline ? "offline"
                       : scene.status == map::UnitStatus::kBusy    ? "busy"
                                                                   : "no unit";
  std::printf(
      "wrote %s (%dx%d, centre %.4f,%.4f, %.1f NM to the nearest edge; unit %s, %zu legs)\n",
      file.c_str(), size.width(), size.height(), view.centre.lat, view.centre.lon,
      view.nmPerPixel * std::min(size.width(), size.height()) / 2.0, status,
      scene.waypoints.size());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  // Headless for a snapshot and for --help: only the window needs a display.
  bool window = true;
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--snapshot" || a.rfind("--snapshot=", 0) == 0 || a == "--help" || a == "-h")
      window = false;
  }
  if (!window && !qEnvironmentVariableIsSet("QT_QPA_PLATFORM"))
    qputenv("QT_QPA_PLATFORM", "offscreen");
  sys::PrepareRuntimeFolder();  // Qt complains on every start without one

  CLI::App cli{
      "tervane-map: a moving map of a running GPS unit - its program's legs as great circles, the "
      "active leg, the aircraft with its heading and track, over land, coastlines, borders, "
      "airports and navaids. Reads only the unit's shared areas (TERVANE_COM_IPC_11, "
      "TERVANE_PGR_IPC_11); shows \"no unit\" until a unit publishes them. Window: wheel zooms, "
      "dragging pans, F or the check box follows the aircraft; north is up."};
  std::string simDir = ProgramFolder(argv[0]);
  std::string snapshot, sizeText = "1280x800", centreText;
  double rangeNm = 0;
  cli.add_option(
      "--sim-dir", simDir,
      "Simulator directory whose TERVANE/FS98dtb holds the land file and the airport and "
      "navaid files (default: the program's folder)");
  cli.add_option("--snapshot", snapshot,
                 "Draw the map once into this PNG file and end (no display needed)");
  cli.add_option("--size", sizeText, "Snapshot size in pixels, WxH (64..8192; default 1280x800)");
  auto* centreOption = cli.add_option(
      "--centre", centreText,
      "Snapshot centre, LAT,LON in degrees (default: the aircraft, else the program, else Europe)");
  cli.add_option("--range", rangeNm,
                 "Snapshot range: nautical miles from the centre to the nearest edge")
      ->check(CLI::Range(0.5, 10000.0));
  try {
    cli.parse(argc, argv);
  } catch (const CLI::ParseError& e) {
    return cli.exit(e);
  }
  QSize size;
  if (!ParseSize(sizeText, &size)) {
    std::fprintf(stderr, "tervane-map: --size wants WxH, each 64..8192 (got '%s')\n",
                 sizeText.c_str());
    return 2;
  }
  map::LatLon centre{0, 0};
  if (centreOption->count() && !ParseCentre(centreText, &centre)) {
    std::fprintf(stderr, "tervane-map: --centre wants LAT,LON in degrees (got '%s')\n",
                 centreText.c_str());
    return 2;
  }

  QApplication app(argc, argv);
  if (!snapshot.empty())
    return Snapshot(snapshot, simDir, size, centreOption->count() > 0, centre, rangeNm);

  std::signal(SIGINT, RequestStop);
  std::signal(SIGTERM, RequestStop);
  std::string notes;
  map::MapPanel panel(map::LoadMapRenderer(simDir, &notes));
  if (!notes.empty()) std::fprintf(stderr, "tervane-map: %s", notes.c_str());
  panel.setWindowTitle("Tervane map");
  panel.resize(1024, 720);
  panel.Map()->SetView({{50, 8}, 1.0});
  panel.show();
  QTimer stopWatch;
  QObject::connect(&stopWatch, &QTimer::timeout, [&] {
    if (stopRequested) app.quit();
  });
  stopWatch.start(100);
  return app.exec();
}
