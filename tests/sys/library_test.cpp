// Libraries by name: the .dll to .so mapping, the search order, the registry's
// shared copies and use counts, and the failures (missing, not a library, a
// directory).
#include "sys/library.h"

#include <dlfcn.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "support/temp_folder.h"
#include "sys/paths.h"

namespace {

namespace fs = std::filesystem;

const std::string kLibs = SYS_LIBS_DIR;  // a/, b/, cwd/ with the probe libraries
const std::string kA = kLibs + "/a";
const std::string kB = kLibs + "/b";
const std::string kCwd = kLibs + "/cwd";

using ProbeRoutine = int (*)();

// Resolves `symbol` as an int routine taking no arguments and calls it; a missing symbol or a null
// library gives -1, which no probe answer (origins 0 to 3, counts from 1) can be.
int Call(sys::Library* library, const char* symbol) {
  auto routine = reinterpret_cast<ProbeRoutine>(sys::LibrarySymbol(library, symbol));
  return routine ? routine() : -1;
}

// True while the dynamic linker still has `path` loaded.
bool StillLoaded(const std::string& path) {
  // RTLD_NOLOAD only returns a handle when the file is already resident, and never loads it; that
  // handle raises the linker's reference count, so the dlclose puts it back and the check changes
  // nothing.
  void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_NOLOAD);
  if (!handle) return false;
  dlclose(handle);
  return true;
}

// The folder list and the current directory are process-wide, so TearDown clears the one and
// restores the other; otherwise a test's registered folders or cwd would steer the searches of the
// next test.
class LibraryTest : public ::testing::Test {
 protected:
  void SetUp() override {
    startDir_ = sys::CurrentDirectory();
    // A fatal failure in SetUp stops the test before its body runs, so no test works without its
    // scratch folder.
    ASSERT_TRUE(folder_.ok());
    temp_ = folder_.string();
  }
  void TearDown() override {
    sys::ClearLibraryFolders();
    sys::SetCurrentDirectory(startDir_.c_str());
  }
  testsupport::TempFolder folder_{"tervane-libtest"};
  std::string temp_;

 private:
  std::string startDir_;
};

// Four loads of one file under different spellings all return the same handle, so the use count is
// 4.
TEST_F(LibraryTest, DllNameMapsToSoAnySpelling) {
  sys::AddLibraryFolder(kA.c_str());
  sys::Library* library = sys::LoadLibraryByName("TestCounter.dll");
  ASSERT_NE(library, nullptr) << sys::LastLibraryError();
  EXPECT_EQ(std::string(sys::LibraryPath(library)), fs::canonical(kA + "/TestCounter.so").string());
  // The same file under other spellings is the same library.
  for (const char* name : {"TestCounter.DLL", "testcounter.dll", "TestCounter.so"})
    EXPECT_EQ(sys::LoadLibraryByName(name), library) << name;
  EXPECT_EQ(sys::LibraryUseCount(library), 4);
  // Every load needs its own free; one short would leave the copy loaded, and a later test
  // expecting ProbeNext to start at 1 would see the old count.
  for (int i = 0; i < 4; ++i) sys::FreeLibraryByHandle(library);
}

TEST_F(LibraryTest, SecondLoadSharesTheCopyAndUnloadHappensAtZero) {
  sys::AddLibraryFolder(kA.c_str());
  sys::Library* first = sys::LoadLibraryByName("TestCounter.dll");
  ASSERT_NE(first, nullptr) << sys::LastLibraryError();
  std::string path = sys::LibraryPath(first);
  // ProbeNext counts inside the library's own state, so the values show which copy answers: 1, 2,
  // 3 across two handles proves they share one copy.
  EXPECT_EQ(Call(first, "ProbeNext"), 1);

  sys::Library* second = sys::LoadLibraryByName("TestCounter.dll");
  EXPECT_EQ(second, first);
  EXPECT_EQ(sys::LibraryNativeHandle(second), sys::LibraryNativeHandle(first));
  EXPECT_EQ(sys::LibraryUseCount(first), 2);
  EXPECT_EQ(Call(second, "ProbeNext"), 2);

  sys::FreeLibraryByHandle(second);  // as DIS2 does at its kill: the gauge stays
  EXPECT_EQ(sys::LibraryUseCount(first), 1);
  EXPECT_TRUE(StillLoaded(path));
  EXPECT_EQ(Call(first, "ProbeNext"), 3);

  sys::FreeLibraryByHandle(first);
  // The last free brings the use count to zero and unloads the file.
  EXPECT_FALSE(StillLoaded(path));
  sys::FreeLibraryByHandle(first);  // a stale handle is ignored

  sys::Library* fresh = sys::LoadLibraryByName("TestCounter.dll");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(Call(fresh, "ProbeNext"), 1) << "a reload starts from a fresh copy";
  EXPECT_EQ(sys::LibraryUseCount(fresh), 1);
  sys::FreeLibraryByHandle(fresh);
}

