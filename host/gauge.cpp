/*
 * Answers test and trace questions about a loaded gauge's elements by their tree index, and turns
 * a needle's last value into the angle it points at. An index goes through Element, then StateOf
 * finds the host's per-element state. A missing element or state gives neutral answers: empty
 * text, not hidden, angle 0. NeedleAngleFor measures the angles from the needle's pivot toward
 * neighbouring scale points and interpolates between them.
 */
#include "gauge.h"

#include <cmath>

#include "angles.h"

namespace host {

static constexpr double kDegreesPerRadian = 57.29577951308232;

const ElementState* Gauge::StateOf(const GaugeElement* element) const {
  auto it = state.find(element);
  return it == state.end() ? nullptr : &it->second;
}

std::string Gauge::ShownText(size_t index) const {
  const ElementState* s = StateOf(Element(index));
  return s ? s->shownText : std::string();
}

bool Gauge::Hidden(size_t index) const {
  const GaugeElement* e = Element(index);
  return e && (e->flags & kElementHidden) != 0;
}

double Gauge::NeedleAngle(size_t index) const {
  const GaugeElement* e = Element(index);
  const ElementState* s = StateOf(e);
  if (!e || !s || e->kind != kNeedleElement) return 0.0;
  // The kind check above is what allows reading the element as a NeedleElement, whose base
  // supplies the pivot.
  return NeedleAngleFor(*reinterpret_cast<const NeedleElement*>(e), s->needleValue);
}

// Angle from the pivot toward a scale point, degrees counter-clockwise with y up.
static double AngleTo(const GaugeElement& e, const ScaleEntry& entry) {
  // Screen y grows downward, so dy is negated: a point straight above the pivot gives atan2(+dy,
  // 0), which is 90 degrees.
  return Wrap360(std::atan2(-(double(entry.y) - e.y), double(entry.x) - e.x) * kDegreesPerRadian);
}

double NeedleAngleFor(const NeedleElement& needle, double value) {
  const ScaleEntry* scale = needle.scale;
  int count = needle.scaleCount;
  if (!scale || count <= 0) return 0.0;
  // value == value fails only for NaN, so a NaN value, like a one-point scale, shows the first
  // point.
  if (count == 1 || !(value == value)) return AngleTo(needle.base, scale[0]);
  // Entries run in either direction of value; find the pair that brackets it and
  // interpolate the angle the short way round between their two points.
  bool rising = scale[count - 1].value >= scale[0].value;
  // before(a, b) means a comes no later than b in the scale's direction; on a falling scale it
  // compares with >=.
  auto before = [&](double a, double b) { return rising ? a <= b : a >= b; };
  if (before(value, scale[0].value)) return AngleTo(needle.base, scale[0]);
  if (before(scale[count - 1].value, value)) return AngleTo(needle.base, scale[count - 1]);
  for (int i = 0; i + 1 < count; ++i) {
    const ScaleEntry& a = scale[i];
    const ScaleEntry& b = scale[i + 1];
    if (!(before(a.value, value) && before(value, b.value))) continue;
    double span = b.value - a.value;
    // Two entries with the same value give span 0, so t is 0 and the first of them is used.
    double t = span == 0.0 ? 0.0 : (value - a.value) / span;
    double from = AngleTo(needle.base, a), to = AngleTo(needle.base, b);
    // remainder keeps the sweep within -180 to 180. For example, from 350 to 10 gives -340, which
    // becomes 20, so the needle crosses 0.
    double sweep = std::remainder(to - from, 360.0);
    return Wrap360(from + t * sweep);
  }
  // Reached only when no adjacent pair brackets the value, for example with entries out of order.
  return AngleTo(needle.base, scale[count - 1]);
}

}  // namespace host
