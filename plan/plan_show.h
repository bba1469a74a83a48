// The text `tervane-plan show` prints: each leg's ident, name and position, the
// initial great-circle course and distance from the leg before, the total distance
// and, with a true airspeed, the time en route in a wind.
#pragma once

#include <optional>
#include <string>

#include "plan/plan.h"

namespace plan {

struct Wind {
  double fromDegrees;  // true direction the wind blows from
  double knots;
};

// Parses "DIR/KT" (e.g. "270/20"); nullopt when malformed or out of range.
std::optional<Wind> ParseWind(const std::string& text);

// The table; with tasKnots > 0 the time en route too. Sets *ok false (and says why
// in the text) when a leg cannot be flown against the wind.
std::string DescribePlan(const Plan& plan, double tasKnots, const std::optional<Wind>& wind,
                         bool* ok);

}  // namespace plan
