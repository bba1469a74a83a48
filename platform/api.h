// What the platform library shows to the programs and modules that link it. The
// library is built with hidden visibility: only the declarations of its public
// headers, between TERVANE_API_BEGIN and TERVANE_API_END, are exported; internal
// headers (the dialog layer's state, the ownership checks) stay inside. The pragma
// is the form gcc and clang both honour (clang ignores visibility on a namespace).
#pragma once

#define TERVANE_API_BEGIN _Pragma("GCC visibility push(default)")
#define TERVANE_API_END _Pragma("GCC visibility pop")
