// What the platform library shows to the programs and modules that link it. The
// library is built with hidden visibility: only the namespace blocks of its public
// headers, opened with TERVANE_API, are exported; internal headers (the dialog
// layer's state, the ownership checks) stay inside.
#pragma once

#define TERVANE_API __attribute__((visibility("default")))
