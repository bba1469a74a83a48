// tervane-plan: flight plans of other programs in and out of Tervane.
//   tervane-plan convert IN OUT [--from FMT] [--to FMT] [--db-dir DIR]
//   tervane-plan show FILE [--from FMT] [--tas KT] [--wind DIR/KT] [--db-dir DIR]
//   tervane-plan load FILE [--sim-dir DIR] [--from FMT] [--db-dir DIR]
// Formats go by the file's extension unless given by name. Notices (what was cut or
// left out) go to stderr; a refusal writes nothing and ends with status 1.
#include <CLI/CLI.hpp>
#include <cstdio>
#include <optional>
#include <string>

#include "plan/plan.h"
#include "plan_show.h"
#include "sys/paths.h"
#include "wire/program_file.h"

namespace {

// The names listed here are the ones --from and --to hand to FormatFromName; the extensions are
// the ones FormatFromExtension matches.
const char kFormatsHelp[] =
    "Formats (by extension, or by name with --from/--to):\n"
    "  prg     Tervane program file (.prg, .dat)\n"
    "  gpx     GPX 1.1 (.gpx)\n"
    "  fgfp    FlightGear route, PropertyList version 2 (.fgfp, .xml)\n"
    "  lnmpln  Little Navmap plan (.lnmpln)\n"
    "  fms     X-Plane 11 flight plan, version 1100 (.fms)\n"
    "  fpl     Garmin flight plan v1 (.fpl)\n"
    "  route   route string, idents separated by blanks (.txt, .rte); read against the\n"
    "          airport and navaid database files of --db-dir\n";

// A format given by name wins over the file's extension. When neither yields a format, the reason
// goes to stderr and kUnknown comes back for the caller to turn into exit status 1. For example,
// "route.xyz" with no --from prints an "unknown extension" message suggesting `what`.
plan::Format ChooseFormat(const std::string& path, const std::string& name, const char* what) {
  plan::Format format = name.empty() ? plan::FormatFromExtension(path) : plan::FormatFromName(name);
  if (format == plan::Format::kUnknown) {
    if (name.empty())
      std::fprintf(stderr, "tervane-plan: %s: unknown extension; give the format with %s\n",
                   path.c_str(), what);
    else
      std::fprintf(stderr, "tervane-plan: unknown format '%s'\n", name.c_str());
  }
  return format;
}

// Called before any error is printed, so notices gathered before a refusal still reach stderr.
void PrintNotices(const plan::Outcome& outcome) {
  for (const std::string& notice : outcome.notices)
    std::fprintf(stderr, "tervane-plan: note: %s\n", notice.c_str());
}

// Picks the input format, reads the file, and prints its notices and any refusal; false means
// nothing usable was read and `result` is left as it was.
bool Read(const std::string& path, const std::string& from, const std::string& dbDir,
          plan::Plan* result) {
  plan::Format format = ChooseFormat(path, from, "--from");
  if (format == plan::Format::kUnknown) return false;
  plan::ReadOptions options;
  options.databaseFolder = dbDir;
  plan::Outcome outcome = plan::ReadPlanFile(path, format, options, result);
  PrintNotices(outcome);
  if (!outcome.ok) std::fprintf(stderr, "tervane-plan: %s\n", outcome.error.c_str());
  return outcome.ok;
}

}  // namespace

