/*
 * PanelView draws the host's rendered panel at a scale. It maps mouse positions back to panel
 * pixels for clicks, cursors and tooltips, and can outline the active mouse rectangles.
 * PanelWindow puts the view beside a side panel holding instructions, a notice, the outline check
 * box and either the simulator controls or, with an external pace, a read-only status. A precise
 * timer drives Tick, which steps the host, repaints and refreshes the readouts. Controls push into
 * the simulator on every change, and RefreshReadouts writes the simulator's values back with
 * signals blocked, so the two never feed each other.
 */
#include "panel_window.h"

#include <QCheckBox>
#include <QDoubleSpinBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QTextDocument>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>

#include "host.h"
#include "panel_cursors.h"
#include "sys/shared_area.h"
#include "wire/shared_areas.h"

namespace host {

PanelView::PanelView(Host& host, double scale, QWidget* parent)
    : QWidget(parent), host_(host), scale_(scale) {
  setMouseTracking(true);
  // A fixed policy makes the view exactly its sizeHint, the panel at scale_; SetFit switches to
  // Expanding.
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void PanelView::SetScale(double scale) {
  scale_ = scale;
  // sizeHint depends on scale_, so the layout must be told to ask again.
  updateGeometry();
  update();
}

void PanelView::SetFit(bool on) {
  fit_ = on;
  setSizePolicy(on ? QSizePolicy::Expanding : QSizePolicy::Fixed,
                on ? QSizePolicy::Expanding : QSizePolicy::Fixed);
  if (on) FitScaleToSize();
  updateGeometry();
  update();
}

// The largest scale at which the whole panel fits the view.
void PanelView::FitScaleToSize() {
  QImage panel = host_.RenderPanel();
  if (panel.width() <= 0 || panel.height() <= 0) return;
  // A 400x300 panel in an 800x450 view gives min(2.0, 1.5) = 1.5. The scale never drops below
  // kMinimumScale, even if the view is smaller than that.
  scale_ = std::max(kMinimumScale,
                    std::min(double(width()) / panel.width(), double(height()) / panel.height()));
}

void PanelView::resizeEvent(QResizeEvent*) {
  // Only a fitted view follows its size; a fixed scale ignores resizes.
  if (fit_) FitScaleToSize();
}

QSize PanelView::sizeHint() const {
  QImage panel = host_.RenderPanel();
  // ceil gives a fractional edge a whole pixel: 333 px at 1.5 is 499.5, which becomes 500.
  return QSize(int(std::ceil(panel.width() * scale_)), int(std::ceil(panel.height() * scale_)));
}

QSize PanelView::minimumSizeHint() const {
  // A fixed view may not shrink below its drawn size; a fitted one may shrink down to the panel at
  // kMinimumScale.
  if (!fit_) return sizeHint();
  QImage panel = host_.RenderPanel();
  return QSize(int(std::ceil(panel.width() * kMinimumScale)),
               int(std::ceil(panel.height() * kMinimumScale)));
}

QPoint PanelView::PanelPoint(const QPoint& p) const {
  // Divides and truncates: at scale 2, widget point (7, 9) is panel pixel (3, 4).
  return QPoint(int(p.x() / scale_), int(p.y() / scale_));
}

void PanelView::SetOutline(bool on) {
  outline_ = on;
  update();
}

void PanelView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  // Smoothing is needed only when the image is actually scaled.
  painter.setRenderHint(QPainter::SmoothPixmapTransform, scale_ != 1.0);
  painter.scale(scale_, scale_);
  painter.drawImage(0, 0, host_.RenderPanel());
  if (!outline_) return;
  // Each rectangle a click would run, in a colour no panel uses, dashed so that
  // neighbouring rectangles stay apart.
  painter.setBrush(QColor(255, 0, 255, 40));
  // A width of 1/scale stays one device pixel after painter.scale.
  painter.setPen(QPen(QColor(255, 0, 255), 1.0 / scale_, Qt::DashLine));
  for (const auto& g : host_.Gauges()) {
    if (!g->mouseRegistered || !g->mouseRects) continue;
    for (size_t i = 0; i < g->mouseRectCount; ++i) {
      const MouseRect& r = g->mouseRects[i];
      // Skips inactive, routine-less and empty rectangles.
      if (r.kind != kMouseActive || !r.routine || r.width <= 0 || r.height <= 0) continue;
      // Rectangles are relative to their gauge. The 0.5 offset and the -1 keep the line on the
      // rectangle's own pixels: x 10, width 20 draws from 10.5 to 29.5.
      painter.drawRect(QRectF(g->x + r.x + 0.5, g->y + r.y + 0.5, r.width - 1, r.height - 1));
    }
  }
}

void PanelView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  QPoint p = PanelPoint(event->position().toPoint());
  // The click may change what the gauges show, so the view repaints at once instead of waiting for
  // the next tick.
  host_.ClickPanel(p.x(), p.y());
  update();
}

