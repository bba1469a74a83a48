// What shows a pilot where a panel can be clicked: the cursor of each cursor id,
// the cursor of the rectangle under the pointer, the outline that F1 toggles, and
// the layout's instructions in the side panel; and what the map pane could not load.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMainWindow>
#include <QTest>
#include <QTextDocument>
#include <filesystem>
#include <fstream>
#include <memory>

#include "gui/map_pane.h"
#include "gui/panel_cursors.h"
#include "gui/panel_window.h"
#include "host.h"
#include "panel/gauge_records.h"
#include "support/temp_folder.h"
#include "support/test_panel/recorder_gauge.h"

namespace {

struct CursorCase {
  int32_t id;
  Qt::CursorShape shape;
  int tipY;  // drawn cursors: the hot spot's row (the arrow's tip)
};

TEST(PanelCursors, EachCursorIdHasItsShape) {
  const CursorCase cases[] = {
      {kCursorIncrease, Qt::BitmapCursor, 1},   // arrow up with "+"
      {kCursorDecrease, Qt::BitmapCursor, 22},  // arrow down with "-"
      {kCursorButton, Qt::PointingHandCursor, -1},
      {kCursorNone, Qt::ArrowCursor, -1},
      {0, Qt::ArrowCursor, -1},
      {3, Qt::ArrowCursor, -1},
      {4, Qt::ArrowCursor, -1},
  };
  for (const CursorCase& c : cases) {
    SCOPED_TRACE(c.id);
    QCursor cursor = host::PanelCursor(c.id);
    EXPECT_EQ(cursor.shape(), c.shape);
    if (c.shape != Qt::BitmapCursor) continue;
    EXPECT_EQ(cursor.hotSpot().y(), c.tipY);
    // The arrow is drawn at its tip's end.
    QImage image = cursor.pixmap().toImage();
    EXPECT_GT(qAlpha(image.pixel(cursor.hotSpot().x(), c.tipY == 1 ? 3 : 20)), 0);
  }
  EXPECT_NE(host::PanelCursor(kCursorIncrease).pixmap().toImage(),
            host::PanelCursor(kCursorDecrease).pixmap().toImage());
}

// The cursor, and the tooltip where the module's art names the action.
TEST(PanelCursors, ThePointerTakesTheCursorAndHintOfTheRectangleUnderIt) {
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 2.0);
  window.show();
  QWidget* view = window.View();
  QTest::mouseMove(view, QPoint(2 * 15, 2 * 15));  // the click button, scaled
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(view->toolTip(), Qt::convertFromPlainText("Counts the clicks"));
  QTest::mouseMove(view, QPoint(2 * 35, 2 * 15));  // between the buttons
  EXPECT_EQ(view->cursor().shape(), Qt::ArrowCursor);
  EXPECT_EQ(view->toolTip(), "");
  QTest::mouseMove(view, QPoint(2 * 45, 2 * 15));  // the block button: no hint
  EXPECT_EQ(view->cursor().shape(), Qt::PointingHandCursor);
  EXPECT_EQ(view->toolTip(), "");
}

TEST(PanelCursors, F1OutlinesTheClickableRectanglesAndTheInstructionsShow) {
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 1.0);
  window.SetInstructions("Click the title line to open the data manager.");
  window.show();
  QApplication::setActiveWindow(&window);
  auto edgeOfClickButton = [&] {
    // The rectangle's top left corner, where the dashed outline starts.
    return window.View()->grab().toImage().pixel(recorder::kClickButton.x,
                                                 recorder::kClickButton.y);
  };
  QRgb before = edgeOfClickButton();
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_TRUE(window.View()->Outline());
  QRgb outlined = edgeOfClickButton();
  EXPECT_NE(outlined, before);
  EXPECT_GT(qRed(outlined), 200);
  EXPECT_GT(qBlue(outlined), 200);
  QTest::keyClick(&window, Qt::Key_F1);
  EXPECT_FALSE(window.View()->Outline());
  bool shown = false;
  for (QLabel* label : window.findChildren<QLabel*>())
    shown |= label->text().startsWith("Click the title line") && label->isVisible();
  EXPECT_TRUE(shown);
}

// A damaged land file and an empty database folder leave the map pane's layers
// empty, and the pane says so instead of drawing a blank sea without a word.
TEST(MapPane, WhatItCouldNotLoadIsTold) {
  testsupport::TempFolder sim;
  std::filesystem::path folder = sim.path() / "TERVANE" / "FS98dtb";
  std::filesystem::create_directories(folder);
  std::ofstream(folder / "land-50m.tvl", std::ios::binary) << "not a land file";
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  std::string notes;
  std::unique_ptr<QMainWindow> shell(
      host::WrapWithMapPane(new host::PanelWindow(panel, 1.0), sim.path().string(), true, &notes));
  EXPECT_NE(notes.find("no land: "), std::string::npos) << notes;
  EXPECT_NE(notes.find("no airports or navaids in " + folder.string()), std::string::npos) << notes;
}

}  // namespace
