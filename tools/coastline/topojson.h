// TopoJSON topologies (the Natural Earth "countries" file of the npm package
// world-atlas) to land geometry: the land polygons of the object "land", the
// coastlines (every arc of those polygons) and the country borders (the arcs that
// two geometries of the object "countries" share).
//
// Arcs are decoded as the format says: with a "transform" their positions are
// quantised and delta-encoded (each position after the first is the difference to
// the one before; scale and translate give degrees), without one they are plain
// degrees. A ring is the concatenation of its arcs, an arc index ~i (negative)
// meaning arc i reversed, the shared point between two arcs taken once.
//
// A text that is not such a topology is refused as a whole with a message: no JSON,
// nesting deeper than kMaxTopoJsonDepth, no "land" object, an arc index out of
// range, a position that is no pair of numbers or lies outside the globe, a ring of
// fewer than four positions. Objects and geometry types the map does not draw
// (points, lines, other objects) are ignored.
#pragma once

#include <string>
#include <string_view>

#include "land/land_data.h"

namespace land {

constexpr size_t kMaxTopoJsonBytes = 64u << 20;  // the 1:10m file is about 4 MB
constexpr int kMaxTopoJsonDepth = 16;

// Fills `out` from `text`; false with `error` set when the text is refused.
bool ReadTopoJson(std::string_view text, LandData* out, std::string* error);

}  // namespace land
