// The text of readme.txt, the file of the simulator directory that the data
// manager's load error points to: every error number of the program reader with
// its meaning, taken from the reader's own table (wire/program_status_table.h).
#pragma once

#include <cstddef>
#include <string>

#include "wire/program_status_table.h"

// The whole file for the given table, lines ending in CR LF as the simulator's other
// text files do.
std::string ReadmeText(const ProgramStatusEntry* entries, size_t count);
// The same for the reader's table.
std::string ReadmeText();
