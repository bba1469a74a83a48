// The moving map as a widget: the map of map_renderer.h for a view that the wheel
// zooms (about the point under the mouse), a drag pans, and "follow the aircraft"
// keeps centred on the aircraft, north up. The background (land to navaids) is kept
// as an image a little larger than the widget and moved as the view moves; it is
// drawn again only when the zoom or the size changes or the view has moved past its
// margin. The legs, the aircraft and its track are drawn over it at each paint, and
// a paint happens only when the picture changes.
#pragma once

#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>

#include "map_renderer.h"

namespace map {

class MapWidget : public QWidget {
 public:
  explicit MapWidget(std::shared_ptr<MapRenderer> renderer, QWidget* parent = nullptr);

  // A new scene: repaints when what it shows differs from the picture on screen
  // (the aircraft a pixel or a degree further, another leg, another status), and
  // once a second while a track fades.
  void SetScene(const MapScene& scene);
  const MapScene& Scene() const { return scene_; }

  void SetView(const MapView& view);
  const MapView& View() const { return view_; }
  void SetFollow(bool follow);
  bool Follow() const { return follow_; }
  // Zooms by `factor` (above 1 zooms in) about a widget point.
  void ZoomAbout(double factor, QPointF point);

  // Called when a drag ends following, so that a check box can show it.
  std::function<void(bool)> followChanged;

  int Paints() const { return paints_; }
  int BackgroundRenders() const { return backgroundRenders_; }

  static constexpr double kMinNmPerPixel = 0.01;
  static constexpr double kMaxNmPerPixel = 8.0;

 protected:
  void paintEvent(QPaintEvent*) override;
  void wheelEvent(QWheelEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  // The projection of the widget's pixels: the background's, moved to the view.
  Projection ForegroundProjection() const;
  void RenderBackgroundIfNeeded();
  QString PictureKey() const;

  std::shared_ptr<MapRenderer> renderer_;
  MapScene scene_;
  MapView view_;
  bool follow_ = true;
  QImage background_;
  Projection backgroundProjection_;
  bool backgroundValid_ = false;
  QString shownKey_;
  qint64 shownAtMs_ = 0;
  bool dragging_ = false;
  QPointF dragFrom_;
  int paints_ = 0, backgroundRenders_ = 0;
};

}  // namespace map
