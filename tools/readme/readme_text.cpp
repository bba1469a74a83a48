// Composes readme.txt from the reader's status table (see readme_text.h).
#include "readme_text.h"

#include <cstdio>

// Every line of the file passes through here, so each one ends in CR LF and no bare LF reaches the
// output.
static void AddLine(std::string& out, const std::string& line) {
  out += line;
  out += "\r\n";
}

// Wraps `text` at word boundaries to lines of at most `width` characters, each
// starting with `indent`.
static void AddWrapped(std::string& out, const std::string& text, const std::string& indent,
                       size_t width) {
  // Words collect in `line` until the next one would overflow. For example, with indent "    "
  // (4), a 70-character line and a 5-character word, 4 + 70 + 1 + 5 = 80 > 78, so the line is
  // written and the word starts the next one.
  std::string line;
  size_t start = 0;
  while (start < text.size()) {
    size_t end = text.find(' ', start);
    if (end == std::string::npos) end = text.size();
    std::string word = text.substr(start, end - start);
    // The check needs a non-empty line, so a word longer than `width` still goes out, alone on its
    // own line. Runs of spaces yield empty words that each add one space, which keeps the two
    // spaces in "E  2*".
    if (!line.empty() && indent.size() + line.size() + 1 + word.size() > width) {
      AddLine(out, indent + line);
      line.clear();
    }
    line += (line.empty() ? "" : " ") + word;
    // This skips the space just found. After the last word `end` is the text size, so `start` goes
    // past it and the loop ends.
    start = end + 1;
  }
  if (!line.empty()) AddLine(out, indent + line);
}

std::string ReadmeText(const ProgramStatusEntry* entries, size_t count) {
  std::string out;
  AddLine(out, "TERVANE GPS - PROGRAM FILE ERROR NUMBERS");
  AddLine(out, "========================================");
  AddLine(out, "");
  AddWrapped(out,
             "When the data manager cannot load a GPS program (*.prg) it shows the file, "
             "an error number and the leg and line where reading stopped. A leg is five "
             "lines: identifier, name, longitude, latitude and an empty line; \"Line\" "
             "counts within that leg. The legs before the faulty one are kept. A GPS unit "
             "that cannot load its memory file TERVANE.dat shows the same numbers in its "
             "name field, as \"Leg L Line N (ERR)\".",
             "", 78);
  AddLine(out, "");
  AddWrapped(out,
             "Coordinate lines look like \"E  2* 32.90m\" (longitude) and \"N 49* 0.58m\" "
             "(latitude): hemisphere letter, degrees, '*', minutes with up to two "
             "decimals, 'm'.",
             "", 78);
  AddLine(out, "");
  AddLine(out, "Error numbers");
  AddLine(out, "-------------");
  for (size_t i = 0; i < count; ++i) {
    char number[16];
    // "%3d" right-aligns the number in three columns (7 gives "  7"). Sixteen bytes hold any int.
    std::snprintf(number, sizeof number, "%3d", entries[i].code);
    AddLine(out, "");
    AddLine(out, number);
    // A null meaning is treated as empty text, and AddWrapped writes no line for that, so such an
    // entry shows only its number.
    AddWrapped(out, entries[i].meaning ? entries[i].meaning : "", "    ", 78);
  }
  return out;
}

std::string ReadmeText() {
  size_t count = 0;
  // ProgramStatusTable returns the entries and sets `count`, which bounds the loop above.
  const ProgramStatusEntry* entries = ProgramStatusTable(&count);
  return ReadmeText(entries, count);
}
