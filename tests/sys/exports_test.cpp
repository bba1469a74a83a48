// The platform library's public face: only the sys and ui declarations of its
// public headers (with the type information of the ui classes programs derive
// from); no standard-library template instance, no internal state of the dialog
// layer, no ownership helper.
#include <gtest/gtest.h>

#include <string>

#include "support/exported_symbols.h"

namespace {

bool InPublicNamespace(const std::string& name) {
  for (const char* prefix :
       {"sys::", "ui::", "vtable for ui::", "typeinfo for ui::", "typeinfo name for ui::"}) {
    if (name.rfind(prefix, 0) == 0) return true;
  }
  return false;
}

TEST(PlatformLibrary, ExportsItsApiOnly) {
  std::vector<std::string> symbols =
      testsupport::ExportedSymbols(PLATFORM_LIBRARY, /*demangled=*/true);
  ASSERT_FALSE(symbols.empty()) << "nm could not read " << PLATFORM_LIBRARY;
  for (const std::string& name : symbols) {
    EXPECT_TRUE(InPublicNamespace(name)) << name;
    // Internal pieces, visible to the library's own files only.
    EXPECT_EQ(name.rfind("ui::State()", 0), std::string::npos) << name;
    EXPECT_EQ(name.find("UntrustedObjectProblem"), std::string::npos) << name;
  }
  // What the programs and modules do use stays exported.
  for (const char* used : {"sys::LoadLibraryByName(char const*)", "ui::RunModalDialog(",
                           "ui::headless::OnDialog(", "sys::OpenSharedArea("}) {
    bool found = false;
    for (const std::string& name : symbols) found = found || name.rfind(used, 0) == 0;
    EXPECT_TRUE(found) << used;
  }
}

}  // namespace
