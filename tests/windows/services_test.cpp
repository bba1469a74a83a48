// The Win32 services layer as the modules and programs meet it on Windows: named
// areas with the system's lifetime, the named-mutex instance lock, libraries by
// name with one registry entry per file, paths with '/', device names refused as
// files, and large blocks. Run under wine64 by ./tervane win32-check; the second
// process that reads areas by name is the smoke run's.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

#include "support/temp_folder.h"
#include "sys/instance_lock.h"
#include "sys/large_block.h"
#include "sys/library.h"
#include "sys/paths.h"
#include "sys/profile.h"
#include "sys/shared_area.h"

namespace {

namespace fs = std::filesystem;

// Both shared-area tests use this name; each closes every handle it opens, so the name is gone
// before the next test creates it again.
constexpr const char kArea[] = "TERVANE_WIN_TEST_AREA";

TEST(WindowsSharedArea, CreateOpenShareAndVanishWithTheLastHolder) {
  // Starts true so that the first create has to clear it: the area did not exist before.
  bool existed = true;
  sys::SharedArea* first = sys::CreateSharedArea(kArea, 65536, &existed);
  ASSERT_NE(first, nullptr);
  EXPECT_FALSE(existed);
  // The area may be larger than asked for; only a minimum is promised.
  EXPECT_GE(sys::SharedAreaSize(first), 65536u);
  EXPECT_TRUE(sys::SharedAreaExists(kArea));

  // A smaller size on an existing name opens that area instead of failing: the size is a minimum,
  // not a match.
  sys::SharedArea* second = sys::CreateSharedArea(kArea, 118, &existed);
  ASSERT_NE(second, nullptr);
  EXPECT_TRUE(existed) << "a second create opens the existing area";
  uint32_t word = 0x11223344;
  // A word written through one handle at offset 100 is read back through the other and is also
  // found directly in the second handle's mapped view.
  ASSERT_TRUE(sys::WriteSharedArea(first, 100, &word, sizeof word));
  uint32_t seen = 0;
  ASSERT_TRUE(sys::ReadSharedArea(second, 100, &seen, sizeof seen));
  EXPECT_EQ(seen, word) << "both handles see one area";
  EXPECT_EQ(std::memcmp(static_cast<char*>(sys::SharedAreaView(second)) + 100, &word, 4), 0);

  // A reading handle refuses writes but still reads, and it counts as a holder of the area.
  sys::SharedArea* reader = sys::OpenSharedAreaForReading(kArea, 118);
  ASSERT_NE(reader, nullptr);
  EXPECT_FALSE(sys::WriteSharedArea(reader, 0, &word, sizeof word)) << "read-only view";
  EXPECT_TRUE(sys::ReadSharedArea(reader, 100, &seen, sizeof seen));

  // Closing both writing handles leaves the name alive while the reader holds it; only the
  // reader's close removes it, after which an open finds nothing.
  sys::CloseSharedArea(first);
  sys::CloseSharedArea(second);
  EXPECT_TRUE(sys::SharedAreaExists(kArea)) << "the reader still holds it";
  sys::CloseSharedArea(reader);
  EXPECT_FALSE(sys::SharedAreaExists(kArea)) << "the last holder's close removes the name";
  EXPECT_EQ(sys::OpenSharedArea(kArea, 1), nullptr);
}

TEST(WindowsSharedArea, RefusesBadNamesShortAreasAndOutOfRangeAccess) {
  // An empty name, one with a backslash and one with '/' are each refused, as are a null name and
  // a size of zero.
  for (const char* name : {"", "Global\\TERVANE", "a/b"})
    EXPECT_EQ(sys::CreateSharedArea(name, 4096), nullptr) << name;
  EXPECT_EQ(sys::CreateSharedArea(nullptr, 4096), nullptr);
  EXPECT_EQ(sys::CreateSharedArea(kArea, 0), nullptr);

  sys::SharedArea* area = sys::CreateSharedArea(kArea, 65536);
  ASSERT_NE(area, nullptr);
  // Asking for more than the existing area holds fails, whether by open or by create, instead of
  // handing back a short view.
  EXPECT_EQ(sys::OpenSharedArea(kArea, 65536 * 2), nullptr) << "shorter than asked for";
  EXPECT_EQ(sys::CreateSharedArea(kArea, 65536 * 2), nullptr) << "an existing area too short";
  char byte = 0;
  size_t size = sys::SharedAreaSize(area);
  // Bounds: the last byte inside the reported size reads, one past it fails, and offset SIZE_MAX
  // with 2 bytes, whose end wraps around to 1, must still fail.
  EXPECT_TRUE(sys::ReadSharedArea(area, size - 1, &byte, 1));
  EXPECT_FALSE(sys::ReadSharedArea(area, size, &byte, 1));
  EXPECT_FALSE(sys::ReadSharedArea(area, SIZE_MAX, &byte, 2)) << "offset + size wraps";
  // Two bytes starting at the last byte run one past the end and are refused; reading through a
  // null handle fails, and closing a null handle is accepted.
  EXPECT_FALSE(sys::WriteSharedArea(area, size - 1, "ab", 2));
  EXPECT_FALSE(sys::ReadSharedArea(nullptr, 0, &byte, 1));
  sys::CloseSharedArea(area);
  sys::CloseSharedArea(nullptr);
}

// One holder per name: a second acquire fails even inside the holding process, and a release frees
// the name for the next acquire.
TEST(WindowsInstanceLock, OneHolderAtATime) {
  const char* name = "Tervane test lock 1.0";
  sys::InstanceLock* held = sys::AcquireInstanceLock(name);
  ASSERT_NE(held, nullptr);
  EXPECT_EQ(sys::AcquireInstanceLock(name), nullptr) << "this process holds it already";
  // A name without a backslash comes back unchanged as the lock file's name.
  EXPECT_EQ(sys::InstanceLockFile(name), name);
  sys::ReleaseInstanceLock(held);
  sys::InstanceLock* again = sys::AcquireInstanceLock(name);
  EXPECT_NE(again, nullptr) << "free again once released";
  sys::ReleaseInstanceLock(again);

  // A '\' would name another namespace: it is kept apart as '_'.
  sys::InstanceLock* slashed = sys::AcquireInstanceLock("Local\\Tervane");
  ASSERT_NE(slashed, nullptr);
  EXPECT_EQ(sys::InstanceLockFile("Local\\Tervane"), "Local_Tervane");
  sys::ReleaseInstanceLock(slashed);
  // Empty and null names acquire nothing.
  EXPECT_EQ(sys::AcquireInstanceLock(""), nullptr);
  EXPECT_EQ(sys::AcquireInstanceLock(nullptr), nullptr);
}

class WindowsLibrary : public ::testing::Test {
 protected:
  // Clearing the registered folders after each test keeps one test's folder from letting another
  // test's load succeed.
  void TearDown() override { sys::ClearLibraryFolders(); }
};

using ProbeRoutine = int (*)();

// The probe library sits in probe/ beside the test program (a Windows path at run
// time, unlike a folder compiled in).
std::string ProbeDir() { return sys::ProgramDirectory() + "/probe"; }

TEST_F(WindowsLibrary, LoadsByNameFromARegisteredFolderOncePerFile) {
  sys::AddLibraryFolder(ProbeDir().c_str());
  sys::Library* first = sys::LoadLibraryByName("TestProbe.dll");
  ASSERT_NE(first, nullptr) << sys::LastLibraryError();
  auto next = reinterpret_cast<ProbeRoutine>(sys::LibrarySymbol(first, "ProbeNext"));
  ASSERT_NE(next, nullptr);
  // ProbeNext counts its calls inside the library: 1 right after a load.
  EXPECT_EQ(next(), 1);

  // Another spelling of the same file is the same library, its state kept.
  sys::Library* second = sys::LoadLibraryByName("testprobe.DLL");
  // Same handle and a use count of 2, and the counter goes on to 2 instead of restarting, so the
  // file was not loaded a second time.
  EXPECT_EQ(second, first);
  EXPECT_EQ(sys::LibraryUseCount(first), 2);
  EXPECT_EQ(next(), 2);
  std::string path = sys::LibraryPath(first);
  // The path is given with '/' only and names the file.
  EXPECT_EQ(path.find('\\'), std::string::npos) << path;
  EXPECT_NE(path.find("TestProbe.dll"), std::string::npos) << path;
  EXPECT_EQ(sys::LibrarySymbol(first, "NoSuchRoutine"), nullptr);

  // Each load needs its own free: the first free only lowers the use count to 1, and the second
  // unloads.
  sys::FreeLibraryByHandle(second);
  EXPECT_EQ(sys::LibraryUseCount(first), 1);
  sys::FreeLibraryByHandle(first);

  // Unloaded: a fresh load starts the counter again.
  sys::Library* fresh = sys::LoadLibraryByName("TestProbe.dll");
  ASSERT_NE(fresh, nullptr);
  EXPECT_EQ(reinterpret_cast<ProbeRoutine>(sys::LibrarySymbol(fresh, "ProbeNext"))(), 1);
  sys::FreeLibraryByHandle(fresh);
}

TEST_F(WindowsLibrary, ARelativeFolderCountsFromTheCurrentDirectory) {
  std::string start = sys::CurrentDirectory();
  // With the program's folder as the current directory, the relative "probe" resolves to
  // ProbeDir(), so the loaded path starts with ProbeDir() followed by '/'; the starting directory
  // is restored at the end.
  ASSERT_TRUE(sys::SetCurrentDirectory(sys::ProgramDirectory().c_str()));
  sys::AddLibraryFolder("probe");
  sys::Library* library = sys::LoadLibraryByName("TestProbe.dll");
  EXPECT_NE(library, nullptr) << sys::LastLibraryError();
  EXPECT_EQ(std::string(sys::LibraryPath(library)).rfind(ProbeDir() + "/", 0), 0u)
      << sys::LibraryPath(library);
  sys::FreeLibraryByHandle(library);
  ASSERT_TRUE(sys::SetCurrentDirectory(start.c_str()));
}

TEST_F(WindowsLibrary, MissingNamesAndFoldersFailWithAReason) {
  // No folder is registered in this test, so a bare name is not found, and the error names the
  // file.
  EXPECT_EQ(sys::LoadLibraryByName("TestProbe.dll"), nullptr) << "its folder is not registered";
  EXPECT_NE(sys::LastLibraryError().find("TestProbe.dll"), std::string::npos);
  EXPECT_EQ(sys::LoadLibraryByName(""), nullptr);
  EXPECT_EQ(sys::LoadLibraryByName(nullptr), nullptr);
  // A missing file named together with its folder fails, and the error says it was not found.
  std::string inFolder = ProbeDir() + "/Missing.dll";
  EXPECT_EQ(sys::LoadLibraryByName(inFolder.c_str()), nullptr);
  EXPECT_NE(sys::LastLibraryError().find("not found"), std::string::npos);
  // A name with a folder is that file only, and loads it.
  std::string exact = ProbeDir() + "/TestProbe.dll";
  sys::Library* library = sys::LoadLibraryByName(exact.c_str());
  EXPECT_NE(library, nullptr) << sys::LastLibraryError();
  sys::FreeLibraryByHandle(library);
  // A system library is found in the system's own order.
  sys::Library* kernel = sys::LoadLibraryByName("kernel32.dll");
  EXPECT_NE(kernel, nullptr);
  sys::FreeLibraryByHandle(kernel);
}

class WindowsPaths : public ::testing::Test {
 protected:
  // Each test gets a fresh folder holding TERVANE.dat with the single byte 'x' and an empty
  // Programs folder; the profile test counts on exactly these entries.
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.string();
    std::ofstream(dir_ + "/TERVANE.dat") << "x";
    fs::create_directory(dir_ + "/Programs");
  }
  testsupport::TempFolder folder_{"tervane-winpaths"};
  std::string dir_;
};

