// A unit that flies by itself, for load tests and for a fleet view without a fleet:
// a program of four to seven airports picked from a small table, flown along great
// circles at an airliner's speed and altitude, sequencing its legs as a unit would,
// and flown back when it has arrived. It gives the two area records a real unit
// would publish (COM_AREA and PGR_AREA), so a simulated station is published by the
// very same code as a real one. The same index and seed give the same flight.
#pragma once

#include <cstdint>

#include "wire/shared_areas.h"

namespace arealink {

class SimulatedUnit {
 public:
  SimulatedUnit(uint32_t index, uint64_t seed);

  // Flies `seconds` further.
  void Advance(double seconds);

  const ComArea& Com() const { return com_; }
  const PgrArea& Pgr() const { return pgr_; }
  double Latitude() const { return lat_; }
  double Longitude() const { return lon_; }

 private:
  void StartLeg(int leg);
  void Publish();

  ComArea com_{};
  PgrArea pgr_{};
  int legCount_ = 0;
  int active_ = 0;
  double lat_ = 0, lon_ = 0;  // degrees
  double speedKt_ = 0;
  double headingTrue_ = 0;
  double toGoNm_ = 0;
};

}  // namespace arealink
