// Message boxes and dialog windows on a real X server paint their contents at once:
// a screenshot of the screen (the X server's pixels, not Qt's own buffer) shows the
// box's text, dark on a light face, while the box is modal inside a dialog's modal
// loop that was entered from a mouse press of a window whose timer keeps working,
// as the panel window's does. The time from the click to the painted box is
// printed for the record.
#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <iostream>

#include "qt_backend.h"
#include "ui/headless.h"
#include "ui/message_box.h"
#include "ui/test_dialog.h"
#include "xvfb_screen.h"

namespace {

namespace td = testdialog;

constexpr char kDiscard[] =
    "Actual loaded GPS Program has been modified and\nis not saved either to a file or to GPS "
    "Memory.\n\nDo you really want to continue ?";

// The screen's pixels under `widget`'s rectangle: a real screenshot.
QImage Screenshot(QWidget* widget, const QRect& local) {
  QRect global(widget->mapToGlobal(local.topLeft()), local.size());
  QScreen* screen = QGuiApplication::primaryScreen();
  return screen->grabWindow(0, global.x(), global.y(), global.width(), global.height()).toImage();
}

// How many of the pixels the screen shows agree with what the widget paints
// itself (its own rendering, Qt's buffer): a box left black, or one whose pixels
// never reached the screen, agrees nowhere but on dark pixels.
double Agreement(const QImage& screen, const QImage& painted) {
  if (screen.size() != painted.size() || screen.isNull()) return 0.0;
  int same = 0, total = 0;
  for (int y = 0; y < screen.height(); ++y) {
    for (int x = 0; x < screen.width(); ++x) {
      QRgb a = screen.pixel(x, y), b = painted.pixel(x, y);
      ++total;
      if (std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
              std::abs(qBlue(a) - qBlue(b)) <
          48)
        ++same;
    }
  }
  return double(same) / total;
}

// Dark text pixels on a light face.
bool ShowsText(const QImage& image) {
  int dark = 0, light = 0;
  for (int y = 0; y < image.height(); ++y) {
    for (int x = 0; x < image.width(); ++x) {
      int grey = qGray(image.pixel(x, y));
      dark += grey < 90;
      light += grey > 170;
    }
  }
  return dark > 40 && light > image.width() * image.height() / 2;
}

// The widget is on the screen as it paints itself, and that shows text.
bool OnScreen(QWidget* widget) {
  QImage painted = widget->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage shown = Screenshot(widget, widget->rect()).convertToFormat(QImage::Format_RGB32);
  double agreement = Agreement(shown, painted);
  if (const char* keep = std::getenv("TERVANE_SCREEN_DEBUG")) {
    std::cout << widget->metaObject()->className() << " agreement " << agreement << "\n";
    painted.save(QString(keep) + "-painted.png");
    shown.save(QString(keep) + "-shown.png");
  }
  return agreement > 0.95 && ShowsText(shown);
}

// A window standing in for the panel: an 18 Hz timer repaints it, and a press opens
// the test dialog from inside the press handler (a gauge's mouse routine).
class BusyPanel : public QWidget {
 public:
  BusyPanel() {
    resize(300, 200);
    connect(&tick_, &QTimer::timeout, this, [this] {
      ++ticks;
      update();
    });
    tick_.start(55);
  }
  int ticks = 0;

 protected:
  void mousePressEvent(QMouseEvent*) override {
    ui::RunModalDialog(td::kTemplate, td::Proc, nullptr);
  }

 private:
  QTimer tick_;
};

class Screen : public ::testing::Test {
 protected:
  void SetUp() override {
    SKIP_WITHOUT_XVFB();
    td::Reset();
    ui::headless::Reset();
    ui_qt::Install();
  }
  void TearDown() override {
    ui_qt::SetShownHook(nullptr);
    ui_qt::Uninstall();
  }
};

// Polls the screen every 10 ms until `ready` says the pixels are there; returns the
// milliseconds it took, -1 after `limitMs`.
qint64 WaitForPixels(const std::function<bool()>& ready, qint64 limitMs) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < limitMs) {
    if (ready()) return clock.elapsed();
    QTest::qWait(10);
  }
  return -1;
}

TEST_F(Screen, AMessageBoxInsideANestedModalLoopShowsItsTextAtOnce) {
  BusyPanel panel;
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel, 20000));
  qint64 dialogMs = -1, boxMs = -1;
  int answer = 0;
  QElapsedTimer sinceClick;
  ui_qt::SetShownHook([&](ui::Dialog* d) {
    QDialog* window = ui_qt::DialogWidget(d);
    QTimer::singleShot(20000, window, [d] { ui::EndDialog(d, -2); });
    // The dialog window as painted, on the screen.
    if (WaitForPixels([&] { return OnScreen(window); }, 10000) >= 0)
      dialogMs = sinceClick.elapsed();
    // A message box from inside the dialog's loop, as the data manager shows them.
    QTimer::singleShot(0, [&] {
      auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
      if (!box) return;
      auto* label = box->findChild<QLabel*>("qt_msgbox_label");
      if (label && WaitForPixels([&] { return OnScreen(label); }, 10000) >= 0)
        boxMs = sinceClick.elapsed();
      if (const char* keep = std::getenv("TERVANE_SCREEN_SHOT"))
        Screenshot(box, box->rect()).save(keep);
      box->button(QMessageBox::Cancel)->click();
    });
    answer =
        ui::MessageBox(d, kDiscard, "INFO from TervData", ui::kMbOkCancel | ui::kMbIconQuestion);
    ui::EndDialog(d, 1);
  });
  sinceClick.start();
  QTest::mouseClick(&panel, Qt::LeftButton);
  EXPECT_EQ(answer, ui::kIdCancel);
  EXPECT_GE(dialogMs, 0) << "the dialog's buttons never reached the screen";
  EXPECT_GE(boxMs, 0) << "the message box's text never reached the screen";
  EXPECT_GT(panel.ticks, 0);  // the panel's timer ran meanwhile
  std::cout << "click to painted dialog: " << dialogMs
            << " ms; click to readable message box: " << boxMs << " ms\n";
}

}  // namespace
