// A refusal is seen: under Qt the beep of a field in error flashes that field (the
// headless log still records the beep).
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QLineEdit>
#include <QTest>
#include <QTimer>

#include "qt_backend.h"
#include "ui/headless.h"
#include "ui/test_dialog.h"

namespace {

namespace td = testdialog;

TEST(Refusal, TheRefusedFieldFlashesAndTheBeepIsRecorded) {
  td::Reset();
  ui::headless::Reset();
  ui_qt::Install();
  QString during, after;
  // Runs once the dialog is shown, so the clicks reach live controls; the 10 s timer ends the
  // dialog with -2 should nothing else end it.
  ui_qt::SetShownHook([&](ui::Dialog* d) {
    QTimer::singleShot(10000, ui_qt::DialogWidget(d), [d] { ui::EndDialog(d, -2); });
    auto* degrees = qobject_cast<QLineEdit*>(ui_qt::ControlWidget(d, td::kDegrees));
    QTest::mouseClick(degrees, Qt::LeftButton);
    QTest::keyClicks(degrees, "200");
    // 200 is above 180, so Degrees is refused as the focus leaves it for Add; its style sheet is
    // read at once, during the flash, and again 600 ms later, when the flash must be over.
    QTest::mouseClick(ui_qt::ControlWidget(d, td::kAdd), Qt::LeftButton);  // refused
    during = degrees->styleSheet();
    QTest::qWait(600);
    after = degrees->styleSheet();
    QTest::keyClicks(degrees, "90");
    QTest::mouseClick(ui_qt::ControlWidget(d, td::kOk), Qt::LeftButton);
  });
  ui::RunModalDialog(td::kTemplate, td::Proc, nullptr);
  ui_qt::SetShownHook(nullptr);
  ui_qt::Uninstall();
  EXPECT_TRUE(during.contains("background-color")) << during.toStdString();
  EXPECT_FALSE(after.contains("background-color")) << after.toStdString();
  // Under Qt the refusal still leaves exactly one beep in the headless log.
  EXPECT_EQ(ui::headless::Beeps().size(), 1u);
}

}  // namespace
