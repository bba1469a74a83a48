// The fix.dat text format of open flight simulators (named en-route and terminal
// fixes) to navaid records of one custom set. The file starts with "I" or "A",
// then a version line ("600 Version ...", "1100 Version ..."), then one fix per
// line and the line "99":
//      lat lon ident                          (600)
//      lat lon ident terminal icao [type]     (1100 and later: extra columns ignored)
// Each fix becomes "ident;FIX;Lat;Long;;ident;" (a fix has no name, frequency or
// elevation). All go into lines[0] of the conversion: the caller writes them as one
// custom set (N_CUST1.dtb), not by region.
//
// Refused with "file:line: why": a missing header, version or "99" line, a line
// longer than kMaxFixDatLineChars, a row with fewer than three columns or a
// latitude or longitude that is not a number. Skipped and counted: coordinates out
// of range, an ident that is empty after conversion to a field text.
#pragma once

#include <string>
#include <string_view>

#include "dtb_records.h"

namespace dtb {

constexpr size_t kMaxFixDatBytes = 256u << 20;
constexpr size_t kMaxFixDatLineChars = 1024;

bool ConvertFixDat(std::string_view text, const std::string& sourceName, Conversion* out,
                   std::string* error);

}  // namespace dtb