struct OrderCase {
  const char* what;
  std::vector<std::string> folders;  // registered, in order
  std::string cwd;                   // "" keeps the test's own
  const char* name;
  int origin;  // ProbeOrigin of the copy found; -1: none
};

TEST_F(LibraryTest, SearchOrder) {
  // Origins: 0 program folder, 1 a/, 2 b/, 3 cwd/.
  const OrderCase cases[] = {
      {"program folder before registered ones", {kA, kB}, "", "TestOrder.dll", 0},
      {"registered folders in their order", {kA, kB}, "", "TestOrderB.dll", 1},
      {"registered folders in their order, reversed", {kB, kA}, "", "TestOrderB.dll", 2},
      {"registered folder before the current one", {kB}, kCwd, "TestOrderC.dll", 2},
      {"current folder", {}, kCwd, "TestOrderC.dll", 3},
      {"current folder ignoring case", {kA}, kCwd, "testorderc.DLL", 3},
      {"in no folder", {kA}, "/", "TestOrderC.dll", -1},
  };
  // Each case clears the folders and ends by moving to kLibs, so a case with an empty cwd runs
  // wherever the previous case left it: kLibs after the first.
  for (const OrderCase& c : cases) {
    SCOPED_TRACE(c.what);
    sys::ClearLibraryFolders();
    for (const std::string& folder : c.folders) sys::AddLibraryFolder(folder.c_str());
    if (!c.cwd.empty()) {
      ASSERT_TRUE(sys::SetCurrentDirectory(c.cwd.c_str()));
    }
    sys::Library* library = sys::LoadLibraryByName(c.name);
    // With "/" as cwd and only a/ registered, no folder holds TestOrderC, so the load must fail.
    if (c.origin < 0) {
      EXPECT_EQ(library, nullptr);
    } else {
      ASSERT_NE(library, nullptr) << sys::LastLibraryError();
      EXPECT_EQ(Call(library, "ProbeOrigin"), c.origin) << sys::LibraryPath(library);
      sys::FreeLibraryByHandle(library);
    }
    ASSERT_TRUE(sys::SetCurrentDirectory(kLibs.c_str()));
  }
}

TEST_F(LibraryTest, MissingLibraryIsNullWithItsReason) {
  sys::AddLibraryFolder(kA.c_str());
  EXPECT_EQ(sys::LoadLibraryByName("NoSuchLibrary.dll"), nullptr);
  std::string why = sys::LastLibraryError();
  EXPECT_NE(why.find("NoSuchLibrary.so"), std::string::npos) << why;
  EXPECT_NE(why.find("not found"), std::string::npos) << why;
  // A null name, an empty name and an absolute path to no file each give null.
  EXPECT_EQ(sys::LoadLibraryByName(nullptr), nullptr);
  EXPECT_EQ(sys::LoadLibraryByName(""), nullptr);
  EXPECT_EQ(sys::LoadLibraryByName((temp_ + "/Nothing.so").c_str()), nullptr);
}

// The file has the right name but is not ELF; the error names the file and does not say "not
// found", so the loader's own reason must reach LastLibraryError.
TEST_F(LibraryTest, FileThatIsNoLibraryGivesTheLoaderReason) {
  std::FILE* file = std::fopen((temp_ + "/Broken.so").c_str(), "w");
  ASSERT_NE(file, nullptr);
  std::fputs("not an ELF file\n", file);
  std::fclose(file);
  sys::AddLibraryFolder(temp_.c_str());
  EXPECT_EQ(sys::LoadLibraryByName("Broken.dll"), nullptr);
  std::string why = sys::LastLibraryError();
  EXPECT_NE(why.find("Broken.so"), std::string::npos) << why;
  EXPECT_EQ(why.find("not found"), std::string::npos) << why;
}