TEST_F(WindowsPaths, CurrentDirectoryUsesSlashesAndFilesMatchIgnoringCase) {
  std::string start = sys::CurrentDirectory();
  ASSERT_TRUE(sys::SetCurrentDirectory(dir_.c_str()));
  std::string current = sys::CurrentDirectory();
  EXPECT_EQ(current.find('\\'), std::string::npos) << current;
  // Compared with the canonical form of dir_, since the current directory comes back as a resolved
  // path with '/' only.
  EXPECT_EQ(fs::path(current), fs::canonical(dir_));
  // The result is the entry as the folder spells it: an empty folder means the current one, and
  // "." yields a "./" prefix.
  EXPECT_EQ(sys::FindFileIgnoringCase("", "tervane.DAT"), "TERVANE.dat") << "the entry's spelling";
  EXPECT_EQ(sys::FindFileIgnoringCase(".", "programs"), "./Programs");
  // A separator of either kind, a wildcard, an empty name or a missing one each give "".
  for (const char* none : {"", "Programs/x", "Programs\\x", "*.dat", "missing"})
    EXPECT_EQ(sys::FindFileIgnoringCase(".", none), "") << none;
  // A file cannot become the current directory.
  EXPECT_FALSE(sys::SetCurrentDirectory("TERVANE.dat"));
  ASSERT_TRUE(sys::SetCurrentDirectory(start.c_str()));
  std::string program = sys::ProgramDirectory();
  EXPECT_EQ(program.find('\\'), std::string::npos) << program;
  // No backslash and no trailing '/', so callers append "/name", as ProbeDir() does.
  EXPECT_NE(program.back(), '/');
}

