// The land file: a round trip of the fixture's land, the strict reader's refusals
// (every truncation, inflated counts, trailing bytes, points off the globe), and
// the file the build generated from Natural Earth.
#include "land/land_file.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstring>

#include "land_test_support.h"
#include "support/fetched_data.h"
#include "tiling.h"
#include "topojson.h"

namespace {

land::LandData FixtureLand() {
  land::LandData data;
  std::string error;
  EXPECT_TRUE(land::ReadTopoJson(ReadWholeFile(COASTLINE_FIXTURE), &data, &error)) << error;
  return land::TileLand(data);
}

void PutU32At(std::string* bytes, size_t offset, uint32_t v) {
  std::memcpy(&(*bytes)[offset], &v, 4);
}

TEST(LandFile, RoundTripKeepsEveryPointToTheUnit) {
  land::LandData data = FixtureLand();
  data.lines.push_back({land::LineKind::kBorder, {{-180, -90}, {180, 90}, {-0.123456, 51.5}}});
  land::LandData back;
  std::string error;
  ASSERT_TRUE(land::DecodeLandFile(land::EncodeLandFile(data), &back, &error)) << error;
  ASSERT_EQ(back.polygons.size(), data.polygons.size());
  ASSERT_EQ(back.lines.size(), data.lines.size());
  for (size_t p = 0; p < data.polygons.size(); ++p) {
    ASSERT_EQ(back.polygons[p].rings.size(), data.polygons[p].rings.size());
    for (size_t r = 0; r < data.polygons[p].rings.size(); ++r) {
      const land::Ring& a = data.polygons[p].rings[r];
      const land::Ring& b = back.polygons[p].rings[r];
      ASSERT_EQ(a.size(), b.size());
      for (size_t i = 0; i < a.size(); ++i) {
        EXPECT_NEAR(a[i].lon, b[i].lon, 0.5e-5);
        EXPECT_NEAR(a[i].lat, b[i].lat, 0.5e-5);
      }
    }
  }
  for (size_t l = 0; l < data.lines.size(); ++l) {
    EXPECT_EQ(back.lines[l].kind, data.lines[l].kind);
    ASSERT_EQ(back.lines[l].points.size(), data.lines[l].points.size());
  }
  EXPECT_NEAR(back.lines.back().points[2].lon, -0.12346, 1e-12);
  EXPECT_DOUBLE_EQ(back.lines.back().points[0].lat, -90);
}

TEST(LandFile, EveryTruncationIsRefused) {
  std::string bytes = land::EncodeLandFile(FixtureLand());
  for (size_t size = 0; size < bytes.size(); ++size) {
    land::LandData out;
    std::string error;
    ASSERT_FALSE(land::DecodeLandFile(std::string_view(bytes).substr(0, size), &out, &error))
        << size;
    EXPECT_TRUE(out.polygons.empty());
  }
}

TEST(LandFile, RefusesDamagedFiles) {
  const std::string good = land::EncodeLandFile(FixtureLand());
  // Header offsets: units 8, polygons 12, rings 16, lines 20, points 24; tables at 28.
  struct Case {
    const char* what;
    void (*damage)(std::string*);
  } cases[] = {
      {"another magic", [](std::string* b) { (*b)[7] = '2'; }},
      {"units of zero", [](std::string* b) { PutU32At(b, 8, 0); }},
      {"a point count no file could hold", [](std::string* b) { PutU32At(b, 24, 0xFFFFFFFF); }},
      {"a polygon count no file could hold", [](std::string* b) { PutU32At(b, 12, 0x40000000); }},
      {"one point more than the rings name",
       [](std::string* b) { PutU32At(b, 24, 1 + *reinterpret_cast<const uint32_t*>(&(*b)[24])); }},
      {"a polygon without rings", [](std::string* b) { PutU32At(b, 28, 0); }},
      {"a byte after the last point", [](std::string* b) { b->push_back(0); }},
      {"a number longer than five bytes",
       [](std::string* b) { b->insert(b->size() - 1, std::string(6, char(0x80))); }},
  };
  for (const Case& c : cases) {
    std::string bytes = good;
    c.damage(&bytes);
    land::LandData out;
    std::string error;
    EXPECT_FALSE(land::DecodeLandFile(bytes, &out, &error)) << c.what;
    EXPECT_FALSE(error.empty()) << c.what;
  }

  // Counts that add up but name more points than the file holds are refused by the
  // header's bound, before any point's memory is reserved: the reader never gets as
  // far as the points themselves ("coordinates cut short").
  {
    std::string bytes = good;
    auto u32 = [&bytes](size_t at) {
      uint32_t v;
      std::memcpy(&v, &bytes[at], 4);
      return v;
    };
    size_t firstRing = 28 + size_t(u32(12)) * 4;  // after the polygons' ring counts
    PutU32At(&bytes, firstRing, u32(firstRing) + 1'000'000);
    PutU32At(&bytes, 24, u32(24) + 1'000'000);
    land::LandData out;
    std::string error;
    EXPECT_FALSE(land::DecodeLandFile(bytes, &out, &error));
    EXPECT_EQ(error, "counts larger than the file can hold");
  }

  // A line's point running off the globe (units of a degree: the second point's
  // longitude difference is the next-to-last byte), and a line of unknown kind.
  land::LandData off;
  off.lines.push_back({land::LineKind::kCoastline, {{179, 0}, {179, 0}}});
  std::string bytes = land::EncodeLandFile(off, 1);
  land::LandData out;
  std::string error;
  ASSERT_TRUE(land::DecodeLandFile(bytes, &out, &error)) << error;
  bytes[bytes.size() - 2] = char(4);  // +2 degrees: 181 E
  EXPECT_FALSE(land::DecodeLandFile(bytes, &out, &error)) << "off the globe";
  bytes = land::EncodeLandFile(off);
  bytes[28] = 2;
  EXPECT_FALSE(land::DecodeLandFile(bytes, &out, &error)) << "unknown kind";
}

TEST(LandFile, GeneratedNaturalEarthFileHasTheWorldsLand) {
  if (!MAP_LAND_GENERATED)
    TERVANE_SKIP_WITHOUT_FETCHED_DATA("world-atlas was not fetched: no land file generated");
  land::LandData data;
  std::string error;
  auto start = std::chrono::steady_clock::now();
  ASSERT_TRUE(land::LoadLandFile(MAP_LAND_FILE, &data, &error)) << error;
  double ms =
      std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "land file: %zu polygons, %zu lines, %zu points, loaded in %.1f ms (sanitizer build)\n",
      data.polygons.size(), data.lines.size(), land::PointCount(data), ms);
  struct Place {
    const char* name;
    double lon, lat;
    bool land;
  } places[] = {
      {"London", -0.12, 51.5, true},
      {"Munich", 11.58, 48.14, true},
      {"Reykjavik", -21.9, 64.13, true},
      {"Sydney", 151.2, -33.87, true},
      {"North Sea", 3.0, 56.0, false},
      {"mid-Atlantic", -40.0, 40.0, false},
      {"Caspian Sea", 50.5, 42.0, false},
      {"Pacific", -150.0, 0.0, false},
      // North of Iceland and across the Bering Strait, where rings cross the
      // antimeridian: a polygon taken as planar would cover these.
      {"Greenland Sea", -15.0, 68.0, false},
      {"Norwegian Sea", 2.0, 67.0, false},
      {"Chukotka", 175.0, 66.5, true},
      {"Bering Strait", -169.0, 65.8, false},
      {"Antarctica", 30.0, -85.0, true},
  };
  for (const Place& p : places) EXPECT_EQ(OnLand(data, p.lon, p.lat), p.land) << p.name;
  bool borders = false;
  for (const land::Line& l : data.lines) borders |= l.kind == land::LineKind::kBorder;
  EXPECT_TRUE(borders);
}

}  // namespace
