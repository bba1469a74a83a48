// Route strings ("EGLL DCT LFPG LSGG") resolved against the airport and navaid
// database files: every ident is looked up in all A_*.dtb and N_*.dtb files of a
// folder; an ident found more than once takes the match nearest the previous point
// (the first point: the match nearest any match of the next ident); an unknown
// ident is refused by name.
#pragma once

#include <string>
#include <vector>

#include "plan/plan.h"

namespace plan {

// Resolves the idents of `route` (blanks, tabs and line ends separate them; "DCT"
// is skipped). `name` stands for the source in messages.
Outcome ResolveRouteString(const std::string& route, const std::string& name,
                           const std::string& databaseFolder, Plan* plan);

}  // namespace plan
