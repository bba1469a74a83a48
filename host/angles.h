// Angles in degrees brought into 0 to below 360, as headings, tracks, variation
// and needle angles are kept.
#pragma once

#include <cmath>

namespace host {

inline double Wrap360(double degrees) {
  double d = std::fmod(degrees, 360.0);
  if (d < 0) d += 360.0;
  return d >= 360.0 ? 0.0 : d;  // a tiny negative angle plus 360 rounds to 360
}

}  // namespace host
