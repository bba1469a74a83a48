// Flight plans of other programs read into a GPS program and written from one. The
// program records (wire/program_records.h) are the hub: every reader gives program
// legs, every writer takes them, so any format converts into any other through the
// program.
//
// A read either succeeds whole or changes nothing: the plan is filled only when the
// file was read to its end without a refusal. Whatever could not be carried over
// (an ident or name cut, a character the program's Windows-1252 lacks, altitudes,
// procedures, airways) is reported in the outcome's notices, never dropped in
// silence. Refusals name the file, the line and element, and the reason.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "wire/program_records.h"

namespace plan {

enum class Format {
  kUnknown,
  kProgram,       // the program file (.prg, .dat)
  kGpx,           // GPX 1.1 (.gpx)
  kFlightGear,    // FlightGear route manager, PropertyList version 2 (.xml, .fgfp)
  kLittleNavmap,  // Little Navmap (.lnmpln)
  kXPlaneFms,     // X-Plane 11 FMS, version 1100 (.fms)
  kGarminFpl,     // Garmin flight plan v1 (.fpl)
  kRouteString,   // idents separated by blanks, resolved against the databases (.txt, .rte)
};

// A plan as the program holds it: at most kMaxLegs legs (texts Windows-1252), and
// the title and description of formats that carry them (UTF-8, "" when none; a
// program file keeps neither).
struct Plan {
  std::vector<ProgramLeg> legs;
  std::string title;
  std::string description;
};

// What a read or a write reports. Texts are UTF-8.
struct Outcome {
  bool ok = false;
  std::string error;                 // "FILE: line N, <element>: reason" when !ok
  std::vector<std::string> notices;  // what was changed or left out
};

struct ReadOptions {
  // The folder of the airport and navaid database files (A_*.dtb, N_*.dtb) that
  // route strings are resolved against, and where the airports that FlightGear
  // routes and Little Navmap plans give by ident only are looked up.
  std::string databaseFolder;
};

// The format a file name's extension stands for (case-insensitive); kUnknown when none.
Format FormatFromExtension(std::string_view path);
// The format of a name as the command line takes it: "prg", "gpx", "fgfp",
// "lnmpln", "fms", "fpl", "route"; kUnknown when none.
Format FormatFromName(std::string_view name);
// The short name above, and a description for messages and help texts.
const char* FormatName(Format format);
const char* FormatDescription(Format format);

// Reads the file at `path` (refused when it is not a regular file). `plan` is
// replaced only on success.
Outcome ReadPlanFile(const std::string& path, Format format, const ReadOptions& options,
                     Plan* plan);

// The same from bytes in memory; `name` stands for the file in messages.
Outcome ReadPlanBytes(std::string_view bytes, const std::string& name, Format format,
                      const ReadOptions& options, Plan* plan);

struct WriteOptions {
  // The folder of the airport database files (A_*.dtb). Formats that type their
  // points (FlightGear, Little Navmap, X-Plane, Garmin) write the first and last
  // leg as airports only when these files know an airport of that ident at the
  // leg's place; without them ("") every leg is a user point.
  std::string databaseFolder;
};

// Writes the plan's bytes in `format` into `bytes`. A plan of more than kMaxLegs
// legs, or a leg with a coordinate out of range, is refused.
Outcome WritePlanBytes(const Plan& plan, Format format, std::string* bytes,
                       const WriteOptions& options = {});

// Writes the plan to `path`: into a temporary file beside it, renamed over it only
// when complete, so a failed write leaves the old file as it was.
Outcome WritePlanFile(const std::string& path, Format format, const Plan& plan,
                      const WriteOptions& options = {});

// Reads the plan at `path` and writes its legs into the GPS memory file
// (TERVANE.dat) of the simulator directory `simDir`, as the data manager's Load to
// GPS does; a unit takes it when it next loads its program. A plan without legs is
// refused and leaves the file as it was. `plan` receives the legs written.
Outcome LoadPlanIntoGpsMemory(const std::string& path, Format format, const ReadOptions& options,
                              const std::string& simDir, Plan* plan);

}  // namespace plan
