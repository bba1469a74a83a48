// What each status code of the program-file reader means, in words a user can act
// on. The data manager's load error names a code and points to readme.txt; the
// build writes that file from this table (tools/readme), so a code added to the
// reader without a line here shows up as a missing entry in the tests, and a line
// here always reaches the file.
#pragma once

#include <cstddef>

struct ProgramStatusEntry {
  int code;             // a ProgramStatus value
  const char* meaning;  // one or two sentences, ASCII
};

// Every error code the reader and the coordinate parser can report, ascending.
const ProgramStatusEntry* ProgramStatusTable(size_t* count);

// The meaning of `code`, or nullptr when the table has no entry for it.
const char* ProgramStatusMeaning(int code);