void PanelView::mouseMoveEvent(QMouseEvent* event) {
  QPoint p = PanelPoint(event->position().toPoint());
  const MouseRect* under = host_.MouseRectAt(p.x(), p.y());
  // With no rectangle under the mouse, the cursor id is kCursorNone.
  setCursor(PanelCursor(under ? under->cursor : kCursorNone));
  // What a click there does, where the module's art names it; shown as plain text
  // whatever it holds (a module's bytes are not markup).
  const AreaHint* hint = under ? host_.HintAt(p.x(), p.y()) : nullptr;
  // The hint is looked up only over a rectangle, and cleared elsewhere.
  setToolTip(hint ? Qt::convertFromPlainText(QString::fromStdString(hint->text)) : QString());
}

static QDoubleSpinBox* Spin(double lo, double hi, double value, int decimals, const char* suffix) {
  auto* spin = new QDoubleSpinBox;
  spin->setRange(lo, hi);
  spin->setDecimals(decimals);
  spin->setValue(value);
  spin->setSuffix(QString::fromUtf8(suffix));
  // Without keyboard tracking, valueChanged fires on Enter, focus loss or the arrows, not on each
  // keystroke, so half-typed numbers never reach the simulator.
  spin->setKeyboardTracking(false);
  return spin;
}

// The status area read for the coupling, opened once it exists.
struct PanelWindow::ComReader {
  sys::SharedArea* area = nullptr;
  int sinceTry = 0;
  ~ComReader() { sys::CloseSharedArea(area); }
  bool Coupled() {
    // While the area is absent, an open is tried on the first call and then once every
    // kUpdatesPerSecond calls. That is about once a second when the method is called once per
    // tick.
    if (!area && sinceTry-- <= 0) {
      area = sys::OpenSharedAreaForReading(kComAreaName, kComAreaBytes);
      sinceTry = int(Host::kUpdatesPerSecond);
    }
    ComArea com{};
    if (!area || !sys::ReadSharedArea(area, 0, &com, sizeof com)) return false;
    // Coupled only when both the model code and the heading-coupled word are nonzero; an area that
    // is missing or cannot be read counts as uncoupled.
    return com.modelCode != 0 && com.headingCoupled != 0;
  }
};

// Defined here, where ComReader is complete, as unique_ptr's deleter requires.
PanelWindow::~PanelWindow() = default;

QString PanelWindow::Notice() const { return notice_->isHidden() ? QString() : notice_->text(); }

PanelWindow::PanelWindow(Host& host, double scale, const ExternalPace* external, QWidget* parent)
    : QWidget(parent), host_(host), external_(external), com_(std::make_unique<ComReader>()) {
  // The coupling check goes through coupled_, bound here to the shared-area reader.
  coupled_ = [this] { return com_->Coupled(); };
  setWindowTitle("Tervane panel");
  layout_ = new QHBoxLayout(this);
  view_ = new PanelView(host, scale);
  layout_->addWidget(view_, 0, Qt::AlignTop);
  auto* sidePanel = new QWidget;
  layout_->addWidget(sidePanel);
  auto* sideLayout = new QVBoxLayout(sidePanel);
  instructions_ = new QLabel;
  instructions_->setWordWrap(true);
  instructions_->setFixedWidth(250);
  instructions_->hide();
  sideLayout->addWidget(instructions_);
  notice_ = new QLabel;
  notice_->setWordWrap(true);
  notice_->setFixedWidth(250);
  notice_->setStyleSheet("color: #a04000;");
  notice_->hide();
  sideLayout->addWidget(notice_);
  outline_ = new QCheckBox("Show clickable areas (F1)");
  outline_->setToolTip("Outlines every area of the panel that a click acts on");
  connect(outline_, &QCheckBox::toggled, view_, &PanelView::SetOutline);
  auto* toggle = new QShortcut(QKeySequence(Qt::Key_F1), this);
  connect(toggle, &QShortcut::activated, outline_, &QCheckBox::toggle);
  sideLayout->addWidget(outline_);
  auto* side = new QWidget;
  sideLayout->addWidget(side);
  sideLayout->addStretch();
  // With an external pace, only a status readout is built; otherwise the controls, which enable
  // the flight model.
  if (external_)
    BuildExternalReadout(side);
  else
    BuildControls(side);
  timer_ = new QTimer(this);
  timer_->setTimerType(Qt::PreciseTimer);
  connect(timer_, &QTimer::timeout, this, [this] { Tick(); });
  // The interval is 1000 / kUpdatesPerSecond milliseconds, truncated to whole milliseconds.
  timer_->start(int(1000.0 / Host::kUpdatesPerSecond));
}