TEST_F(WindowsPaths, OnlyDiskFilesOpenForReading) {
  struct Case {
    std::string path;
    // -1 means the open must fail while errno is not checked, as for the folder; a device name
    // gives EINVAL, and a missing or empty path gives ENOENT.
    int error;  // 0: opens
  } const cases[] = {{dir_ + "/TERVANE.dat", 0},
                     {dir_ + "/Programs", -1},
                     {"NUL", EINVAL},
                     {dir_ + "/missing", ENOENT},
                     {"", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    // Cleared first, so that a value found afterwards comes from this open.
    errno = 0;
    FILE* file = sys::OpenRegularFileStream(c.path.c_str());
    if (c.error == 0) {
      ASSERT_NE(file, nullptr);
      EXPECT_EQ(std::fgetc(file), 'x');
      std::fclose(file);
    } else {
      EXPECT_EQ(file, nullptr);
      if (c.error > 0) {
        EXPECT_EQ(errno, c.error);
      }
    }
  }
  EXPECT_TRUE(sys::IsRegularFile((dir_ + "/TERVANE.dat").c_str()));
  EXPECT_FALSE(sys::IsRegularFile((dir_ + "/Programs").c_str()));
  EXPECT_TRUE(sys::IsDirectory((dir_ + "/Programs").c_str()));
  EXPECT_FALSE(sys::IsDirectory(nullptr));
}

TEST_F(WindowsPaths, ProfileReplacedInPlaceKeepsOtherLines) {
  std::string path = dir_ + "/TervData.ini";
  // Written in binary with CRLF line ends and read back byte for byte.
  std::ofstream(path, std::ios::binary) << "; kept\r\n[S]\r\nk=1\r\nother=x\r\n";
  ASSERT_TRUE(sys::WriteProfileString(path, "S", "k", "2"));
  ASSERT_TRUE(sys::WriteProfileString(path, "New", "a", "b"));
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The value is replaced on its own line, the comment and the other key stay, and a new section
  // is appended at the end with the same line ends.
  EXPECT_EQ(text, "; kept\r\n[S]\r\nk=2\r\nother=x\r\n[New]\r\na=b\r\n");
  // Section and key match ignoring case.
  EXPECT_EQ(sys::ReadProfileString(path, "s", "K", "", 10), "2");
  // Writing a profile onto a folder fails and leaves the folder in place.
  EXPECT_FALSE(sys::WriteProfileString(dir_ + "/Programs", "S", "k", "v")) << "a folder";
  EXPECT_TRUE(fs::is_directory(dir_ + "/Programs"));
  size_t entries = 0;
  for (const auto& entry : fs::directory_iterator(dir_)) entries += entry.exists();
  // Three entries (the .dat file, Programs and the .ini) mean that no temporary file from the
  // rewrites remains.
  EXPECT_EQ(entries, 3u) << "no temporary file left";
}

// Saving a program replaces the file in place, which rename() refuses on Windows.
TEST_F(WindowsPaths, RenameReplacingOverwritesAnExistingFile) {
  std::string target = dir_ + "/TERVANE.dat", temporary = dir_ + "/TERVANE.dat.tmp";
  std::ofstream(temporary) << "new";
  // The target held "x"; after the move it holds "new" and the temporary name is gone, so a second
  // move has no source and fails.
  ASSERT_TRUE(sys::RenameReplacing(temporary.c_str(), target.c_str()));
  std::ifstream in(target);
  std::string text;
  in >> text;
  EXPECT_EQ(text, "new");
  EXPECT_FALSE(fs::exists(temporary));
  EXPECT_FALSE(sys::RenameReplacing(temporary.c_str(), target.c_str())) << "nothing to move";
  EXPECT_FALSE(sys::RenameReplacing(nullptr, target.c_str()));
}

TEST(WindowsLargeBlock, AlignedZeroedAndWritable) {
  size_t granted = 0;
  // Asking for one byte more than a unit grants two whole units (a unit of U bytes asked for U+1
  // gives 2U); the block starts on a unit boundary, is zeroed at both ends and takes a write at
  // its last byte.
  void* block = sys::AllocateLargeBlock(sys::kLargeBlockBytes + 1, &granted);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(granted, 2 * sys::kLargeBlockBytes);
  EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % sys::kLargeBlockBytes, 0u);
  auto* bytes = static_cast<unsigned char*>(block);
  EXPECT_EQ(bytes[0] | bytes[granted - 1], 0);
  bytes[granted - 1] = 7;
  // The free is given the granted size, not the size asked for.
  sys::FreeLargeBlock(block, granted);
}

}  // namespace
