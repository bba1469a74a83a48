// The panel window, offscreen: a click on the window's pixel over a rectangle
// reaches its routine (at 1:1 and scaled), and the window shows what the renderer draws.
#include <gtest/gtest.h>

#include <QApplication>
#include <QEventLoop>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <utility>

#include "gui/panel_window.h"
#include "host.h"
#include "support/test_panel/recorder_gauge.h"

namespace {

TEST(PanelWindow, ClicksReachTheRectangleUnderTheWindowPixel) {
  for (double scale : {1.0, 2.0}) {
    host::Host panel(TEST_SIM_DIR);
    host::Gauge& g = panel.Load("TEST_RECORDER.gau");
    host::PanelWindow window(panel, scale);
    window.show();
    // Rectangle (10,10,20,20) in gauge pixels; the gauge sits at the panel's origin.
    QTest::mouseClick(window.View(), Qt::LeftButton, {}, QPoint(int(15 * scale), int(15 * scale)));
    EXPECT_EQ(g.ShownText(1), "click 1") << "scale " << scale;
    QTest::mouseClick(window.View(), Qt::LeftButton, {}, QPoint(int(40 * scale), int(40 * scale)));
    EXPECT_EQ(g.ShownText(1), "click 1") << "scale " << scale;
  }
}

TEST(PanelWindow, ShowsWhatTheRendererDraws) {
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 1.0);
  window.show();
  window.Tick();
  QImage shown = window.View()->grab().toImage().convertToFormat(QImage::Format_RGB32);
  QImage drawn = panel.RenderPanel().convertToFormat(QImage::Format_RGB32);
  ASSERT_EQ(shown.size(), drawn.size());
  EXPECT_EQ(shown, drawn);
}

TEST(PanelWindow, UpdatesStandStillWhileAGaugeRoutineBlocks) {
  host::Host panel(TEST_SIM_DIR);
  host::Gauge& g = panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 1.0);
  window.show();
  // The recorder's second rectangle reports itself; block there in a nested event
  // loop for a while, as a modal dialog inside a mouse routine does. The window's
  // update timer keeps firing inside that loop, but the panel must not update.
  uint64_t during = 0, ticksDuring = 0;
  panel.SetKeyEventObserver([&](const host::KeyEventRecord& k) {
    if (k.eventId != recorder::kReportBase + recorder::kBlock) return;
    uint64_t before = panel.UpdateCount();
    int framesBefore = window.FramesShown();
    QEventLoop loop;
    QTimer::singleShot(300, &loop, &QEventLoop::quit);
    loop.exec();
    during = panel.UpdateCount() - before;
    ticksDuring = uint64_t(window.FramesShown() - framesBefore);
  });
  ASSERT_TRUE(panel.Click(g, 45, 15));
  EXPECT_GT(ticksDuring, 0u);  // the timer did fire inside the nested loop
  EXPECT_EQ(during, 0u);       // and the panel stood still
  uint64_t after = panel.UpdateCount();
  window.Tick();
  EXPECT_EQ(panel.UpdateCount(), after + 1);  // and runs again once the routine returned
}

// The data manager runs inside a gauge routine; the reload that follows uncouples a
// coupled unit, and the window says so once the routine has returned, until the
// unit is coupled again. A unit that was not coupled gets no notice.
TEST(PanelWindow, SaysWhenTheDataManagersReloadUncouplesTheAutopilot) {
  host::Host panel(TEST_SIM_DIR);
  host::Gauge& g = panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 1.0);
  bool coupled = true;
  window.SetCouplingSource([&coupled] { return coupled; });
  panel.SetKeyEventObserver([&](const host::KeyEventRecord& k) {
    if (k.eventId != recorder::kReportBase + recorder::kBlock) return;
    window.Tick();  // the window's timer, inside the dialog's loop
    EXPECT_EQ(window.Notice(), "");
  });
  window.Tick();
  ASSERT_TRUE(panel.Click(g, 45, 15));  // the routine that blocks, as the dialog does
  window.Tick();                        // back: still reported coupled for now
  EXPECT_TRUE(window.Notice().contains("uncouples the autopilot")) << window.Notice().toStdString();
  window.Tick();
  EXPECT_FALSE(window.Notice().isEmpty());  // stays until the unit is coupled again
  coupled = false;                          // the unit publishes the uncoupling
  window.Tick();
  EXPECT_FALSE(window.Notice().isEmpty());
  coupled = true;  // the pilot couples again
  window.Tick();
  EXPECT_EQ(window.Notice(), "");
  coupled = false;  // not coupled when the data manager opens: nothing to say
  window.Tick();
  ASSERT_TRUE(panel.Click(g, 45, 15));
  window.Tick();
  EXPECT_EQ(window.Notice(), "");
}

}  // namespace

namespace {

// Paced from outside (the FlightGear bridge): each tick runs the updates that are
// due, none when none are, and the side panel shows the source's status; the
// flight model stays off, since the aircraft comes from elsewhere.
TEST(PanelWindow, ExternalPaceRunsTheDueUpdatesAndShowsItsStatus) {
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  int due = 3;
  host::ExternalPace pace;
  pace.updatesDue = [&] { return std::exchange(due, 0); };
  pace.status = [] { return QString("FlightGear: sim time 1.0 s"); };
  host::PanelWindow window(panel, 1.0, &pace);
  window.Tick();
  EXPECT_EQ(panel.UpdateCount(), 3u);
  window.Tick();
  EXPECT_EQ(panel.UpdateCount(), 3u);
  EXPECT_EQ(panel.Flight(), nullptr);
  bool shown = false;
  for (QLabel* label : window.findChildren<QLabel*>())
    shown |= label->text() == "FlightGear: sim time 1.0 s";
  EXPECT_TRUE(shown);
}

}  // namespace