void PanelWindow::SetFit(bool on) {
  // A fixed panel sits at the top; a fitted one takes all the room beside the side panel.
  layout_->setAlignment(view_, on ? Qt::Alignment() : Qt::AlignTop);
  // A stretch of 1 hands the view all the spare width.
  layout_->setStretchFactor(view_, on ? 1 : 0);
  view_->SetFit(on);
}

void PanelWindow::SetInstructions(const QString& text) {
  instructions_->setText(text);
  // A wrapped label's height is not asked for when the window takes its size: it
  // is fixed here so the controls below keep their room.
  instructions_->setFixedHeight(instructions_->heightForWidth(instructions_->width()));
  // An empty text hides the label, so it takes no room.
  instructions_->setVisible(!text.isEmpty());
}

// The data manager runs inside a gauge routine (the unit's data button); when it
// returns, the unit reloads the GPS memory file, and that reload uncouples the
// autopilot by design, also when nothing changed. A coupled unit that went through
// it is said here, so the pilot knows to couple again.
void PanelWindow::WatchDataManager() {
  // CallingGauge is set while a gauge routine runs, and Tick is then reached through that
  // routine's nested event loop.
  bool running = host_.CallingGauge() != nullptr;
  if (running) {
    // Only the first tick of a run records the coupling, taken from the last reading before the
    // routine started.
    if (!routineRunning_) coupledBefore_ = lastCoupled_;
    routineRunning_ = true;
    return;
  }
  bool returned = routineRunning_;
  routineRunning_ = false;
  // The coupling is read only while no routine runs.
  lastCoupled_ = coupled_ ? coupled_() : false;
  // A unit that was uncoupled before pressing the data button gets no notice.
  if (returned && coupledBefore_) {
    notice_->setText(
        "The data manager closed: the unit reloads its program, and the reload uncouples the "
        "autopilot. Couple it again on the unit.");
    notice_->show();
    // Reset so that the notice waits for an uncoupled reading and then a coupled one. A coupled
    // reading published before the reload then cannot clear it.
    sawUncoupled_ = false;
  } else if (!notice_->isHidden()) {
    // Gone once the unit, having published the uncoupling, is coupled again.
    if (!lastCoupled_) sawUncoupled_ = true;
    if (sawUncoupled_ && lastCoupled_) notice_->hide();
  }
}

void PanelWindow::Tick() {
  WatchDataManager();
  // While a gauge routine runs a modal dialog, its nested event loop still fires
  // this timer; Host::Update() refuses to run then, so the simulator stands still.
  if (external_) {
    // The external pace says how many updates are due: 3 means three updates and one repaint, and
    // 0 means none.
    for (int due = external_->updatesDue(); due > 0; --due) host_.Update();
    status_->setText(external_->status());
  } else {
    // Without an external pace, each tick is one update.
    host_.Update();
  }
  view_->update();
  RefreshReadouts();
  ++frames_;
}

void PanelWindow::BuildExternalReadout(QWidget* side) {
  auto* form = new QVBoxLayout(side);
  status_ = new QLabel;
  status_->setWordWrap(true);
  status_->setMinimumWidth(260);
  readout_ = new QLabel;
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addWidget(status_);
  form->addWidget(readout_);
  form->addStretch();
  RefreshReadouts();
}

void PanelWindow::BuildControls(QWidget* side) {
  // PushControlsToSimulator dereferences host_.Flight(); these controls exist only after
  // EnableFlightModel has run here.
  FlightModel& flight = host_.EnableFlightModel();
  SimState& sim = host_.Sim();
  auto* form = new QFormLayout(side);
  windFrom_ = Spin(0, 360, flight.GetWind().fromTrue, 0, "°");
  windKnots_ = Spin(0, 300, flight.GetWind().speedKnots, 0, " kt");
  tas_ = Spin(0, 2000, flight.TrueAirspeed(), 0, " kt");
  heading_ = Spin(0, 360, flight.TrueHeading(), 0, "° true");
  altitude_ = Spin(-2000, 100000, sim.Get(kTokenAltitude), 0, " ft");
  // One decimal, from 0 up to 359.9.
  variation_ = Spin(0, 359.9, sim.Get(kTokenMagneticVariation), 1, "°");
  oat_ = Spin(-90, 60, sim.Get(kTokenOutsideAirTemperature), 1, " °C");
  latitude_ = Spin(-90, 90, sim.Latitude(), 4, "°");
  longitude_ = Spin(-180, 180, sim.Longitude(), 4, "°");
  timeRate_ = Spin(0.25, 128, host_.TimeRate(), 2, "×");
  pause_ = new QCheckBox("paused");
  autopilot_ = new QCheckBox("engaged");
  headingHold_ = new QCheckBox("heading hold");
  form->addRow("Wind from", windFrom_);
  form->addRow("Wind speed", windKnots_);
  form->addRow("True airspeed", tas_);
  form->addRow("Heading", heading_);
  form->addRow("Altitude", altitude_);
  form->addRow("Variation", variation_);
  form->addRow("Outside air", oat_);
  form->addRow("Latitude", latitude_);
  form->addRow("Longitude", longitude_);
  form->addRow("Time rate", timeRate_);
  form->addRow("Simulator", pause_);
  form->addRow("Autopilot", autopilot_);
  form->addRow("", headingHold_);
  readout_ = new QLabel;
  readout_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  form->addRow(readout_);
  // Every spin box except latitude and longitude pushes all the controls when it changes; position
  // moves only through the button.
  for (QDoubleSpinBox* spin :
       {windFrom_, windKnots_, tas_, heading_, altitude_, variation_, oat_, timeRate_})
    connect(spin, &QDoubleSpinBox::valueChanged, this, [this] { PushControlsToSimulator(); });
  // Any check box toggle also pushes all the controls.
  for (QCheckBox* box : {pause_, autopilot_, headingHold_})
    connect(box, &QCheckBox::toggled, this, [this] { PushControlsToSimulator(); });
  auto* move = new QPushButton("Move aircraft here");
  connect(move, &QPushButton::clicked, this, [this] {
    host_.Sim().SetLatitude(latitude_->value());
    host_.Sim().SetLongitude(longitude_->value());
  });
  form->addRow(move);
  RefreshReadouts();
}

