// The moving map with its controls, as tervane-map's window and the panel
// window's map pane show it: a row with "Follow the aircraft", zoom buttons and the
// unit's status, the map below, and a timer that reads the shared areas 18 times a
// second (area_source.h) and hands the scene to the map.
#pragma once

#include <QWidget>
#include <memory>

#include "area_source.h"
#include "map_widget.h"

class QCheckBox;
class QLabel;
class QTimer;

namespace map {

// The renderer with the land file and the database files of a simulator directory
// (TERVANE/FS98dtb). Missing files leave their layers empty and are said in
// `notes` (optional).
std::shared_ptr<MapRenderer> LoadMapRenderer(const std::string& simDir,
                                             std::string* notes = nullptr);

class MapPanel : public QWidget {
 public:
  MapPanel(std::shared_ptr<MapRenderer> renderer, QWidget* parent = nullptr);
  MapWidget* Map() { return map_; }
  // One poll of the areas (the timer's tick).
  void Tick();
  // Starts or stops the timer (a hidden pane reads nothing).
  void SetRunning(bool running);

  static constexpr int kUpdatesPerSecond = 18;

 private:
  AreaSource source_;
  MapWidget* map_;
  QCheckBox* follow_;
  QLabel* status_;
  QTimer* timer_;
  QString statusText_;
};

}  // namespace map