int main(int argc, char** argv) {
  CLI::App app{"tervane-plan: flight plans of other programs in and out of Tervane programs"};
  app.footer(kFormatsHelp);
  // Exactly one subcommand is parsed, so when neither convert nor show ran, the last branch below
  // is load.
  app.require_subcommand(1);
  // Set before parsing so that --sim-dir, when given, overwrites this default.
  std::string simDir = sys::ProgramDirectory();
  std::string input, output, from, to, dbDir, windText;
  // 0 stands for "no --tas": the Range check keeps any given value at 1 or more, so `tas <= 0`
  // below means the option was absent.
  double tas = 0;

  CLI::App* convert = app.add_subcommand("convert", "Convert a plan from one format to another");
  convert->add_option("IN", input, "plan to read")->required();
  convert->add_option("OUT", output, "plan to write (replaced when it exists)")->required();
  convert->add_option("--to", to, "format of OUT (default: by its extension)");

  CLI::App* show = app.add_subcommand(
      "show", "Print each leg with its course and distance, the total, and the time en route");
  show->add_option("FILE", input, "plan to show")->required();
  show->add_option("--tas", tas, "true airspeed in knots, for the time en route")
      ->check(CLI::Range(1.0, 2000.0));
  show->add_option("--wind", windText, "wind DIR/KT: true direction it blows from, knots");

  CLI::App* load = app.add_subcommand(
      "load",
      "Write a plan into the simulator directory's GPS memory file (TERVANE.dat), as "
      "the data manager's Load to GPS does; a running unit takes it on its next reload");
  load->add_option("FILE", input, "plan to load")->required();
  load->add_option("--sim-dir", simDir, "simulator directory (default: the program's folder)");

  // All three subcommands bind --from and --db-dir to the same variables; only one subcommand
  // parses, so the bindings do not clash.
  for (CLI::App* sub : {convert, show, load}) {
    sub->add_option("--from", from, "format of the plan read (default: by its extension)");
    sub->add_option("--db-dir", dbDir,
                    "folder of the airport and navaid database files for route strings "
                    "(default: TERVANE/FS98dtb of the simulator directory)");
  }
  CLI11_PARSE(app, argc, argv);

  // Derived after parsing so that it follows --sim-dir: with --sim-dir /sim and no --db-dir, the
  // folder is /sim/TERVANE/FS98dtb.
  if (dbDir.empty()) dbDir = simDir + "/TERVANE/FS98dtb";
  plan::Plan plan;
  if (convert->parsed()) {
    // The output format is settled before the input is read, so an unknown --to stops the run
    // without reading IN.
    plan::Format format = ChooseFormat(output, to, "--to");
    if (format == plan::Format::kUnknown || !Read(input, from, dbDir, &plan)) return 1;
    plan::WriteOptions writeOptions;
    writeOptions.databaseFolder = dbDir;
    plan::Outcome outcome = plan::WritePlanFile(output, format, plan, writeOptions);
    PrintNotices(outcome);
    if (!outcome.ok) {
      std::fprintf(stderr, "tervane-plan: %s\n", outcome.error.c_str());
      return 1;
    }
    std::printf("%s: %zu legs written (%s)\n", output.c_str(), plan.legs.size(),
                plan::FormatDescription(format));
    return 0;
  }
  if (show->parsed()) {
    // The wind and its need for --tas are checked before the plan is read, so a bad option fails
    // without touching the file.
    std::optional<plan::Wind> wind;
    if (!windText.empty()) {
      wind = plan::ParseWind(windText);
      if (!wind) {
        std::fprintf(stderr, "tervane-plan: --wind '%s': expected DIR/KT, e.g. 270/20\n",
                     windText.c_str());
        return 1;
      }
      if (tas <= 0) {
        std::fprintf(stderr, "tervane-plan: --wind needs --tas\n");
        return 1;
      }
    }
    if (!Read(input, from, dbDir, &plan)) return 1;
    // DescribePlan's flag decides the exit status after its text has been printed.
    bool ok = true;
    std::fputs(plan::DescribePlan(plan, tas, wind, &ok).c_str(), stdout);
    return ok ? 0 : 1;
  }
  // The load branch reads through LoadPlanIntoGpsMemory rather than Read, which refuses a plan
  // with no legs and writes nothing in that case.
  plan::Format format = ChooseFormat(input, from, "--from");
  if (format == plan::Format::kUnknown) return 1;
  plan::ReadOptions options;
  options.databaseFolder = dbDir;
  plan::Outcome outcome = plan::LoadPlanIntoGpsMemory(input, format, options, simDir, &plan);
  PrintNotices(outcome);
  if (!outcome.ok) {
    std::fprintf(stderr, "tervane-plan: %s\n", outcome.error.c_str());
    return 1;
  }
  // Built the same way LoadPlanIntoGpsMemory builds the memory file's path, so the message names
  // the file actually written.
  std::string path = simDir + "/" + kGpsMemoryFileName;
  std::printf("%s: %zu legs loaded\n", path.c_str(), plan.legs.size());
  return 0;
}
