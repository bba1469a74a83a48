// The moving map widget (map_widget.h).
#include "map_widget.h"

#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <cmath>

namespace map {
namespace {

// The background image is the widget's size plus this much on every side, so a 400x300 widget gets
// a 656x556 image, and a pan of up to 128 pixels on either axis reuses it without drawing it
// again.
constexpr int kBackgroundMargin = 128;  // pixels of background beyond each edge
// One wheel notch divides nmPerPixel by 1.25, so 2.0 becomes 1.6 when zooming in and 2.5 when
// zooming out.
constexpr double kWheelStep = 1.25;     // zoom per wheel notch

}  // namespace

MapWidget::MapWidget(std::shared_ptr<MapRenderer> renderer, QWidget* parent)
    : QWidget(parent), renderer_(std::move(renderer)) {
  setMinimumSize(240, 180);
  setAttribute(Qt::WA_OpaquePaintEvent);
  setFocusPolicy(Qt::StrongFocus);
  setToolTip("Wheel: zoom. Drag: pan (ends following the aircraft).");
}

void MapWidget::SetView(const MapView& view) {
  view_ = view;
  // The same bounds as ZoomAbout uses, so a view set from outside cannot leave the range the wheel
  // keeps.
  view_.nmPerPixel = std::clamp(view_.nmPerPixel, kMinNmPerPixel, kMaxNmPerPixel);
  update();
}

void MapWidget::SetFollow(bool follow) {
  if (follow == follow_) return;
  follow_ = follow;
  // Turning following on recentres at once; turning it off leaves the centre where it is. The
  // callback runs on every real change made through here, not only on drags.
  if (follow_ && scene_.hasAircraft) view_.centre = scene_.aircraft;
  if (followChanged) followChanged(follow_);
  update();
}

QString MapWidget::PictureKey() const {
  // Everything the picture depends on, rounded to what a pixel or a degree can show, so a new
  // scene that would paint the same picture leaves the key unchanged. The trail is not in it;
  // SetScene handles its fading.
  QString key = QString("%1/%2/%3/%4/%5/%6/%7")
                    .arg(int(scene_.status))
                    .arg(scene_.reloading)
                    .arg(scene_.activeLeg)
                    .arg(scene_.programChecksum)
                    .arg(scene_.waypoints.size())
                    .arg(scene_.hasAircraft)
                    .arg(std::lround(scene_.headingDegrees));
  // backgroundProjection_ means nothing before the first background render, so the positions join
  // the key only after it.
  if (backgroundValid_) {
    // Where the view stands on the background: a pan or a followed aircraft.
    QPointF at = ToQt(backgroundProjection_.ToPixel(view_.centre));
    key += QString("/%1,%2@%3")
               .arg(std::lround(at.x()))
               .arg(std::lround(at.y()))
               .arg(view_.nmPerPixel);
  }
  if (scene_.hasAircraft && backgroundValid_) {
    QPointF p = ToQt(ForegroundProjection().ToPixel(scene_.aircraft));
    key += QString("/%1,%2").arg(std::lround(p.x())).arg(std::lround(p.y()));
  }
  return key;
}

void MapWidget::SetScene(const MapScene& scene) {
  scene_ = scene;
  if (follow_ && scene_.hasAircraft) view_.centre = scene_.aircraft;
  qint64 now = QDateTime::currentMSecsSinceEpoch();
  // The trail fades with age, so while it has two or more points a repaint is forced when a second
  // has passed since the last paint, even if the key is the same.
  bool fading = scene_.trail.size() > 1 && now - shownAtMs_ >= 1000;
  if (PictureKey() != shownKey_ || fading) update();
}

Projection MapWidget::ForegroundProjection() const {
  // The view's centre lies `shift` pixels from the background's origin; moving the origin to the
  // widget's centre minus `shift` puts that centre at the widget's centre with the same anchor and
  // zoom.
  QPointF shift =
      ToQt(backgroundProjection_.ToPixel(view_.centre)) - ToQt(backgroundProjection_.Origin());
  return Projection(backgroundProjection_.Anchor(), backgroundProjection_.NmPerPixel(),
                    FromQt(QPointF(width() / 2.0, height() / 2.0) - shift));
}

void MapWidget::RenderBackgroundIfNeeded() {
  QSize wanted(width() + 2 * kBackgroundMargin, height() + 2 * kBackgroundMargin);
  bool redo = !backgroundValid_ || background_.size() != wanted ||
              backgroundProjection_.NmPerPixel() != view_.nmPerPixel;
  if (!redo) {
    QPointF shift =
        ToQt(backgroundProjection_.ToPixel(view_.centre)) - ToQt(backgroundProjection_.Origin());
    // Past the margin an edge of the widget would show beyond the image, so the background is
    // drawn again.
    redo = std::fabs(shift.x()) > kBackgroundMargin || std::fabs(shift.y()) > kBackgroundMargin;
  }
  if (!redo) return;
  // The image is reallocated only when the size changes; otherwise the old one is painted over.
  if (background_.size() != wanted) background_ = QImage(wanted, QImage::Format_RGB32);
  // Centred on the current view, so the shift begins at zero and the full margin is free in every
  // direction.
  backgroundProjection_ = Projection(view_.centre, view_.nmPerPixel,
                                     ScreenPoint{wanted.width() / 2.0, wanted.height() / 2.0});
  QPainter painter(&background_);
  renderer_->DrawBackground(painter, backgroundProjection_, QRectF(QPointF(0, 0), wanted));
  backgroundValid_ = true;
  ++backgroundRenders_;
}

void MapWidget::paintEvent(QPaintEvent*) {
  RenderBackgroundIfNeeded();
  Projection projection = ForegroundProjection();
  QPointF shift = QPointF(width() / 2.0, height() / 2.0) - ToQt(projection.Origin());
  QPainter painter(this);
  // Puts the view centre's image pixel at the widget's centre: a 400x300 widget with shift (10,-5)
  // draws the 656x556 image at (-138,-123), so image pixel (338,273) lands at (200,150).
  painter.drawImage(QPointF(-kBackgroundMargin, -kBackgroundMargin) - shift, background_);
  renderer_->DrawForeground(painter, projection, QRectF(rect()), scene_);
  // Recorded after painting, so SetScene compares each new scene against what is actually on
  // screen.
  shownKey_ = PictureKey();
  shownAtMs_ = QDateTime::currentMSecsSinceEpoch();
  ++paints_;
}

void MapWidget::ZoomAbout(double factor, QPointF point) {
  double before = view_.nmPerPixel;
  double after = std::clamp(before / factor, kMinNmPerPixel, kMaxNmPerPixel);
  if (after == before) return;
  // While following, the centre stays on the aircraft and only the zoom changes.
  if (!follow_) {
    // The point under the mouse stays under it: the centre moves toward it by the
    // part of its distance that the zoom takes away.
    // On the projection, which is not flat, a few corrections finish the job.
    QPointF centre(width() / 2.0, height() / 2.0);
    LatLon under = ProjectionFor(view_, size()).ToLatLon(FromQt(point));
    // A point 100 pixels right of centre, zooming in by 1.25: after/before is 0.8, the centre
    // moves 20 pixels toward it, and the remaining 80 pixels grow back to 100.
    QPointF towards = centre + (point - centre) * (1.0 - after / before);
    view_.centre = ProjectionFor(view_, size()).ToLatLon(FromQt(towards));
    view_.nmPerPixel = after;
    // Each pass projects the position that was under the mouse with the new view and moves the
    // centre by its pixel error.
    for (int i = 0; i < 4; ++i) {
      Projection now = ProjectionFor(view_, size());
      view_.centre = now.ToLatLon(FromQt(centre + (ToQt(now.ToPixel(under)) - point)));
    }
  }
  view_.nmPerPixel = after;
  update();
}

void MapWidget::wheelEvent(QWheelEvent* event) {
  // 120 angle units are one notch; high-resolution wheels give fractions, and a negative count
  // zooms out.
  double notches = event->angleDelta().y() / 120.0;
  if (notches != 0) ZoomAbout(std::pow(kWheelStep, notches), event->position());
  event->accept();
}

void MapWidget::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = true;
  dragFrom_ = event->position();
  setCursor(Qt::ClosedHandCursor);
}

void MapWidget::mouseMoveEvent(QMouseEvent* event) {
  if (!dragging_) return;
  QPointF delta = event->position() - dragFrom_;
  // A click without movement does not end following.
  if (delta.manhattanLength() < 1) return;
  SetFollow(false);
  QPointF centre(width() / 2.0, height() / 2.0);
  // The centre moves against the drag, so the map follows the hand; dragFrom_ is updated so that
  // each move applies only its own step.
  view_.centre = ProjectionFor(view_, size()).ToLatLon(FromQt(centre - delta));
  dragFrom_ = event->position();
  update();
}

void MapWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  dragging_ = false;
  unsetCursor();
}

}  // namespace map
