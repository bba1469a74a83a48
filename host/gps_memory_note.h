// The program a unit in this simulator directory will fly, told in one sentence:
// the GPS memory file is whatever was last loaded (--plan) or saved (the data
// manager), so a panel's own description cannot know it. tervane-sim fly prints
// it and the panel window shows it under the layout's instructions.
#pragma once

#include <string>

namespace host {

// "The unit's program, from DIR/TERVANE.dat: 3 legs, BIKF, WP1, WP2." (at most
// kNamedLegs idents, then how many more), or what keeps the unit from having one:
// no file, no legs, a file the units refuse (with its error number, leg and line).
// UTF-8.
std::string DescribeGpsMemory(const std::string& simDir);

constexpr int kNamedLegs = 12;  // idents named before "and N more": one line's worth

}  // namespace host
