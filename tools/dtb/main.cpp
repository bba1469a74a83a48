// tervane-dtb: builds the navigation database files of the data manager.
//   tervane-dtb airports AIRPORTS_JSON OUT_DIR   A_<key>.dtb for the six region keys
//   tervane-dtb navaids NAV_DAT OUT_DIR          N_<key>.dtb for the six region keys
//   tervane-dtb fixes FIX_DAT OUT_DIR [--key K]  N_<K>.dtb, every fix in one custom set
// Reads the whole input first; a refused input writes no file. Prints one line per
// file written, the records skipped by reason and the first skipped records.
#include <CLI/CLI.hpp>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "airports_json.h"
#include "dtb_records.h"
#include "fix_dat.h"
#include "nav_dat.h"

namespace {

using ConvertFunction = bool (*)(std::string_view, const std::string&, dtb::Conversion*,
                                 std::string*);

// `customKey` empty: the six region files; else one file N_<customKey>.dtb of lines[0].
int Run(const std::string& input, const std::string& outDir, char prefix, size_t maxBytes,
        ConvertFunction convert, const std::string& customKey = "") {
  auto start = std::chrono::steady_clock::now();
  std::string error;
  std::optional<std::string> text = dtb::ReadInputFile(input, maxBytes, &error);
  dtb::Conversion conversion;
  if (!text || !convert(*text, input, &conversion, &error)) {
    std::fprintf(stderr, "tervane-dtb: %s\n", error.c_str());
    return 1;
  }
  std::error_code ec;
  std::filesystem::create_directories(outDir, ec);
  if (ec) {
    std::fprintf(stderr, "tervane-dtb: cannot create %s: %s\n", outDir.c_str(),
                 ec.message().c_str());
    return 1;
  }
  int files = customKey.empty() ? dtb::kRegionCount : 1;
  for (int r = 0; r < files; ++r) {
    auto region = static_cast<dtb::Region>(r);
    std::string key = customKey.empty() ? dtb::RegionKey(region) : customKey;
    std::string name = std::string(1, prefix) + "_" + key + ".dtb";
    std::string failure =
        dtb::WriteDtbFile(std::filesystem::path(outDir) / name, conversion.lines[r]);
    if (!failure.empty()) {
      std::fprintf(stderr, "tervane-dtb: %s\n", failure.c_str());
      return 1;
    }
    std::printf("%-14s %6zu records\n", name.c_str(), conversion.lines[r].size());
  }
  double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  std::printf("written %d, skipped %d, not taken %d, in %.2f s\n", conversion.Written(),
              conversion.Skipped(), conversion.ignored, seconds);
  for (const auto& [reason, count] : conversion.skipped)
    std::printf("  skipped %d: %s\n", count, reason.c_str());
  for (const std::string& note : conversion.notes) std::printf("  %s\n", note.c_str());
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"Builds the navigation database files A_<key>.dtb and N_<key>.dtb"};
  app.require_subcommand(1);
  std::string input, outDir;

  CLI::App* airports = app.add_subcommand(
      "airports", "OurAirports table (airports-json data/airports.json) to A_<key>.dtb");
  airports->add_option("AIRPORTS_JSON", input, "the airports table")->required();
  airports->add_option("OUT_DIR", outDir, "folder of the .dtb files")->required();

  CLI::App* navaids =
      app.add_subcommand("navaids", "nav.dat (version 810 or 1100 and later) to N_<key>.dtb");
  navaids->add_option("NAV_DAT", input, "the nav.dat file")->required();
  navaids->add_option("OUT_DIR", outDir, "folder of the .dtb files")->required();

  std::string key = "CUST1";
  CLI::App* fixes = app.add_subcommand(
      "fixes", "fix.dat (version 600 or 1100 and later) to one custom navaid set N_<key>.dtb");
  fixes->add_option("FIX_DAT", input, "the fix.dat file")->required();
  fixes->add_option("OUT_DIR", outDir, "folder of the .dtb file")->required();
  fixes->add_option("--key", key, "database key of the custom set")
      ->capture_default_str()
      ->check([](const std::string& k) {
        bool ok = !k.empty() && k.size() <= 16 &&
                  k.find_first_not_of(
                      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_") ==
                      std::string::npos;
        return ok ? std::string() : "a key is 1 to 16 letters, digits, '-' or '_'";
      });

  CLI11_PARSE(app, argc, argv);
  if (fixes->parsed())
    return Run(input, outDir, 'N', dtb::kMaxFixDatBytes, dtb::ConvertFixDat, key);
  if (airports->parsed())
    return Run(input, outDir, 'A', dtb::kMaxAirportsJsonBytes, dtb::ConvertAirportsJson);
  return Run(input, outDir, 'N', dtb::kMaxNavDatBytes, dtb::ConvertNavDat);
}
