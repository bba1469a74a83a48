// TopoJSON to land geometry (topojson.h): a depth scan, the JSON parse, the arcs
// decoded into degrees, then the rings of the land polygons and the border arcs.
#include "topojson.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <map>
#include <nlohmann/json.hpp>
#include <set>

namespace land {
namespace {

using json = nlohmann::json;

// A little slack beyond the globe's edges for the rounding of quantised positions.
constexpr double kEdgeSlack = 1e-6;

// Nesting depth of the text, outside strings; the parse recurses once per level.
int NestingDepth(std::string_view text) {
  // `deepest` keeps the highest depth reached. Unbalanced text can drive `depth` below zero, but
  // only the maximum is returned, and the parse refuses such text anyway.
  int depth = 0, deepest = 0;
  bool inString = false, escaped = false;
  for (char c : text) {
    if (inString) {
      // The character after a backslash is passed over, so an escaped quote such as \" does not
      // end the string.
      if (escaped)
        escaped = false;
      else if (c == '\\')
        escaped = true;
      else if (c == '"')
        inString = false;
      continue;
    }
    if (c == '"') inString = true;
    // A bracket opens a level before the maximum is taken, so `{"a":[[1,2]]}` gives 3.
    if (c == '[' || c == '{') deepest = std::max(deepest, ++depth);
    if (c == ']' || c == '}') --depth;
  }
  return deepest;
}

// Starts as the identity mapping. `quantised` becomes true only when a valid "transform" was read,
// and it decides how DecodeArcs treats positions.
struct Transform {
  bool quantised = false;
  double scaleX = 1, scaleY = 1, translateX = 0, translateY = 0;
};

bool Fail(std::string* error, std::string why) {
  *error = std::move(why);
  return false;
}

bool ReadNumber(const json& value, double* out) {
  if (!value.is_number()) return false;
  *out = value.get<double>();
  return std::isfinite(*out);
}

bool ReadTransform(const json& topology, Transform* t, std::string* error) {
  auto it = topology.find("transform");
  // A topology without "transform" is not an error: `quantised` stays false and arc positions are
  // read as plain degrees.
  if (it == topology.end()) return true;
  const json& transform = *it;
  if (!transform.is_object()) return Fail(error, "\"transform\" is no object");
  auto scale = transform.find("scale");
  auto translate = transform.find("translate");
  if (scale == transform.end() || translate == transform.end() || !scale->is_array() ||
      !translate->is_array() || scale->size() != 2 || translate->size() != 2 ||
      !ReadNumber((*scale)[0], &t->scaleX) || !ReadNumber((*scale)[1], &t->scaleY) ||
      !ReadNumber((*translate)[0], &t->translateX) || !ReadNumber((*translate)[1], &t->translateY))
    return Fail(error, "\"transform\" needs \"scale\" and \"translate\", two numbers each");
  // A zero scale would map every position of an axis onto the translate value.
  if (t->scaleX == 0 || t->scaleY == 0) return Fail(error, "\"transform\" has a scale of 0");
  t->quantised = true;
  return true;
}

// Every arc in degrees. Quantised positions are whole numbers whose running sums
// stay within 32 bits; the sums are kept as integers so that no rounding builds up.
bool DecodeArcs(const json& arcs, const Transform& t, std::vector<std::vector<GeoPoint>>* out,
                std::string* error) {
  if (!arcs.is_array()) return Fail(error, "\"arcs\" is no array");
  out->reserve(arcs.size());
  for (size_t a = 0; a < arcs.size(); ++a) {
    const json& arc = arcs[a];
    std::string where = "arc " + std::to_string(a);
    if (!arc.is_array() || arc.size() < 2)
      return Fail(error, where + " has fewer than two positions");
    std::vector<GeoPoint> points;
    points.reserve(arc.size());
    // The running sums are 64-bit, so adding a delta of up to 2^31 cannot overflow before the
    // range check. For example, 2147483000 plus a delta of 1000 gives 2147484000, which is above
    // INT32_MAX and is refused.
    int64_t x = 0, y = 0;
    for (const json& position : arc) {
      double px, py;
      if (!position.is_array() || position.size() < 2 || !ReadNumber(position[0], &px) ||
          !ReadNumber(position[1], &py))
        return Fail(error, where + " has a position that is no pair of numbers");
      GeoPoint p;
      if (t.quantised) {
        // A fractional delta is refused, and the magnitude bound keeps the int64_t conversion
        // below well defined.
        if (px != std::floor(px) || py != std::floor(py) || std::fabs(px) > 2147483647.0 ||
            std::fabs(py) > 2147483647.0)
          return Fail(error, where + " has a quantised position that is no 32-bit whole number");
        x += int64_t(px);
        y += int64_t(py);
        if (x > INT32_MAX || x < INT32_MIN || y > INT32_MAX || y < INT32_MIN)
          return Fail(error, where + " runs beyond the quantisation grid");
        // The accumulated grid position, not the delta, is scaled. With scale 0.001, translate
        // -180 and x = 100000, the longitude is 100 - 180 = -80.
        p = {double(x) * t.scaleX + t.translateX, double(y) * t.scaleY + t.translateY};
      } else {
        p = {px, py};
      }
      // The test is negated so that a NaN fails it as well as an out-of-range value.
      if (!(std::fabs(p.lon) <= 180 + kEdgeSlack) || !(std::fabs(p.lat) <= 90 + kEdgeSlack))
        return Fail(error, where + " has a position outside the globe");
      // Clamping pulls positions inside the slack back onto the exact edge, so 180.0000005 becomes
      // 180.
      p.lon = std::clamp(p.lon, -180.0, 180.0);
      p.lat = std::clamp(p.lat, -90.0, 90.0);
      points.push_back(p);
    }
    out->push_back(std::move(points));
  }
  return true;
}

struct Topology {
  std::vector<std::vector<GeoPoint>> arcs;
};

// The arc an index names: i, or ~i reversed. False when out of range.
bool ArcOfIndex(const json& value, size_t arcCount, int64_t* arc, bool* reversed) {
  // Only JSON integers are taken, so an index written as 1.0 is refused.
  if (!value.is_number_integer()) return false;
  int64_t index = value.get<int64_t>();
  *reversed = index < 0;
  *arc = *reversed ? ~index : index;
  // After `~`, a negative index is 0 or above (-1 gives 0, -3 gives 2), so only the upper bound
  // can fail. With three arcs, -4 gives 3 and is refused.
  return *arc >= 0 && uint64_t(*arc) < arcCount;
}

bool ReadRing(const json& ring, const Topology& topo, Ring* out, std::set<int64_t>* arcsUsed,
              std::string* error) {
  if (!ring.is_array() || ring.empty()) return Fail(error, "a ring names no arcs");
  std::vector<GeoPoint> points;
  for (const json& index : ring) {
    int64_t arc;
    bool reversed;
    if (!ArcOfIndex(index, topo.arcs.size(), &arc, &reversed))
      return Fail(error, "a ring names an arc that does not exist");
    // The arc number is recorded whatever its direction, so an arc used forward and reversed is
    // counted once.
    arcsUsed->insert(arc);
    // For a reversed arc, index i reads from the end. The skipped i = 0 is then the arc's last
    // point, which is the one shared with the arc before once reversed.
    const std::vector<GeoPoint>& source = topo.arcs[size_t(arc)];
    size_t from = points.empty() ? 0 : 1;  // the point shared with the arc before
    for (size_t i = from; i < source.size(); ++i)
      points.push_back(reversed ? source[source.size() - 1 - i] : source[i]);
  }
  // A closed ring needs at least four positions including the repeated closing one, so three
  // distinct corners remain after the pop below.
  if (points.size() < 4) return Fail(error, "a ring has fewer than four positions");
  points.pop_back();  // the closing point repeats the first
  *out = std::move(points);
  return true;
}

bool ReadPolygon(const json& rings, const Topology& topo, std::vector<Polygon>* out,
                 std::set<int64_t>* arcsUsed, std::string* error) {
  if (!rings.is_array()) return Fail(error, "a polygon's \"arcs\" is no array");
  Polygon polygon;
  for (const json& ring : rings) {
    Ring points;
    if (!ReadRing(ring, topo, &points, arcsUsed, error)) return false;
    polygon.rings.push_back(std::move(points));
  }
  // A polygon given as an empty array of rings adds nothing and is not an error.
  if (!polygon.rings.empty()) out->push_back(std::move(polygon));
  return true;
}

// The polygons of a geometry or geometry collection; `arcsUsed` collects the arcs
// its rings name. Other geometry types add nothing.
bool ReadGeometry(const json& geometry, const Topology& topo, int depth, std::vector<Polygon>* out,
                  std::set<int64_t>* arcsUsed, std::string* error) {
  if (!geometry.is_object()) return Fail(error, "a geometry is no object");
  auto type = geometry.find("type");
  if (type == geometry.end() || !type->is_string())
    return Fail(error, "a geometry has no \"type\"");
  const std::string& kind = type->get_ref<const std::string&>();
  if (kind == "GeometryCollection") {
    auto members = geometry.find("geometries");
    if (members == geometry.end() || !members->is_array())
      return Fail(error, "a GeometryCollection has no \"geometries\" array");
    // `depth` counts collection levels from 0 at the object, so collections nested to depth 4 are
    // read and a fifth inner level is refused.
    if (depth > 4) return Fail(error, "geometry collections nested too deep");
    for (const json& member : *members)
      if (!ReadGeometry(member, topo, depth + 1, out, arcsUsed, error)) return false;
    return true;
  }
  // Other types return without touching `arcsUsed`, so the arcs of lines and points never become
  // coastline or border.
  if (kind != "Polygon" && kind != "MultiPolygon") return true;
  auto arcs = geometry.find("arcs");
  if (arcs == geometry.end() || !arcs->is_array())
    return Fail(error, "a " + kind + " has no \"arcs\" array");
  // A Polygon's "arcs" is its list of rings; a MultiPolygon's is a list of such lists, one per
  // polygon.
  if (kind == "Polygon") return ReadPolygon(*arcs, topo, out, arcsUsed, error);
  for (const json& polygon : *arcs)
    if (!ReadPolygon(polygon, topo, out, arcsUsed, error)) return false;
  return true;
}

// Borders: arcs named by two or more of the countries' geometries. Each member of
// the collection is one country.
bool FindBorderArcs(const json& countries, const Topology& topo, std::set<int64_t>* borders,
                    std::string* error) {
  std::map<int64_t, int> owners;
  std::vector<const json*> members;
  auto list = countries.find("geometries");
  // Each member of a collection is one owner. Any other value is a single owner, and an arc with
  // one owner can never reach a count of two.
  if (countries.is_object() && list != countries.end() && list->is_array()) {
    for (const json& member : *list) members.push_back(&member);
  } else {
    members.push_back(&countries);
  }
  for (const json* member : members) {
    std::vector<Polygon> ignored;
    // The set is per member, so an arc named twice by one country still counts once for it.
    std::set<int64_t> used;
    if (!ReadGeometry(*member, topo, 0, &ignored, &used, error)) return false;
    for (int64_t arc : used) ++owners[arc];
  }
  for (const auto& [arc, count] : owners)
    if (count >= 2) borders->insert(arc);
  return true;
}

}  // namespace

bool ReadTopoJson(std::string_view text, LandData* out, std::string* error) {
  *out = {};
  // The size is checked before the depth scan, so an oversized text is refused without being
  // scanned.
  if (text.size() > kMaxTopoJsonBytes) return Fail(error, "larger than the largest topology taken");
  // The parse recurses once per level, so the depth is checked before anything is built.
  if (NestingDepth(text) > kMaxTopoJsonDepth)
    return Fail(error, "nested deeper than " + std::to_string(kMaxTopoJsonDepth) + " levels");
  // With exceptions disabled, malformed text yields a discarded value instead of a throw.
  json topology = json::parse(text.begin(), text.end(), nullptr, false);
  if (topology.is_discarded()) return Fail(error, "not JSON");
  auto type = topology.is_object() ? topology.find("type") : topology.end();
  if (!topology.is_object() || type == topology.end() || *type != "Topology")
    return Fail(error, "not a TopoJSON topology (\"type\": \"Topology\")");
  Transform transform;
  if (!ReadTransform(topology, &transform, error)) return false;
  auto arcs = topology.find("arcs");
  auto objects = topology.find("objects");
  if (arcs == topology.end()) return Fail(error, "no \"arcs\"");
  if (objects == topology.end() || !objects->is_object()) return Fail(error, "no \"objects\"");
  Topology topo;
  // The arcs are decoded before any geometry, because rings copy their points from `topo.arcs` by
  // index.
  if (!DecodeArcs(*arcs, transform, &topo.arcs, error)) return false;

  auto landObject = objects->find("land");
  if (landObject == objects->end()) return Fail(error, "no \"land\" object");
  std::set<int64_t> coastArcs;
  if (!ReadGeometry(*landObject, topo, 0, &out->polygons, &coastArcs, error)) return false;

  std::set<int64_t> borderArcs;
  auto countries = objects->find("countries");
  if (countries != objects->end() && !FindBorderArcs(*countries, topo, &borderArcs, error))
    return false;

  // `coastArcs` is an ordered set, so each coast arc is emitted once, in arc-number order, even
  // when several polygons share it.
  for (int64_t arc : coastArcs)
    out->lines.push_back({LineKind::kCoastline, topo.arcs[size_t(arc)]});
  for (int64_t arc : borderArcs)
    if (!coastArcs.count(arc)) out->lines.push_back({LineKind::kBorder, topo.arcs[size_t(arc)]});
  return true;
}

}  // namespace land
