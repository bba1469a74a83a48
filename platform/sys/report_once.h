// The services layer's once-only diagnostics, on every system.
#pragma once

#include <string>

namespace sys {

// Prints "tervane: TEXT" on stderr, once per distinct text for the life of the
// process, so that a step retried every few seconds does not repeat itself.
void ReportOnce(const std::string& text);

}  // namespace sys
