// The Windows data manager's answer to other programs' flight plans: a refusal
// that names the format, and nothing read or written.
#include "plan_exchange.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "sys/paths.h"

namespace {

TEST(WindowsPlanExchange, ForeignPlansAreRefusedByNameAndNothingIsWritten) {
  // The files are named in the current directory, and none may exist there beforehand, because the
  // write check below looks for a regular file at each path.
  std::string folder = sys::CurrentDirectory();
  struct Case {
    const char* file;
    const char* described;
  };
  for (const Case& c : {Case{"route.gpx", "GPX"}, Case{"route.fgfp", "FlightGear"},
                        Case{"route.lnmpln", "Little Navmap"}, Case{"route.fms", "X-Plane"},
                        Case{"route.fpl", "Garmin"}, Case{"route.txt", "route string"}}) {
    std::string path = folder + "/" + c.file;
    plan::Format format = plan::FormatFromExtension(path);
    // Each extension maps to a known format that is not the program format, so the calls below
    // take the foreign-plan refusal.
    ASSERT_NE(format, plan::Format::kUnknown) << c.file;
    ASSERT_NE(format, plan::Format::kProgram) << c.file;

    plan::Plan loaded;
    loaded.title = "kept";
    // The plan handed in carries the title "kept"; a refused read must leave it as it was, and its
    // error must name the format and point to .prg files.
    plan::Outcome read = ReadForeignPlan(path, format, {}, &loaded);
    EXPECT_FALSE(read.ok) << c.file;
    EXPECT_NE(read.error.find(c.described), std::string::npos) << read.error;
    EXPECT_NE(read.error.find("program files (.prg) only"), std::string::npos) << read.error;
    EXPECT_EQ(loaded.title, "kept");

    plan::Plan saved;
    saved.legs.resize(1);
    // A one-leg plan is refused as well, and no file may appear at the path.
    plan::Outcome written = WriteForeignPlan(path, format, saved, "");
    EXPECT_FALSE(written.ok) << c.file;
    EXPECT_FALSE(sys::IsRegularFile(path.c_str())) << c.file << " was written";
  }
}

TEST(WindowsPlanExchange, TheFileDialogsOfferProgramFilesAndAll) {
  int count = 0;
  const ui::FileFilter* filters = ProgramFileFilters(&count);
  // Exactly two filters: program files first, then every file.
  ASSERT_EQ(count, 2);
  EXPECT_STREQ(filters[0].pattern, "*.prg");
  EXPECT_STREQ(filters[1].pattern, "*.*");
}

}  // namespace