// Both the searched name and the explicit path to a directory fail. The TestOrderB.so directory in
// temp_ comes before b/ in registration order, and origin 2 shows the search went on to b/.
TEST_F(LibraryTest, DirectoryIsNeverLoaded) {
  ASSERT_TRUE(fs::create_directory(temp_ + "/Folder.so"));
  ASSERT_TRUE(fs::create_directory(temp_ + "/TestOrderB.so"));
  sys::AddLibraryFolder(temp_.c_str());
  sys::AddLibraryFolder(kB.c_str());
  EXPECT_EQ(sys::LoadLibraryByName("Folder.dll"), nullptr);
  EXPECT_EQ(sys::LoadLibraryByName((temp_ + "/Folder.so").c_str()), nullptr);
  // A directory of the right name does not hide the library further on.
  sys::Library* library = sys::LoadLibraryByName("TestOrderB.dll");
  ASSERT_NE(library, nullptr) << sys::LastLibraryError();
  EXPECT_EQ(Call(library, "ProbeOrigin"), 2);
  sys::FreeLibraryByHandle(library);
}

// A relative path, an absolute path and a symlink in another folder all resolve to one file, so
// each returns byName and the use count reaches 4.
TEST_F(LibraryTest, PathsAndLinksToOneFileAreOneLibrary) {
  sys::AddLibraryFolder(kA.c_str());
  sys::Library* byName = sys::LoadLibraryByName("TestCounter.dll");
  ASSERT_NE(byName, nullptr);
  ASSERT_TRUE(sys::SetCurrentDirectory(kCwd.c_str()));
  EXPECT_EQ(sys::LoadLibraryByName("../a/TestCounter.so"), byName);
  EXPECT_EQ(sys::LoadLibraryByName((kA + "/TestCounter.so").c_str()), byName);
  fs::create_symlink(kA + "/TestCounter.so", temp_ + "/Alias.so");
  sys::AddLibraryFolder(temp_.c_str());
  EXPECT_EQ(sys::LoadLibraryByName("Alias.dll"), byName);
  EXPECT_EQ(sys::LibraryUseCount(byName), 4);
  for (int i = 0; i < 4; ++i) sys::FreeLibraryByHandle(byName);
}

// With no folders registered, libm.so.6 is found by the system's own search. The path must be
// absolute and the loaded copy shared, as for any other library.
TEST_F(LibraryTest, SystemOrderComesLast) {
  sys::Library* library = sys::LoadLibraryByName("libm.so.6");
  ASSERT_NE(library, nullptr) << sys::LastLibraryError();
  EXPECT_EQ(sys::LibraryPath(library)[0], '/');
  EXPECT_NE(sys::LibrarySymbol(library, "cos"), nullptr);
  EXPECT_EQ(sys::LoadLibraryByName("libm.so.6"), library);
  EXPECT_EQ(sys::LibraryUseCount(library), 2);
  sys::FreeLibraryByHandle(library);
  sys::FreeLibraryByHandle(library);
}

// A missing export, a null symbol or a null library give null or 0, and freeing null is ignored.
TEST_F(LibraryTest, NullAndMissingSymbols) {
  sys::AddLibraryFolder(kA.c_str());
  sys::Library* library = sys::LoadLibraryByName("TestCounter.dll");
  ASSERT_NE(library, nullptr);
  EXPECT_EQ(sys::LibrarySymbol(library, "NoSuchExport"), nullptr);
  EXPECT_EQ(sys::LibrarySymbol(library, nullptr), nullptr);
  EXPECT_EQ(sys::LibrarySymbol(nullptr, "ProbeNext"), nullptr);
  EXPECT_EQ(sys::LibraryUseCount(nullptr), 0);
  EXPECT_EQ(sys::LibraryNativeHandle(nullptr), nullptr);
  sys::FreeLibraryByHandle(nullptr);
  sys::FreeLibraryByHandle(library);
}

}  // namespace
