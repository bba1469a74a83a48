// The Linux build's exchange of other programs' flight plans: the plan library's
// readers and writers, and a filter for each format it knows.
#include "plan_exchange.h"

static const ui::FileFilter kProgramFilters[] = {
    {"GPS Program (*.prg)", "*.prg"},
    {"GPX (*.gpx)", "*.gpx"},
    {"FlightGear route (*.fgfp;*.xml)", "*.fgfp;*.xml"},
    {"Little Navmap (*.lnmpln)", "*.lnmpln"},
    {"X-Plane 11 FMS (*.fms)", "*.fms"},
    {"Garmin FPL (*.fpl)", "*.fpl"},
    {"Route string (*.txt;*.rte)", "*.txt;*.rte"},
    {"All (*.*)", "*.*"},
};

const ui::FileFilter* ProgramFileFilters(int* count) {
  *count = int(sizeof kProgramFilters / sizeof kProgramFilters[0]);
  return kProgramFilters;
}

plan::Outcome ReadForeignPlan(const std::string& path, plan::Format format,
                              const plan::ReadOptions& options, plan::Plan* plan) {
  return plan::ReadPlanFile(path, format, options, plan);
}

plan::Outcome WriteForeignPlan(const std::string& path, plan::Format format, const plan::Plan& plan,
                               const std::string& databaseFolder) {
  plan::WriteOptions options;
  options.databaseFolder = databaseFolder;
  return plan::WritePlanFile(path, format, plan, options);
}
