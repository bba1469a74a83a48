// Other programs' flight plans in Load and Save Program, behind one seam because
// the builds differ: the Linux build converts them with the plan library
// (plan_exchange.cpp); the Windows build, which has no Qt for the plan library,
// reads and writes program files only and answers any other format with a refusal
// that says so (win32/plan_exchange.cpp).
#pragma once

#include <string>

#include "plan/plan.h"
#include "ui/file_dialog.h"

// The filters of the program file dialogs, the program file first.
const ui::FileFilter* ProgramFileFilters(int* count);

// Reads another program's plan; as plan::ReadPlanFile.
plan::Outcome ReadForeignPlan(const std::string& path, plan::Format format,
                              const plan::ReadOptions& options, plan::Plan* plan);
// Writes the program as another program's plan; as plan::WritePlanFile, with the
// airport database files of `databaseFolder`.
plan::Outcome WriteForeignPlan(const std::string& path, plan::Format format, const plan::Plan& plan,
                               const std::string& databaseFolder);
