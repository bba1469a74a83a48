// The nav.dat text format of open flight simulators to navaid records of the six
// regions. The file starts with "I" or "A" (an empty line in FlightGear's copy), then a version line ("810 Version ...",
// "1100 Version ..."), then one row per line, and ends with the line "99". Rows
// taken:
//    2  NDB                   row lat lon elev_ft freq_kHz range_nm unused ident name...
//    3  VOR (VOR-DME, VORTAC) row lat lon elev_ft freq_10kHz range_nm variation ident name...
//   12  DME of a VOR or ILS   row lat lon elev_ft freq_10kHz range_nm bias_nm ident name...
//   13  stand-alone DME       as 12
// From version 1100 on two columns (the terminal region and the ICAO region)
// follow the ident. Every other row code is ignored.
//
// A row 12 DME whose VOR (same ident and frequency, within 0.1 degree) is in the
// file makes that VOR a VOR-DME (VORTAC when either name says so) and writes no
// record of its own; DMEs of ILS ("DME-ILS") are left out; the rest are DME records.
//
// Refused with "file:line: why": a missing header, version or "99" line, a line
// longer than kMaxNavDatLineChars, a row code or a number of a taken row that is
// not a number, a taken row with too few columns. Skipped and counted: positions,
// frequencies or elevations that cannot be written, lines too long for the file.
#pragma once

#include <string>
#include <string_view>

#include "dtb_records.h"

namespace dtb {

constexpr size_t kMaxNavDatBytes = 256u << 20;
// Real rows are below 150 characters.
constexpr size_t kMaxNavDatLineChars = 1024;

bool ConvertNavDat(std::string_view text, const std::string& sourceName, Conversion* out,
                   std::string* error);

}  // namespace dtb
