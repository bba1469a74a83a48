// A unit that flies by itself (simulated_unit.h). The navigation is plain spherical
// trigonometry on the unit's sphere: it need only look right on a map.
#include "simulated_unit.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <random>

#include "wire/unit_geometry.h"

namespace arealink {
namespace {

constexpr double kDegrees = 180.0 / M_PI;
// A step that would leave less than this distance to go ends the leg exactly on the waypoint
// instead of stopping just short of it.
constexpr double kArrivedNm = 0.5;

struct Airport {
  const char* ident;
  const char* name;
  double lat, lon;
};

// Enough airports for varied routes over Europe and the North Atlantic.
constexpr Airport kAirports[] = {
    {"EGLL", "LONDON HEATHROW", 51.4775, -0.4614},
    {"LFPG", "PARIS CDG", 49.0097, 2.5479},
    {"EDDF", "FRANKFURT", 50.0333, 8.5706},
    {"EHAM", "AMSTERDAM", 52.3086, 4.7639},
    {"LSZH", "ZURICH", 47.4647, 8.5492},
    {"LOWW", "VIENNA", 48.1103, 16.5697},
    {"LEMD", "MADRID", 40.4719, -3.5626},
    {"LIRF", "ROME FIUMICINO", 41.8003, 12.2389},
    {"EKCH", "COPENHAGEN", 55.6179, 12.6560},
    {"ESSA", "STOCKHOLM ARLANDA", 59.6519, 17.9186},
    {"ENGM", "OSLO", 60.1939, 11.1004},
    {"EFHK", "HELSINKI", 60.3172, 24.9633},
    {"EPWA", "WARSAW", 52.1657, 20.9671},
    {"LKPR", "PRAGUE", 50.1008, 14.2600},
    {"LHBP", "BUDAPEST", 47.4298, 19.2611},
    {"LGAV", "ATHENS", 37.9364, 23.9445},
    {"LPPT", "LISBON", 38.7813, -9.1359},
    {"EIDW", "DUBLIN", 53.4213, -6.2701},
    {"BIKF", "KEFLAVIK", 63.9850, -22.6056},
    {"EDDM", "MUNICH", 48.3538, 11.7861},
    {"LFLL", "LYON", 45.7256, 5.0811},
    {"LSGG", "GENEVA", 46.2381, 6.1090},
    {"EBBR", "BRUSSELS", 50.9014, 4.4844},
    {"LEBL", "BARCELONA", 41.2971, 2.0785},
    {"LIMC", "MILAN MALPENSA", 45.6306, 8.7231},
    {"EGPH", "EDINBURGH", 55.9500, -3.3725},
    {"KJFK", "NEW YORK JFK", 40.6398, -73.7789},
    {"CYUL", "MONTREAL", 45.4706, -73.7408},
    {"KBOS", "BOSTON", 42.3656, -71.0096},
    {"CYYZ", "TORONTO", 43.6777, -79.6248},
};
// There are 30 airports, more than the seven legs a unit can have at most, so the constructor's
// search for an airport not yet picked always ends.
constexpr int kAirportCount = int(sizeof kAirports / sizeof kAirports[0]);

// The point `nm` along the great circle from a point on a true course.
void Move(double* lat, double* lon, double course, double nm) {
  double p1 = *lat / kDegrees, l1 = *lon / kDegrees, c = course / kDegrees;
  // The distance as an angle in radians on the unit's sphere, as the spherical formulas below
  // expect.
  double d = nm / kUnitEarthRadiusNm;
  double p2 = std::asin(std::sin(p1) * std::cos(d) + std::cos(p1) * std::sin(d) * std::cos(c));
  double l2 = l1 + std::atan2(std::sin(c) * std::sin(d) * std::cos(p1),
                              std::cos(d) - std::sin(p1) * std::sin(p2));
  *lat = p2 * kDegrees;
  *lon = std::remainder(l2 * kDegrees, 360.0);
}

ProgramLeg LegOf(const Airport& airport) {
  ProgramLeg leg{};
  // The false/true argument to DegreesToCoord marks latitude and longitude, the same way at every
  // call in this file.
  std::strncpy(leg.ident, airport.ident, kIdentChars);
  std::strncpy(leg.name, airport.name, kNameChars);
  leg.latitude = DegreesToCoord(airport.lat, false);
  leg.longitude = DegreesToCoord(airport.lon, true);
  return leg;
}

}  // namespace

SimulatedUnit::SimulatedUnit(uint32_t index, uint64_t seed) {
  // The same seed and index always give the same route, speed and altitude; a different index
  // gives each station in a fleet its own.
  std::mt19937_64 random(seed * 1000003u + index);
  // Between 4 and 7 legs, which is why picked holds seven.
  legCount_ = 4 + int(random() % 4);
  int picked[7];
  for (int i = 0; i < legCount_; ++i) {
    int candidate;
    do {
      candidate = int(random() % kAirportCount);
    } while (std::find(picked, picked + i, candidate) != picked + i);
    picked[i] = candidate;
    pgr_.legs[i] = LegOf(kAirports[candidate]);
  }
  speedKt_ = 250 + double(random() % 230);
  com_.modelCode = 1;
  com_.legCount = legCount_;
  com_.headingCoupled = 1;
  com_.aircraftAltitude = 24000 + int32_t(random() % 14) * 1000;
  // Masking to 31 bits and setting the low bit keeps the checksum positive and non-zero.
  com_.programChecksum = int32_t((seed ^ index) & 0x7fffffff) | 1;
  // Somewhere along the first leg.
  const Airport& from = kAirports[picked[0]];
  lat_ = from.lat;
  lon_ = from.lon;
  // The first StartLeg gives the distance to leg 1, the move covers 0 to 89.9 % of it (400 nm with
  // a draw of 450 puts the unit 180 nm along), and the second StartLeg takes the course and
  // distance again from the new place.
  StartLeg(1);
  Move(&lat_, &lon_, headingTrue_, toGoNm_ * double(random() % 900) / 1000.0);
  StartLeg(1);
  Publish();
}

void SimulatedUnit::StartLeg(int leg) {
  active_ = leg;
  const ProgramLeg& to = pgr_.legs[leg];
  // The course and distance a unit would compute from here to the leg.
  GreatCircleLeg ahead = GreatCircleBetween(DegreesToCoord(lat_, false), DegreesToCoord(lon_, true),
                                            to.latitude, to.longitude);
  headingTrue_ = std::fmod(ahead.trueCourse, 360.0);
  toGoNm_ = ahead.km * kNmPerKm;
}

void SimulatedUnit::Advance(double seconds) {
  // Nautical miles flown in this call: 360 kt for 10 s is 1 nm; a call with 0 s only publishes.
  double step = speedKt_ * seconds / 3600.0;
  while (step > 0) {
    if (step < toGoNm_ - kArrivedNm) {
      Move(&lat_, &lon_, headingTrue_, step);
      // Recomputed after each move, because the true course along a great circle changes as it is
      // flown.
      StartLeg(active_);  // the course along a great circle changes as it is flown
      break;
    }
    // Arrived: on to the next leg, or back the way it came.
    step -= std::max(0.0, toGoNm_);
    const ProgramLeg& at = pgr_.legs[active_];
    lat_ = CoordToDegrees(at.latitude);
    lon_ = CoordToDegrees(at.longitude);
    if (active_ + 1 >= legCount_) {
      // After the reversal the waypoint just reached is legs[0], so StartLeg(1) heads back toward
      // the one before it; the new checksum tells a reader that the program changed.
      std::reverse(pgr_.legs, pgr_.legs + legCount_);
      com_.programChecksum =
          int32_t((uint32_t(com_.programChecksum) * 2654435761u) & 0x7fffffff) | 1;
      StartLeg(1);
    } else {
      StartLeg(active_ + 1);
    }
  }
  Publish();
}

void SimulatedUnit::Publish() {
  com_.aircraftLat = DegreesToCoord(lat_, false);
  com_.aircraftLon = DegreesToCoord(lon_, true);
  int course = int(headingTrue_) % 360;
  com_.desiredTrack = course;
  com_.commandedHeading = course;
  com_.aircraftHeading = course;
  com_.groundSpeed = int32_t(speedKt_);
  com_.distanceNm = toGoNm_;
  // Time to the leg at the current speed: 300 nm at 400 kt is 45 minutes, so 0 hours and 45
  // minutes.
  double minutes = toGoNm_ / speedKt_ * 60.0;
  com_.etaHours = int32_t(minutes / 60);
  com_.etaMinutes = int32_t(minutes) % 60;
  com_.activeLeg = active_;
}

}  // namespace arealink
