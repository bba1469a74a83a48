// The panel window's map pane (map_pane.h).
#include "map_pane.h"

#include <QAction>
#include <QDockWidget>
#include <QGuiApplication>
#include <QLayout>
#include <QMenuBar>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <sstream>

#include "map_panel.h"
#include "panel_window.h"

namespace host {

// The map pane's width when the window opens, and the least it is given.
constexpr int kMapWidth = 560;
constexpr int kMapMinimumWidth = 420;
constexpr int kMapMinimumHeight = 360;

QMainWindow* WrapWithMapPane(PanelWindow* panel, const std::string& simDir, bool showMap,
                             std::string* notes) {
  auto* shell = new QMainWindow;
  shell->setWindowTitle(panel->windowTitle());
  shell->setCentralWidget(panel);
  auto* dock = new QDockWidget("Map", shell);
  dock->setObjectName("map");
  auto* pane = new map::MapPanel(map::LoadMapRenderer(simDir, notes));
  pane->setMinimumSize(kMapMinimumWidth, kMapMinimumHeight);
  dock->setWidget(pane);
  shell->addDockWidget(Qt::RightDockWidgetArea, dock);
  QMenu* view = shell->menuBar()->addMenu("View");
  QAction* toggle = dock->toggleViewAction();
  toggle->setText("Map pane");
  toggle->setShortcut(QKeySequence(Qt::Key_F2));
  view->addAction(toggle);
  QAction* fit = view->addAction("Fit panel to window");
  fit->setObjectName("fit");
  fit->setCheckable(true);
  fit->setChecked(panel->View()->Fit());
  fit->setShortcut(QKeySequence(Qt::Key_F3));
  QObject::connect(fit, &QAction::toggled, panel, [panel](bool on) { panel->SetFit(on); });
  QObject::connect(dock, &QDockWidget::visibilityChanged, pane,
                   [pane](bool visible) { pane->SetRunning(visible); });
  dock->setVisible(showMap);
  pane->SetRunning(showMap);
  // Room for the map beside the panel and its controls.
  QSize hint = shell->sizeHint();
  if (showMap) {
    shell->resize(std::max(hint.width(), 1280), std::max(hint.height(), 760));
    shell->resizeDocks({dock}, {kMapWidth}, Qt::Horizontal);
  } else {
    shell->resize(hint);
  }
  return shell;
}

std::string FitWindowToScreen(QMainWindow* shell, PanelWindow* panel, QScreen* screen) {
  if (!screen) screen = QGuiApplication::primaryScreen();
  if (!screen) return "";
  QRect available = screen->availableGeometry();
  QSize room = available.size() - kFrameReserve;
  QSize want = shell->size();
  std::ostringstream told;
  if (want.width() > room.width() || want.height() > room.height()) {
    auto* dock = shell->findChild<QDockWidget*>("map");
    if (dock && !dock->isHidden()) shell->resizeDocks({dock}, {kMapMinimumWidth}, Qt::Horizontal);
    PanelView* view = panel->View();
    if (!view->Fit()) {
      // The least the window needs besides the panel, and the scale that leaves the
      // panel the rest of the room. Measured once, before the window is laid out:
      // laying it out here would pin its minimum size to the panel's present one.
      QSize least = shell->minimumSizeHint();
      QSize central = panel->minimumSizeHint();
      QSize drawn = view->sizeHint();
      // Widths add up (panel, side panel, map pane); in height the panel stands
      // beside the side panel, below the menu bar, within the window's margins.
      QMargins margins = panel->layout()->contentsMargins();
      int aboveAndBelow = least.height() - central.height() + margins.top() + margins.bottom();
      auto scaleFor = [&](int besidesWidth) {
        double factor = std::min(double(room.width() - besidesWidth) / drawn.width(),
                                 double(room.height() - aboveAndBelow) / drawn.height());
        return std::min(view->Scale(), std::max(PanelView::kMinimumScale,
                                                std::floor(view->Scale() * factor * 100) / 100));
      };
      double scale = scaleFor(least.width() - drawn.width());
      // A panel drawn smaller than its own size to keep the map beside it: the map
      // gives way instead (F2 shows it again), when that leaves the panel larger.
      bool hideMap = false;
      if (dock && !dock->isHidden() && scale < std::min(1.0, view->Scale())) {
        double alone = scaleFor(central.width() - drawn.width());
        if (alone > scale) {
          scale = alone;
          hideMap = true;
          dock->hide();
          want.setWidth(want.width() - kMapWidth);
          told << "the map pane is hidden (F2 shows it)";
        }
      }
      if (scale < view->Scale()) {
        view->SetScale(scale);
        // The window's layout keeps the central widget's sizes until told; then
        // it lowers the window's minimum, which the resize below must not meet.
        panel->updateGeometry();
        shell->layout()->invalidate();
        shell->layout()->activate();
        told << (hideMap ? " and " : "") << "the panel is drawn at scale " << scale;
      }
      if (!told.str().empty())
        told << " so that the window fits the " << available.width() << "x" << available.height()
             << " screen (View > Fit panel to window, F3, or --scale fit: the panel follows "
                "the window's size)";
    }
    shell->resize(want.boundedTo(room));
  }
  // Centred on the screen, the frame's top left kept on it.
  QPoint corner =
      available.center() -
      QPoint(shell->width() + kFrameReserve.width(), shell->height() + kFrameReserve.height()) / 2;
  shell->move(std::max(corner.x(), available.left()), std::max(corner.y(), available.top()));
  return told.str();
}

}  // namespace host
