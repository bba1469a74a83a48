// File dialogs that cannot hang: under Qt a folder holding FIFOs and a device node
// is listed (icons and types guessed) and a file chosen without anything being
// opened; and a proposed folder that cannot be listed safely (/proc, /sys, /dev,
// a missing one) is not forced on the dialog.
#include "ui/file_dialog.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/sysmacros.h>
#include <unistd.h>

#include <QApplication>
#include <QElapsedTimer>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QTimer>
#include <chrono>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <thread>

#include "qt_backend.h"
#include "support/fifo_watchdog.h"
#include "support/temp_folder.h"
#include "ui/backend.h"
#include "ui/headless.h"

namespace {

namespace fs = std::filesystem;

class FileDialogs : public ::testing::Test {
 protected:
  void SetUp() override {
    ui::headless::Reset();
    ASSERT_TRUE(folder_.ok());
  }
  // A chosen file makes its folder the current directory; the folder goes.
  void TearDown() override {
    ui_qt::Uninstall();
    fs::current_path(start_);
  }
  fs::path start_ = fs::current_path();
  testsupport::TempFolder folder_;
};

// A thread that ends the test program should the GUI thread hang in a read that
// nothing will ever end (a file of /proc): a failure instead of a stuck run.
class HangWatchdog {
 public:
  explicit HangWatchdog(const char* what, int seconds = 20)
      : thread_([this, what, seconds] {
          std::unique_lock<std::mutex> lock(mutex_);
          if (!done_.wait_for(lock, std::chrono::seconds(seconds), [this] { return finished_; })) {
            std::fprintf(stderr, "FAILED: %s hung for %d s\n", what, seconds);
            std::_Exit(1);
          }
        }) {}
  ~HangWatchdog() {
    {
      std::lock_guard<std::mutex> lock(mutex_);
      finished_ = true;
    }
    done_.notify_all();
    thread_.join();
  }

 private:
  std::mutex mutex_;
  std::condition_variable done_;
  bool finished_ = false;
  std::thread thread_;
};

// Once the dialog lists `folder` with `name` in it, every entry's type and icon are
// asked for (what the view shows), then `name` is chosen (or the dialog cancelled
// when `name` is ""). A dialog that never gets there is cancelled after 8 s.
void ActOnceListed(QTimer* poll, const QString& folder, const QString& name, int* listed) {
  auto clock = std::make_shared<QElapsedTimer>();
  clock->start();
  QObject::connect(poll, &QTimer::timeout, [=] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    if (clock->elapsed() > 8000) {
      poll->stop();
      QMetaObject::invokeMethod(dialog, "reject");
      return;
    }
    auto* model = dialog->findChild<QFileSystemModel*>();
    if (!model) return;
    QModelIndex root = model->index(folder);
    QString wanted = name.isEmpty() ? QString() : folder + "/" + name;
    if (model->rowCount(root) == 0 || (!wanted.isEmpty() && !model->index(wanted).isValid()))
      return;
    for (int row = 0; row < model->rowCount(root); ++row) {
      (void)model->data(model->index(row, 2, root));  // the type
      (void)model->fileIcon(model->index(row, 0, root));
    }
    *listed = model->rowCount(root);
    if (wanted.isEmpty()) {
      poll->stop();
      QMetaObject::invokeMethod(dialog, "reject");
      return;
    }
    // Chosen, then accepted on a later tick once the dialog shows the choice: on a
    // loaded machine the dialog may still be putting its initial name in place,
    // which would otherwise win.
    if (dialog->selectedFiles().value(0) != wanted) {
      dialog->selectFile(wanted);
      return;
    }
    poll->stop();
    QMetaObject::invokeMethod(dialog, "accept");
  });
  poll->start(20);
}

TEST_F(FileDialogs, AFolderOfFifosAndDevicesIsListedWithoutWaiting) {
  std::string dir = folder_.string();
  std::ofstream(dir + "/plan.prg") << "EGLL\r\n";
  // FIFOs, one named like a program file: should the dialog open one, a writer
  // comes after 3 s and the bound below fails instead of the run hanging.
  testsupport::FifoWithWatchdog fifo(dir + "/pipe");
  testsupport::FifoWithWatchdog namedFifo(dir + "/pipe.prg");
  ASSERT_TRUE(fifo.made() && namedFifo.made());
  if (geteuid() == 0) {  // a character device with the null device's numbers
    EXPECT_EQ(mknod((dir + "/device.prg").c_str(), S_IFCHR | 0600, makedev(1, 3)), 0);
  }
  ui_qt::Install();
  HangWatchdog watchdog("the file dialog on FIFOs and a device");
  ui::FileDialogSettings settings;
  settings.title = "Open";
  settings.initialFolder = dir;
  std::string path = "NoName.prg";
  QElapsedTimer clock;
  clock.start();
  int listed = 0;
  QTimer poll;
  ActOnceListed(&poll, QString::fromStdString(dir), "plan.prg", &listed);
  ASSERT_TRUE(ui::GetOpenFileName(settings, path));
  EXPECT_EQ(path, dir + "/plan.prg");
  EXPECT_GE(listed, 1);
  EXPECT_LT(clock.elapsed(), 2500) << "the dialog waited on a special file";
}

