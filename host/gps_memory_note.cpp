/*
 * Builds the one-sentence description of the GPS memory file in a simulator directory. The file is
 * parsed with ReadProgramFile, and the sentence reports the file's absence, the reader's error, no
 * legs, or the leg count with up to kNamedLegs idents.
 */
#include "gps_memory_note.h"

#include <filesystem>
#include <vector>

#include "sys/text_codec.h"
#include "wire/program_file.h"

namespace host {

std::string DescribeGpsMemory(const std::string& simDir) {
  std::string path = simDir + "/" + kGpsMemoryFileName;
  // The error_code form makes a filesystem error read as "no file" instead of throwing.
  std::error_code error;
  if (!std::filesystem::exists(path, error))
    return "The unit has no program: there is no " + path + ".";
  std::vector<ProgramLeg> legs(kMaxLegs);
  ProgramReadResult read = ReadProgramFile(path.c_str(), legs.data());
  // Any status other than kStatusEnd counts as a refusal and is reported with its number, leg and
  // line.
  if (read.status != kStatusEnd)
    return "The unit refuses its program " + path + ": error " + std::to_string(read.status) +
           " at leg " + std::to_string(read.errorLeg) + ", line " + std::to_string(read.errorLine) +
           ".";
  if (read.legCount == 0) return "The unit's program, " + path + ", has no legs.";
  std::string text = "The unit's program, from " + path + ": " + std::to_string(read.legCount) +
                     (read.legCount == 1 ? " leg" : " legs");
  // With 15 legs, the first 12 idents are named, then "and 3 more".
  for (int i = 0; i < read.legCount && i < kNamedLegs; ++i)
    text += ", " + sys::Cp1252ToUtf8(legs[i].ident);
  if (read.legCount > kNamedLegs)
    text += " and " + std::to_string(read.legCount - kNamedLegs) + " more";
  return text + ".";
}

}  // namespace host
