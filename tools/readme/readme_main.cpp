// tervane-readme FILE: writes readme.txt (the program reader's error numbers) for
// the simulator directory. Run by the build; see readme_text.h.
#include <cstdio>
#include <fstream>
#include <iostream>

#include "readme_text.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: tervane-readme FILE\n";
    return 2;
  }
  std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
  out << ReadmeText();
  out.close();
  if (!out) {
    std::cerr << "tervane-readme: cannot write " << argv[1] << "\n";
    std::remove(argv[1]);
    return 1;
  }
  return 0;
}
