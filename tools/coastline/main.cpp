// tervane-coastline: converts a TopoJSON topology of land and countries (the
// Natural Earth files of the npm package world-atlas) into the moving map's land
// file.
//   tervane-coastline TOPOJSON OUT_FILE
// A refused input writes nothing. Prints what was written and the time taken.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

#include "land/land_file.h"
#include "tiling.h"
#include "topojson.h"

// Reads the whole TOPOJSON file as bytes, parses it with ReadTopoJson into LandData, cuts it with
// TileLand and encodes the result with EncodeLandFile. The bytes go to OUT_FILE plus ".part" and
// are renamed onto OUT_FILE only after the write and flush succeed, so a failed write leaves
// OUT_FILE untouched. Every failure prints the program's name and the file to stderr and returns
// 1. The summary sets the polygon count before tiling against the pieces after it, counts
// coastline runs by their kind and reports every other line as a border run. The time is measured
// from before the input is opened.
int main(int argc, char** argv) {
  CLI::App app{
      "Converts a TopoJSON topology (objects \"land\" and \"countries\") into the map's land file"};
  std::string input, output;
  app.add_option("TOPOJSON", input, "the topology, e.g. world-atlas countries-50m.json")
      ->required();
  app.add_option("OUT_FILE", output, "the land file to write")->required();
  CLI11_PARSE(app, argc, argv);

  auto start = std::chrono::steady_clock::now();
  std::ifstream file(input, std::ios::binary);
  if (!file) {
    std::fprintf(stderr, "tervane-coastline: %s: cannot be opened\n", input.c_str());
    return 1;
  }
  std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
  land::LandData data;
  std::string error;
  if (!land::ReadTopoJson(text, &data, &error)) {
    std::fprintf(stderr, "tervane-coastline: %s: %s\n", input.c_str(), error.c_str());
    return 1;
  }
  land::LandData tiled = land::TileLand(data);
  std::string bytes = land::EncodeLandFile(tiled);
  std::string temporary = output + ".part";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    if (!out || !out.write(bytes.data(), std::streamsize(bytes.size())) || !out.flush()) {
      std::fprintf(stderr, "tervane-coastline: %s: cannot be written\n", temporary.c_str());
      return 1;
    }
  }
  if (std::rename(temporary.c_str(), output.c_str()) != 0) {
    std::fprintf(stderr, "tervane-coastline: cannot rename %s to %s\n", temporary.c_str(),
                 output.c_str());
    return 1;
  }
  size_t coast = 0;
  for (const land::Line& l : tiled.lines) coast += l.kind == land::LineKind::kCoastline;
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf(
      "%s: %zu land polygons (%zu pieces), %zu coastline and %zu border runs, %zu points, "
      "%zu bytes, in %.2f s\n",
      output.c_str(), data.polygons.size(), tiled.polygons.size(), coast,
      tiled.lines.size() - coast, land::PointCount(tiled), bytes.size(), seconds);
  return 0;
}
