// The moving map with its controls (map_panel.h).
#include "map_panel.h"

#include <QCheckBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QShortcut>
#include <QTimer>
#include <QVBoxLayout>

#include "land/land_file.h"
#include "nav_points.h"

namespace map {

// The land file and the airport and navaid files are read from the same folder; each failure adds
// its own newline-ended line to `notes` and leaves only that layer empty.
std::shared_ptr<MapRenderer> LoadMapRenderer(const std::string& simDir, std::string* notes) {
  std::string folder = simDir + "/TERVANE/FS98dtb";
  land::LandData land;
  std::string error;
  if (!land::LoadLandFile(folder + "/land-50m.tvl", &land, &error)) {
    if (notes) *notes += "no land: " + error + "\n";
    // Anything a failed load may have put into `land` is discarded, so the renderer gets either a
    // whole land set or none.
    land = {};
  }
  std::vector<NavPoint> nav = LoadNavPoints(folder);
  // The note is written only when no point at all was loaded; a partial set goes unremarked.
  if (nav.empty() && notes) *notes += "no airports or navaids in " + folder + "\n";
  return std::make_shared<MapRenderer>(std::move(land), std::move(nav));
}

// The clock starts on the first call (a function-local static), so the times are seconds since the
// first poll. They only need to be monotonic for the area source's trail ages and reread interval.
static double MonotonicSeconds() {
  static QElapsedTimer clock = [] {
    QElapsedTimer t;
    t.start();
    return t;
  }();
  return clock.nsecsElapsed() / 1e9;
}

// The constructor lays out the controls above the map and wires them to it. It then polls once at
// once, so the first scene is shown without waiting one timer period.
MapPanel::MapPanel(std::shared_ptr<MapRenderer> renderer, QWidget* parent) : QWidget(parent) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  auto* controls = new QHBoxLayout;
  follow_ = new QCheckBox("Follow the aircraft (F)");
  follow_->setChecked(true);
  auto* zoomIn = new QPushButton("+");
  auto* zoomOut = new QPushButton("\u2212");
  zoomIn->setToolTip("Zoom in (wheel up)");
  zoomOut->setToolTip("Zoom out (wheel down)");
  for (QPushButton* b : {zoomIn, zoomOut}) b->setFixedWidth(32);
  status_ = new QLabel;
  controls->addWidget(follow_);
  controls->addWidget(zoomIn);
  controls->addWidget(zoomOut);
  controls->addWidget(status_, 1);
  layout->addLayout(controls);
  map_ = new MapWidget(std::move(renderer));
  layout->addWidget(map_, 1);

  connect(follow_, &QCheckBox::toggled, this, [this](bool on) { map_->SetFollow(on); });
  // When the map itself changes follow mode, the box is updated to match. The signal blocker stops
  // the box's toggled signal from calling SetFollow back into the map.
  map_->followChanged = [this](bool on) {
    const QSignalBlocker block(follow_);
    follow_->setChecked(on);
  };
  // The centre is computed at each click, because the widget's size may have changed since
  // construction.
  auto centre = [this] { return QPointF(map_->width() / 2.0, map_->height() / 2.0); };
  connect(zoomIn, &QPushButton::clicked, this, [this, centre] { map_->ZoomAbout(1.5, centre()); });
  connect(zoomOut, &QPushButton::clicked, this,
          [this, centre] { map_->ZoomAbout(1 / 1.5, centre()); });
  auto* toggle = new QShortcut(QKeySequence(Qt::Key_F), this);
  // With this context, F acts only while the focus is inside this panel, so a panel embedded in a
  // bigger window does not take the key from the rest of it.
  toggle->setContext(Qt::WidgetWithChildrenShortcut);
  connect(toggle, &QShortcut::activated, follow_, &QCheckBox::toggle);

  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  // Integer division gives 1000 / 18 = 55 ms, so the panel actually ticks about 18.2 times a
  // second.
  timer_->start(1000 / kUpdatesPerSecond);
  Tick();
}

void MapPanel::SetRunning(bool running) {
  // The timer is started only when idle, so a repeated SetRunning(true) does not restart a running
  // period.
  if (running && !timer_->isActive()) timer_->start(1000 / kUpdatesPerSecond);
  if (!running) timer_->stop();
}

void MapPanel::Tick() {
  const MapScene& scene = source_.Poll(MonotonicSeconds());
  map_->SetScene(scene);
  QString text;
  switch (scene.status) {
    case UnitStatus::kNoUnit:
      text = "no unit";
      break;
    case UnitStatus::kOffline:
      text = "unit offline";
      break;
    case UnitStatus::kBusy:
      text = "unit busy (data manager open, or starting)";
      break;
    case UnitStatus::kOnline:
      // For example, with an active leg of 2 and 5 waypoints, the text reads "leg 3/5 to" followed
      // by waypoint 2's ident. The index is safe because Poll already limits activeLeg to the
      // waypoint list.
      text = scene.reloading ? QString("unit reloading its program")
             : scene.activeLeg >= 0
                 ? QString("leg %1/%2 to %3")
                       .arg(scene.activeLeg + 1)
                       .arg(scene.waypoints.size())
                       .arg(QString::fromLatin1(
                           scene.waypoints[size_t(scene.activeLeg)].ident.c_str()))
                 : QString("%1 legs").arg(scene.waypoints.size());
      break;
  }
  // The label is set only when the text changes, which spares a relayout on most of the 18 ticks a
  // second.
  if (text != statusText_) {
    statusText_ = text;
    status_->setText(text);
  }
}

}  // namespace map
