// The Windows build's answer to other programs' flight plans: it reads and writes
// program files only (the plan library needs Qt, which the Windows build has not),
// so a file whose extension names another format is refused with a message that
// says so, and nothing changes. Its file dialogs offer the program file and "All".
#include "plan_exchange.h"

static const ui::FileFilter kProgramFilters[] = {
    {"GPS Program (*.prg)", "*.prg"},
    {"All (*.*)", "*.*"},
};

const ui::FileFilter* ProgramFileFilters(int* count) {
  *count = int(sizeof kProgramFilters / sizeof kProgramFilters[0]);
  return kProgramFilters;
}

static plan::Outcome Refusal(const std::string& path, plan::Format format) {
  plan::Outcome outcome;
  outcome.error = path +
                  ": this Windows build of the data manager reads and writes GPS program "
                  "files (.prg) only; " +
                  plan::FormatDescription(format) +
                  " files are exchanged by the Linux build's data manager and tervane-plan.";
  return outcome;
}

plan::Outcome ReadForeignPlan(const std::string& path, plan::Format format,
                              const plan::ReadOptions&, plan::Plan*) {
  return Refusal(path, format);
}

plan::Outcome WriteForeignPlan(const std::string& path, plan::Format format, const plan::Plan&,
                               const std::string&) {
  return Refusal(path, format);
}
