// The panel window's map pane (map_pane.h).
#include "map_pane.h"

#include <QAction>
#include <QDockWidget>
#include <QMenuBar>
#include <algorithm>

#include "map_panel.h"
#include "panel_window.h"

namespace host {

QMainWindow* WrapWithMapPane(PanelWindow* panel, const std::string& simDir, bool showMap) {
  auto* shell = new QMainWindow;
  shell->setWindowTitle(panel->windowTitle());
  shell->setCentralWidget(panel);
  auto* dock = new QDockWidget("Map", shell);
  dock->setObjectName("map");
  auto* pane = new map::MapPanel(map::LoadMapRenderer(simDir));
  pane->setMinimumSize(420, 360);
  dock->setWidget(pane);
  shell->addDockWidget(Qt::RightDockWidgetArea, dock);
  QAction* toggle = dock->toggleViewAction();
  toggle->setText("Map pane");
  toggle->setShortcut(QKeySequence(Qt::Key_F2));
  shell->menuBar()->addMenu("View")->addAction(toggle);
  QObject::connect(dock, &QDockWidget::visibilityChanged, pane,
                   [pane](bool visible) { pane->SetRunning(visible); });
  dock->setVisible(showMap);
  pane->SetRunning(showMap);
  // Room for the map beside the panel and its controls.
  QSize hint = shell->sizeHint();
  if (showMap) {
    shell->resize(std::max(hint.width(), 1280), std::max(hint.height(), 760));
    shell->resizeDocks({dock}, {560}, Qt::Horizontal);
  }
  return shell;
}

}  // namespace host