// Qt's own provider reads the first bytes of /proc/kmsg to guess its type, and that
// read waits for the next kernel message: the dialog froze unpainted. A user can
// still type /proc into the dialog, so the dialog itself must list it safely.
TEST_F(FileDialogs, ProcIsListedWithoutReadingItsFiles) {
  ui_qt::Install();
  HangWatchdog watchdog("the file dialog in /proc");
  ui::FileDialogSettings settings;
  settings.title = "Open";
  ui::FileDialogRequest request{false, &settings, "/proc", ""};
  QElapsedTimer clock;
  clock.start();
  int listed = 0;
  QTimer poll;
  ActOnceListed(&poll, "/proc", "", &listed);
  EXPECT_EQ(ui::CurrentBackend().ShowFileDialog(request), "");
  EXPECT_GT(listed, 5);
  EXPECT_LT(clock.elapsed(), 5000);
}

// Where a dialog proposed in `proposed` opens, with the caller's folder `initial`.
struct FolderCase {
  const char* why;
  std::string proposed;
  std::string initial;
  std::string opensIn;
};

TEST_F(FileDialogs, AFolderThatCannotBeListedSafelyIsNotForced) {
  std::string dir = folder_.string(), programs = dir + "/Programs";
  fs::create_directories(programs);
  std::string cwd = fs::current_path().string();
  const FolderCase cases[] = {
      {"an ordinary folder", dir + "/plan.prg", programs, dir},
      {"/proc after a failed save", "/proc/forbidden.prg", programs, programs},
      {"below /proc", "/proc/self/x.prg", programs, programs},
      {"/sys", "/sys/kernel/x.prg", programs, programs},
      {"/dev", "/dev/x.prg", programs, programs},
      // Below /dev on an ordinary file system (tmpfs): refused by its place alone.
      {"below /dev", "/dev/shm/x.prg", programs, programs},
      {"a folder that is gone", dir + "/gone/x.prg", programs, programs},
      {"a file taken for a folder", programs + "/../plan.prg/x.prg", programs, programs},
      {"the caller's folder unsafe too", "/proc/x.prg", "/proc", cwd},
  };
  std::ofstream(dir + "/plan.prg") << "EGLL\r\n";
  for (const FolderCase& c : cases) {
    SCOPED_TRACE(c.why);
    ui::headless::CancelFileDialog();
    ui::FileDialogSettings settings;
    settings.initialFolder = c.initial;
    std::string path = c.proposed;
    EXPECT_FALSE(ui::GetSaveFileName(settings, path));
    ASSERT_FALSE(ui::headless::FileDialogs().empty());
    EXPECT_EQ(ui::headless::FileDialogs().back().folder, c.opensIn);
    // The proposed name stays.
    EXPECT_EQ(ui::headless::FileDialogs().back().proposedName,
              c.proposed.substr(c.proposed.rfind('/') + 1));
  }
}

// The platform lists a filter's patterns with ';' and names often show them so;
// Qt reads them from the name's last parentheses, separated by blanks. Every filter
// reaches the dialog once, in Qt's form, and still matches what it lists.
TEST_F(FileDialogs, FiltersShowTheirPatternsOnceInQtsForm) {
  ui_qt::Install();
  static const ui::FileFilter filters[] = {{"GPS Program (*.prg)", "*.prg"},
                                           {"FlightGear route (*.fgfp;*.xml)", "*.fgfp;*.xml"},
                                           {"Route string (*.txt *.rte)", "*.txt;*.rte"},
                                           {"Plain", "*.pln"}};
  ui::FileDialogSettings settings;
  settings.initialFolder = folder_.string();
  settings.filters = filters;
  settings.filterCount = 4;
  QStringList shown;
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    poll.stop();
    shown = dialog->nameFilters();
    QMetaObject::invokeMethod(dialog, "reject");
  });
  poll.start(20);
  std::string path = "NoName.prg";
  EXPECT_FALSE(ui::GetOpenFileName(settings, path));
  EXPECT_EQ(shown, QStringList({"GPS Program (*.prg)", "FlightGear route (*.fgfp *.xml)",
                                "Route string (*.txt *.rte)", "Plain (*.pln)"}));
}

}  // namespace
