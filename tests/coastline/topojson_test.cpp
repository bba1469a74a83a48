// The TopoJSON reader: the fixture's arcs decoded (delta-encoded, quantised) into
// land polygons, coastlines and borders, plain-degree topologies, and refusals.
#include "topojson.h"

#include <gtest/gtest.h>

#include "land_test_support.h"

namespace {

using land::GeoPoint;
using land::LineKind;

// Sizes are compared with ASSERT first, so a length mismatch ends this helper before it indexes
// past the shorter vector; each coordinate must then match to within a few units in the last
// place, and every failure names the point's index.
void ExpectPoints(const std::vector<GeoPoint>& actual, const std::vector<GeoPoint>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    EXPECT_DOUBLE_EQ(actual[i].lon, expected[i].lon) << "point " << i;
    EXPECT_DOUBLE_EQ(actual[i].lat, expected[i].lat) << "point " << i;
  }
}

// The fixture is read through ReadWholeFile, so a missing fixture reaches the reader as an empty
// text and fails the first ASSERT with the reader's error.
TEST(TopoJson, FixtureDecodesArcsIntoLandCoastlinesAndBorders) {
  land::LandData data;
  std::string error;
  ASSERT_TRUE(land::ReadTopoJson(ReadWholeFile(COASTLINE_FIXTURE), &data, &error)) << error;

  // Land: the two countries' outline with the lake as a hole, and the island.
  ASSERT_EQ(data.polygons.size(), 2u);
  ASSERT_EQ(data.polygons[0].rings.size(), 2u);
  // The expected rings never repeat their first point at the end; this outline has six points and
  // the hole and the island three each.
  ExpectPoints(data.polygons[0].rings[0],
               {{0, 50}, {-10, 50}, {-10, 40}, {0, 40}, {10, 40}, {10, 50}});
  ExpectPoints(data.polygons[0].rings[1], {{4, 44}, {6, 44}, {6, 46}});
  ExpectPoints(data.polygons[1].rings[0], {{12, 41}, {14, 41}, {14, 42}});

  // Lines: the four arcs of the land are coastline; the arc the two countries
  // share is the one border, never taken as coastline too.
  int coast = 0, border = 0;
  // Every line that is not a border counts as coastline, so a line of any other kind would raise
  // the coast count instead of failing on its own.
  for (const land::Line& line : data.lines) {
    if (line.kind == LineKind::kBorder) {
      ++border;
      ExpectPoints(line.points, {{0, 40}, {0, 50}});
    } else {
      ++coast;
    }
  }
  EXPECT_EQ(coast, 4);
  EXPECT_EQ(border, 1);
}

// With no "transform", positions are read as absolute degrees rather than as deltas, and
// longitudes either side of the antimeridian (170.5 and -170) are kept as given.
TEST(TopoJson, WithoutTransformPositionsArePlainDegrees) {
  const char* text = R"({"type":"Topology","objects":{"land":{"type":"Polygon","arcs":[[-1]]}},
    "arcs":[[[170.5,60],[-170,60.25],[-170,70],[170.5,60]]]})";
  land::LandData data;
  std::string error;
  ASSERT_TRUE(land::ReadTopoJson(text, &data, &error)) << error;
  // The arc's four positions close on themselves; read backwards and without the repeated closing
  // point they give the three points below.
  ASSERT_EQ(data.polygons.size(), 1u);
  // Arc ~0 is arc 0 reversed.
  ExpectPoints(data.polygons[0].rings[0], {{170.5, 60}, {-170, 70}, {-170, 60.25}});
}

TEST(TopoJson, RefusesWhatIsNoLandTopology) {
  // The "objects" fragment of a Polygon on arc 0, spliced between "type" and "arcs" so that each
  // case below carries only its own fault.
  const std::string land = R"("objects":{"land":{"type":"Polygon","arcs":[[0]]}})";
  // A closed arc of four positions that the reader would accept, so the cases that need one valid
  // arc fail only on their own fault.
  const std::string square = R"([[0,0],[1,0],[1,1],[0,0]])";
  struct Case {
    const char* what;
    std::string text;
  } cases[] = {
      {"no JSON", "{\"type\":"},
      {"no topology", R"({"type":"FeatureCollection","objects":{},"arcs":[]})"},
      {"no land object", R"({"type":"Topology","objects":{"countries":{}},"arcs":[]})"},
      {"arc index past the end", "{\"type\":\"Topology\"," + land + ",\"arcs\":[]}"},
      {"reversed arc index past the end",
       R"({"type":"Topology","objects":{"land":{"type":"Polygon","arcs":[[-2]]}},"arcs":[)" +
           square + "]}"},
      {"index that is no integer",
       R"({"type":"Topology","objects":{"land":{"type":"Polygon","arcs":[[0.5]]}},"arcs":[)" +
           square + "]}"},
      {"position outside the globe",
       "{\"type\":\"Topology\"," + land + ",\"arcs\":[[[0,0],[1,0],[1,91],[0,0]]]}"},
      {"position that is no pair", "{\"type\":\"Topology\"," + land + ",\"arcs\":[[[0],[1,0]]]}"},
      {"ring of three positions",
       "{\"type\":\"Topology\"," + land + ",\"arcs\":[[[0,0],[1,0],[0,0]]]}"},
      {"quantised position with a fraction",
       "{\"type\":\"Topology\",\"transform\":{\"scale\":[1,1],\"translate\":[0,0]}," + land +
           ",\"arcs\":[[[0,0],[1.5,0],[0,1],[0,0]]]}"},
      {"quantised positions running off the grid",
       "{\"type\":\"Topology\",\"transform\":{\"scale\":[1e-9,1e-9],\"translate\":[0,0]}," + land +
           ",\"arcs\":[[[2147483647,0],[1,0],[0,1],[0,0]]]}"},
      {"scale of zero",
       "{\"type\":\"Topology\",\"transform\":{\"scale\":[0,1],\"translate\":[0,0]}," + land +
           ",\"arcs\":[" + square + "]}"},
      {"nesting too deep", std::string(40, '[') + std::string(40, ']')},
  };
  // Each case must fail, leave a message, and leave both outputs empty, so a refused text never
  // leaves partial land behind.
  for (const Case& c : cases) {
    land::LandData data;
    std::string error;
    EXPECT_FALSE(land::ReadTopoJson(c.text, &data, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
    EXPECT_TRUE(data.polygons.empty() && data.lines.empty()) << c.what;
  }
}

}  // namespace
