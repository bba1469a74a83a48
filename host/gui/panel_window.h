// The panel window of `tervane-sim fly --gui`: the panel drawn live at 18 updates
// per second (1:1, at a fixed scale, or scaled to fit the window), clicks delivered to the gauges'
// mouse rectangles with the cursors the rectangles ask for (panel_cursors.h), an outline of every
// clickable rectangle on request (F1), and a side panel with the layout's
// instructions and the simulator's controls (wind, speed, heading, altitude,
// variation, temperature, position, autopilot, pause, time rate).
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

class QCheckBox;
class QDoubleSpinBox;
class QHBoxLayout;
class QLabel;
class QTimer;

namespace host {

class Host;

// Updates paced from outside (the FlightGear bridge): each tick runs the updates
// that are due, and the side panel shows the source's status instead of the
// flight model's controls.
struct ExternalPace {
  std::function<int()> updatesDue;
  std::function<QString()> status;
};

class PanelView : public QWidget {
 public:
  // The smallest scale the panel is drawn at, fitted or fitted to the screen.
  static constexpr double kMinimumScale = 0.25;

  PanelView(Host& host, double scale, QWidget* parent = nullptr);
  void SetScale(double scale);
  double Scale() const { return scale_; }
  // Fit mode: the panel scales with the view's size, keeping its proportions, and
  // a click is taken back to panel pixels through the same scale. Off: the panel
  // keeps its scale and the view its size.
  void SetFit(bool on);
  bool Fit() const { return fit_; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The panel pixel under a widget point.
  QPoint PanelPoint(const QPoint& widgetPoint) const;
  // Outlines every clickable rectangle.
  void SetOutline(bool on);
  bool Outline() const { return outline_; }

 protected:
  void paintEvent(QPaintEvent*) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void FitScaleToSize();

  Host& host_;
  double scale_;
  bool outline_ = false;
  bool fit_ = false;
};

class PanelWindow : public QWidget {
 public:
  PanelWindow(Host& host, double scale, const ExternalPace* external = nullptr,
              QWidget* parent = nullptr);
  PanelView* View() { return view_; }
  // Fit mode of the view (PanelView::SetFit): the view then takes the room the
  // window has beside the side panel.
  void SetFit(bool on);
  // One tick of the update timer: a panel update, then a repaint.
  void Tick();
  int FramesShown() const { return frames_; }
  // The panel layout's instructions, shown at the top of the side panel.
  void SetInstructions(const QString& text);
  // Whether the unit's autopilot coupling is on, as the unit last published it;
  // by default read from the status area (COM_AREA). The data manager's reload
  // uncouples it, and the window says so when that happens.
  void SetCouplingSource(std::function<bool()> coupled) { coupled_ = std::move(coupled); }
  // The side panel's notice line ("" when none is shown).
  QString Notice() const;
  ~PanelWindow() override;

 private:
  void BuildControls(QWidget* side);
  void BuildExternalReadout(QWidget* side);
  void PushControlsToSimulator();
  void RefreshReadouts();
  void WatchDataManager();

  Host& host_;
  PanelView* view_;
  QHBoxLayout* layout_;
  QTimer* timer_;
  QDoubleSpinBox *windFrom_, *windKnots_, *tas_, *heading_, *altitude_, *variation_, *oat_,
      *timeRate_;
  QDoubleSpinBox *latitude_, *longitude_;
  QCheckBox *pause_, *autopilot_, *headingHold_;
  QLabel* readout_;
  QLabel* status_ = nullptr;
  QLabel* instructions_ = nullptr;
  QCheckBox* outline_ = nullptr;
  const ExternalPace* external_ = nullptr;
  int frames_ = 0;
  QLabel* notice_ = nullptr;
  std::function<bool()> coupled_;
  bool routineRunning_ = false;  // a gauge routine (the data manager's dialog) is running
  bool coupledBefore_ = false;   // the coupling when that routine began
  bool lastCoupled_ = false;
  bool sawUncoupled_ = false;  // since the notice showed
  struct ComReader;
  std::unique_ptr<ComReader> com_;
};

}  // namespace host
