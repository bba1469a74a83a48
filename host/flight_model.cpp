/*
 * Moves the simulated aircraft and keeps the shared simulator variables in step with it. Wind and
 * true heading are held in the model and written into SimState whenever they are set, while true
 * airspeed lives only in the Mach variable, converted through the temperature-dependent speed of
 * sound in both directions. Step first turns the heading under heading hold and rewrites the
 * magnetic heading. It then adds the airspeed and wind vectors into a ground vector and moves the
 * position along a great circle by ground speed times elapsed time.
 */
#include "flight_model.h"

#include <algorithm>
#include <cmath>

#include "angles.h"

namespace host {

static constexpr double kPi = 3.14159265358979323846;
static constexpr double kRad = kPi / 180.0;
static constexpr double kMachScale = 20480.0;  // the Mach variable's unit is 1/20480

// Speed of sound in knots at a temperature in degrees Celsius, the way the gauges
// derive true airspeed from Mach.
static double SoundSpeedKnots(double celsius) {
  return (327.74411 + 0.6031 * celsius) * kKnotsPerMetrePerSecond;
}

double MachWordForTrueAirspeed(double knots, double celsius) {
  double sound = SoundSpeedKnots(celsius);
  // A non-positive speed of sound, below about -543 °C, yields 0 instead of a division by zero or
  // a negative word.
  return sound > 0 ? knots / sound * kMachScale : 0.0;
}

void FlightModel::SetWind(const Wind& wind) {
  wind_ = wind;
  double ms = wind.speedKnots / kKnotsPerMetrePerSecond;
  // Example: wind from 270 gives to = 90°, so all the speed goes into the east component and the
  // air moves east.
  double to = (wind.fromTrue + 180.0) * kRad;  // the air moves toward from + 180
  sim_.Set(kTokenWindSpeed, ms);
  sim_.Set(kTokenWindEast, ms * std::sin(to));
  sim_.Set(kTokenWindNorth, ms * std::cos(to));
}

void FlightModel::SetTrueHeading(double degrees) {
  trueHeading_ = Wrap360(degrees);
  // Example: true 10 with variation 15 gives magnetic 355.
  sim_.Set(kTokenHeading, Wrap360(trueHeading_ - sim_.Get(kTokenMagneticVariation)));
}

void FlightModel::SetTrueAirspeed(double knots) {
  sim_.Set(kTokenMach, MachWordForTrueAirspeed(knots, sim_.Get(kTokenOutsideAirTemperature)));
}

double FlightModel::TrueAirspeed() const {
  // The flag forces zero whatever the Mach variable holds.
  if (sim_.Get(kTokenAirspeedZero) != 0.0) return 0.0;
  return std::max(0.0, sim_.Get(kTokenMach) / kMachScale *
                           SoundSpeedKnots(sim_.Get(kTokenOutsideAirTemperature)));
}

void FlightModel::GroundVector(double* east, double* north) const {
  double tas = TrueAirspeed();
  double to = (wind_.fromTrue + 180.0) * kRad;
  *east = tas * std::sin(trueHeading_ * kRad) + wind_.speedKnots * std::sin(to);
  *north = tas * std::cos(trueHeading_ * kRad) + wind_.speedKnots * std::cos(to);
}

double FlightModel::GroundTrack() const {
  double e, n;
  GroundVector(&e, &n);
  // atan2(east, north) measures clockwise from north: east 1, north 0 gives 90.
  return Wrap360(std::atan2(e, n) / kRad);
}

double FlightModel::GroundSpeed() const {
  double e, n;
  GroundVector(&e, &n);
  return std::hypot(e, n);
}

void FlightModel::Step(double seconds) {
  if (sim_.Paused() || seconds <= 0) return;
  // Autopilot: with heading hold on, turn toward the bug (a magnetic heading) the
  // short way at standard rate, never overshooting it.
  if (sim_.Get(kTokenAutopilotEngaged) != 0.0 && sim_.Get(kTokenHeadingHold) != 0.0) {
    double variation = sim_.Get(kTokenMagneticVariation);
    double magnetic = Wrap360(trueHeading_ - variation);
    // remainder brings the error into -180..180, the short way: bug 10, magnetic 350 gives +20, a
    // right turn.
    double error = std::remainder(Wrap360(sim_.Get(kTokenHeadingBug)) - magnetic, 360.0);
    // At 3°/s over a 0.5 s step the turn is at most 1.5°, and a smaller error is taken whole, so
    // there is no overshoot.
    double limit = kStandardRateDegPerSec * seconds;
    double turn = std::clamp(error, -limit, limit);
    trueHeading_ = Wrap360(trueHeading_ + turn);
  }
  // This is rewritten on every step, even without the autopilot, so that a change of variation
  // reaches the magnetic heading.
  sim_.Set(kTokenHeading, Wrap360(trueHeading_ - sim_.Get(kTokenMagneticVariation)));
  double speed = GroundSpeed();
  if (speed > 0) {
    double lat, lon;
    // This uses the heading just turned. Knots times hours gives nautical miles: 120 kt for 30 s
    // gives 1 nm.
    GreatCircleStep(sim_.Latitude(), sim_.Longitude(), GroundTrack(), speed * seconds / 3600.0,
                    &lat, &lon);
    sim_.SetLatitude(lat);
    sim_.SetLongitude(lon);
  }
}

void GreatCircleStep(double lat, double lon, double bearing, double distanceNm, double* outLat,
                     double* outLon) {
  double delta = distanceNm / kEarthRadiusNm;
  double phi1 = lat * kRad, lambda1 = lon * kRad, theta = bearing * kRad;
  double sinPhi2 =
      std::sin(phi1) * std::cos(delta) + std::cos(phi1) * std::sin(delta) * std::cos(theta);
  // The clamp keeps rounding past ±1 from making asin return NaN.
  double phi2 = std::asin(std::clamp(sinPhi2, -1.0, 1.0));
  // The result longitude is folded into -180..180 by remainder.
  double lambda2 = lambda1 + std::atan2(std::sin(theta) * std::sin(delta) * std::cos(phi1),
                                        std::cos(delta) - std::sin(phi1) * sinPhi2);
  *outLat = phi2 / kRad;
  *outLon = std::remainder(lambda2 / kRad, 360.0);
}

double GreatCircleDistanceNm(double lat1, double lon1, double lat2, double lon2) {
  double p1 = lat1 * kRad, p2 = lat2 * kRad, dl = (lon2 - lon1) * kRad;
  double a = std::pow(std::sin((p2 - p1) / 2), 2) +
             std::cos(p1) * std::cos(p2) * std::pow(std::sin(dl / 2), 2);
  // The min guards asin against sqrt(a) rounding just above 1 for antipodal points.
  return 2 * kEarthRadiusNm * std::asin(std::min(1.0, std::sqrt(a)));
}

}  // namespace host
