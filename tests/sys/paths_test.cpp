// Current directory, file kinds, the program folder and the case-insensitive
// lookup of a typed file name.
#include "sys/paths.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include "support/fifo_watchdog.h"
#include "support/temp_folder.h"
#include "sys/current_directory_keeper.h"
#include "sys/runtime_folder.h"

namespace {

namespace fs = std::filesystem;

class PathsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(folder_.ok());
    dir_ = folder_.string();
    for (const char* name : {"A_EUR.dtb", "a_eur.dtb", "n_eur.DTB", "TERVANE.dat"})
      std::ofstream(dir_ + "/" + name) << "x";
    fs::create_directory(dir_ + "/Programs");
  }
  testsupport::TempFolder folder_{"tervane-paths"};
  std::string dir_;
};

TEST_F(PathsTest, FindFileIgnoringCase) {
  struct Case {
    const char* typed;
    const char* found;  // "" for no match
  } const cases[] = {
      {"A_EUR.dtb", "A_EUR.dtb"},  // exact
      {"a_eur.dtb", "a_eur.dtb"},  // exact, though another spelling exists
      {"A_Eur.DTB", "A_EUR.dtb"},  // several differ in case: the smallest name
      {"N_EUR.dtb", "n_eur.DTB"},  // only a different case exists
      {"tervane.DAT", "TERVANE.dat"},
      {"programs", "Programs"},  // folders are entries too
      {"S_EUR.dtb", ""},
      {"Programs/x", ""},  // one entry only
      {"", ""},
  };
  for (const Case& c : cases) {
    std::string expected = *c.found ? dir_ + "/" + c.found : "";
    EXPECT_EQ(sys::FindFileIgnoringCase(dir_, c.typed), expected) << c.typed;
  }
  EXPECT_EQ(sys::FindFileIgnoringCase(dir_ + "/", "n_eur.dtb"), dir_ + "/n_eur.DTB");
  EXPECT_EQ(sys::FindFileIgnoringCase(dir_ + "/missing", "A_EUR.dtb"), "");
}

TEST_F(PathsTest, RelativeFolderAndCurrentDirectory) {
  std::string start = sys::CurrentDirectory();
  ASSERT_TRUE(sys::SetCurrentDirectory(dir_.c_str()));
  EXPECT_EQ(sys::CurrentDirectory(), fs::canonical(dir_).string());
  EXPECT_EQ(sys::FindFileIgnoringCase("", "tervane.dat"), "TERVANE.dat");
  EXPECT_EQ(sys::FindFileIgnoringCase("Programs", "x"), "");
  EXPECT_FALSE(sys::SetCurrentDirectory((dir_ + "/TERVANE.dat").c_str()));
  EXPECT_FALSE(sys::SetCurrentDirectory(""));
  EXPECT_FALSE(sys::SetCurrentDirectory(nullptr));
  ASSERT_TRUE(sys::SetCurrentDirectory(start.c_str()));
}

// A kept folder that was removed meanwhile cannot be current again: the user is
// told, with the folder and where relative paths now lead, instead of files that go
// missing without a word.
TEST_F(PathsTest, AKeptFolderThatWasRemovedIsSaid) {
  std::string start = sys::CurrentDirectory();
  std::string kept = dir_ + "/Programs";
  ASSERT_TRUE(sys::SetCurrentDirectory(kept.c_str()));
  testing::internal::CaptureStderr();
  {
    sys::CurrentDirectoryKeeper keeper;
    ASSERT_TRUE(sys::SetCurrentDirectory(dir_.c_str()));  // as a file dialog moves it
    fs::remove(kept);
  }
  std::string said = testing::internal::GetCapturedStderr();
  EXPECT_NE(said.find("cannot make " + fs::canonical(dir_).string() +
                      "/Programs the current folder again"),
            std::string::npos)
      << said;
  EXPECT_NE(said.find("relative paths now resolve against " + fs::canonical(dir_).string()),
            std::string::npos)
      << said;
  EXPECT_EQ(sys::CurrentDirectory(), fs::canonical(dir_).string());
  // A folder that is there is made current again without a word.
  testing::internal::CaptureStderr();
  {
    sys::CurrentDirectoryKeeper keeper;
    ASSERT_TRUE(sys::SetCurrentDirectory(start.c_str()));
  }
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(sys::CurrentDirectory(), fs::canonical(dir_).string());
  ASSERT_TRUE(sys::SetCurrentDirectory(start.c_str()));
}

