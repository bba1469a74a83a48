// Runs this program again as a second process and waits for it.
#pragma once

// Starts the running program with the one argument `argument`, waits for it to
// end, and returns its exit code; -1 when it cannot be started.
int RunSelf(const char* argument);