void PanelWindow::PushControlsToSimulator() {
  SimState& sim = host_.Sim();
  FlightModel& flight = *host_.Flight();
  sim.Set(kTokenMagneticVariation, variation_->value());
  sim.Set(kTokenOutsideAirTemperature, oat_->value());
  sim.Set(kTokenAltitude, altitude_->value());
  flight.SetWind({windFrom_->value(), windKnots_->value()});
  flight.SetTrueAirspeed(tas_->value());
  // The heading box shows whole degrees. Setting the heading only on a difference of 0.5 or more
  // keeps a push caused by another control from rounding the flight's heading: 123.3 against 123
  // is left alone.
  if (std::abs(heading_->value() - flight.TrueHeading()) >= 0.5)
    flight.SetTrueHeading(heading_->value());
  sim.SetPaused(pause_->isChecked());
  sim.Set(kTokenAutopilotEngaged, autopilot_->isChecked() ? 1.0 : 0.0);
  sim.Set(kTokenHeadingHold, headingHold_->isChecked() ? 1.0 : 0.0);
  host_.SetTimeRate(timeRate_->value());
}

// Mirrors what the gauges may have changed (autopilot, pause, heading) into the controls.
void PanelWindow::RefreshReadouts() {
  SimState& sim = host_.Sim();
  FlightModel* flight = host_.Flight();
  // With an external pace no controls exist, only the text readout.
  if (external_) {
    readout_->setText(QString("Position %1, %2\nHeading %3° magnetic, bug %4°\nAutopilot %5, "
                              "heading hold %6\nUpdate %7")
                          .arg(sim.Latitude(), 0, 'f', 4)
                          .arg(sim.Longitude(), 0, 'f', 4)
                          .arg(sim.Get(kTokenHeading), 0, 'f', 0)
                          .arg(sim.Get(kTokenHeadingBug), 0, 'f', 0)
                          .arg(sim.Get(kTokenAutopilotEngaged) != 0.0 ? "engaged" : "off")
                          .arg(sim.Get(kTokenHeadingHold) != 0.0 ? "on" : "off")
                          .arg(host_.UpdateCount()));
    return;
  }
  // Blocking signals keeps the assignments below from firing PushControlsToSimulator and writing
  // the same values back.
  const QSignalBlocker b1(pause_), b2(autopilot_), b3(headingHold_), b4(heading_);
  pause_->setChecked(sim.Paused());
  autopilot_->setChecked(sim.Get(kTokenAutopilotEngaged) != 0.0);
  headingHold_->setChecked(sim.Get(kTokenHeadingHold) != 0.0);
  // A focused heading box is left alone, so typing is not overwritten every tick.
  if (flight && !heading_->hasFocus()) heading_->setValue(flight->TrueHeading());
  readout_->setText(
      QString("Position %1, %2\nTrack %3° true, ground speed %4 kt\nHeading bug %5°, update %6")
          .arg(sim.Latitude(), 0, 'f', 4)
          .arg(sim.Longitude(), 0, 'f', 4)
          .arg(flight ? flight->GroundTrack() : 0.0, 0, 'f', 0)
          .arg(flight ? flight->GroundSpeed() : 0.0, 0, 'f', 0)
          .arg(sim.Get(kTokenHeadingBug), 0, 'f', 0)
          .arg(host_.UpdateCount()));
}

}  // namespace host