// Qt's runtime folder for programs started without one: made private, and used only
// while it is this user's own folder that nobody else can reach.
TEST_F(PathsTest, TheRuntimeFolderIsOnlyThisUsersPrivateOne) {
  const char* was = std::getenv("XDG_RUNTIME_DIR");
  std::string saved = was ? was : "";
  std::string folder = dir_ + "/tervane-runtime-" + std::to_string(geteuid());
  auto fresh = [] { unsetenv("XDG_RUNTIME_DIR"); };
  std::string why;

  fresh();
  ASSERT_TRUE(sys::PrepareRuntimeFolder(dir_, &why)) << why;
  ASSERT_NE(std::getenv("XDG_RUNTIME_DIR"), nullptr);
  EXPECT_EQ(std::string(std::getenv("XDG_RUNTIME_DIR")), folder);
  EXPECT_EQ(fs::status(folder).permissions() & fs::perms::all, fs::perms::owner_all);
  EXPECT_TRUE(sys::PrepareRuntimeFolder(dir_, &why));  // set already: left as it is

  struct Case {
    const char* what;
    std::function<void()> plant;
    const char* said;
    bool saidBefore;  // the same words again: said once only
  } cases[] = {
      {"opened to others",
       [&] { fs::permissions(folder, fs::perms::others_read, fs::perm_options::add); },
       "others have access", false},
      {"a link to another folder",
       [&] {
         fs::remove_all(folder);
         fs::create_directory_symlink(dir_ + "/Programs", folder);
       },
       "not a folder", false},
      {"a file",
       [&] {
         fs::remove_all(folder);
         std::ofstream(folder) << "x";
       },
       "not a folder", true},
  };
  for (const Case& c : cases) {
    fs::remove_all(folder);
    fs::create_directory(folder);
    fs::permissions(folder, fs::perms::owner_all);
    c.plant();
    fresh();
    testing::internal::CaptureStderr();
    EXPECT_FALSE(sys::PrepareRuntimeFolder(dir_, &why)) << c.what;
    std::string said = testing::internal::GetCapturedStderr();
    EXPECT_NE(why.find(c.said), std::string::npos) << c.what << ": " << why;
    EXPECT_EQ(said.find("not using " + folder) != std::string::npos, !c.saidBefore)
        << c.what << ": " << said;
    EXPECT_EQ(std::getenv("XDG_RUNTIME_DIR"), nullptr) << c.what;
    fs::remove_all(folder);
  }
  if (!saved.empty()) setenv("XDG_RUNTIME_DIR", saved.c_str(), 1);
}

TEST_F(PathsTest, FileKinds) {
  EXPECT_TRUE(sys::IsDirectory(dir_.c_str()));
  EXPECT_FALSE(sys::IsRegularFile(dir_.c_str()));
  std::string file = dir_ + "/TERVANE.dat";
  EXPECT_TRUE(sys::IsRegularFile(file.c_str()));
  EXPECT_FALSE(sys::IsDirectory(file.c_str()));
  EXPECT_FALSE(sys::IsRegularFile((dir_ + "/none").c_str()));
  EXPECT_FALSE(sys::IsDirectory(nullptr));
  EXPECT_FALSE(sys::IsRegularFile(nullptr));
}

// Only regular files open, and nothing makes the open wait.
TEST_F(PathsTest, OpenRegularFileForReading) {
  testsupport::FifoWithWatchdog fifo(dir_ + "/fifo");
  ASSERT_TRUE(fifo.made());
  struct Case {
    std::string path;
    int error;  // 0: opens
  };
  const Case cases[] = {{dir_ + "/TERVANE.dat", 0},   {dir_ + "/fifo", EINVAL},
                        {dir_ + "/Programs", EINVAL}, {"/dev/zero", EINVAL},
                        {dir_ + "/missing", ENOENT},  {"", ENOENT}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    errno = 0;
    int fd = sys::OpenRegularFileForReading(c.path.c_str());
    if (c.error == 0) {
      ASSERT_GE(fd, 0);
      char byte = 0;
      EXPECT_EQ(read(fd, &byte, 1), 1);
      EXPECT_EQ(byte, 'x');
      EXPECT_EQ(fcntl(fd, F_GETFL) & O_NONBLOCK, 0);
      EXPECT_NE(fcntl(fd, F_GETFD) & FD_CLOEXEC, 0);
      close(fd);
    } else {
      EXPECT_EQ(fd, -1);
      EXPECT_EQ(errno, c.error);
    }
  }
  FILE* stream = sys::OpenRegularFileStream((dir_ + "/TERVANE.dat").c_str());
  ASSERT_NE(stream, nullptr);
  EXPECT_EQ(std::fgetc(stream), 'x');
  std::fclose(stream);
  EXPECT_EQ(sys::OpenRegularFileStream((dir_ + "/fifo").c_str()), nullptr);
}

TEST_F(PathsTest, ProgramDirectoryIsTheExecutablesFolder) {
  std::string folder = sys::ProgramDirectory();
  EXPECT_EQ(folder, fs::canonical("/proc/self/exe").parent_path().string());
  EXPECT_NE(folder.back(), '/');
}

}  // namespace
