// The `show` table: positions in the program file's form, courses and distances by
// the engine's formulas (plan/great_circle.h).
#include "plan_show.h"

#include <cmath>
#include <cstdio>

#include "plan/great_circle.h"
#include "sys/text_codec.h"
#include "wire/program_file.h"

namespace plan {

std::optional<Wind> ParseWind(const std::string& text) {
  double from = 0, knots = 0;
  char slash = 0, extra = 0;
  // sscanf returns 4 when anything but blanks follows the speed, so "270/20x" is refused while
  // "270/20" and "270 / 20" give 3.
  if (std::sscanf(text.c_str(), "%lf %c %lf %c", &from, &slash, &knots, &extra) != 3 ||
      slash != '/')
    return std::nullopt;
  // Finiteness is checked first, because NaN would slip past the range comparisons.
  if (!std::isfinite(from) || !std::isfinite(knots) || from < 0 || from > 360 || knots < 0 ||
      knots > 500)
    return std::nullopt;
  return Wind{from, knots};
}

std::string DescribePlan(const Plan& plan, double tasKnots, const std::optional<Wind>& wind,
                         bool* ok) {
  *ok = true;
  std::string out;
  char line[256];
  if (!plan.title.empty()) out += plan.title + "\n";
  std::snprintf(line, sizeof line, "%3s  %-5s  %-20s  %-12s  %-12s  %6s  %8s\n", "leg", "ident",
                "name", "latitude", "longitude", "course", "nm");
  out += line;
  double total = 0, hours = 0;
  std::string timeProblem;
  for (size_t i = 0; i < plan.legs.size(); ++i) {
    const ProgramLeg& leg = plan.legs[i];
    char lat[64], lon[64];
    FormatGeoCoordLine(leg.latitude, lat, sizeof lat);
    FormatGeoCoordLine(leg.longitude, lon, sizeof lon);
    // The name's Windows-1252 bytes are converted to UTF-8, so its byte length can exceed its
    // character count.
    std::string name = sys::Cp1252ToUtf8(FieldText(leg.name));
    // Pad by characters, not bytes, so that accented names keep the columns.
    size_t characters = 0;
    // Only UTF-8 lead bytes (not 10xxxxxx) are counted: "Zürich" has 7 bytes and 6 characters, so
    // 14 blanks are added. Names over 20 characters are not cut.
    for (unsigned char c : name) characters += (c & 0xC0) != 0x80;
    name.append(characters < 20 ? 20 - characters : 0, ' ');
    std::snprintf(line, sizeof line, "%3zu  %-5s  %s  %-12s  %-12s", i + 1,
                  FieldText(leg.ident).c_str(), name.c_str(), lat, lon);
    out += line;
    // The first leg has no course or distance; each later leg is measured from the one before it.
    if (i > 0) {
      LegGeometry geometry = GreatCircle(plan.legs[i - 1], leg);
      total += geometry.distanceNm;
      std::snprintf(line, sizeof line, "  %5.0f°  %8.1f", geometry.courseDegrees,
                    geometry.distanceNm);
      out += line;
      // After the first leg without headway, no more time is added, while distances still go into
      // the total.
      if (tasKnots > 0 && timeProblem.empty()) {
        double speed = tasKnots;
        bool made = wind ? GroundSpeed(geometry.courseDegrees, tasKnots, wind->fromDegrees,
                                       wind->knots, &speed)
                         : true;
        // The test !(speed > 0) also catches a NaN speed.
        if (!made || !(speed > 0))
          timeProblem = "leg " + std::to_string(i + 1) + " makes no headway against the wind";
        else
          hours += geometry.distanceNm / speed;
      }
    }
    out += "\n";
  }
  std::snprintf(line, sizeof line, "total %.1f nm in %zu legs\n", total, plan.legs.size());
  out += line;
  if (tasKnots > 0) {
    std::string condition = std::to_string(int(std::lround(tasKnots))) + " kt TAS";
    if (wind) {
      // %03.0f pads the direction, so 90 prints as "090".
      std::snprintf(line, sizeof line, ", wind %03.0f/%.0f kt", wind->fromDegrees, wind->knots);
      condition += line;
    }
    // *ok only turns false when a time was asked for (tasKnots > 0).
    if (!timeProblem.empty()) {
      out += "at " + condition + ": " + timeProblem + "\n";
      *ok = false;
    } else {
      // Rounded to whole minutes: 1.5083 h is 90.5 min, which gives 91, printed "1 h 31 min".
      long minutes = std::lround(hours * 60.0);
      std::snprintf(line, sizeof line, "at %s: %ld h %02ld min\n", condition.c_str(), minutes / 60,
                    minutes % 60);
      out += line;
    }
  }
  return out;
}

}  // namespace plan
