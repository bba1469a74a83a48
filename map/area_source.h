// The moving map's view of a running unit: it reads only the two shared areas,
// as IpcProbe does (read-only, each opened only when it exists with at least its
// record's size and belongs to this user, read through the calls that never fault),
// and turns them into a MapScene. Everything in the areas is another process's
// word: the leg count and the active leg are bounded before use, coordinates are
// checked before a waypoint or the aircraft is placed.
//
// While no unit publishes, the scene says kNoUnit and each poll tries to open the
// areas again; a damaged (shrunk) area is closed and opened again later. The
// program table is read again when the unit's program checksum, leg count or
// online state changes, and once a second.
#pragma once

#include <memory>

#include "map_scene.h"

namespace map {

class AreaSource {
 public:
  AreaSource();
  ~AreaSource();
  AreaSource(const AreaSource&) = delete;
  AreaSource& operator=(const AreaSource&) = delete;

  // Reads the areas at time `nowSeconds` (any monotonic clock) and returns the scene.
  const MapScene& Poll(double nowSeconds);
  const MapScene& Scene() const;
  // Lets both areas go (the next poll opens them again).
  void Close();

 private:
  struct State;
  std::unique_ptr<State> state_;
};

}  // namespace map
