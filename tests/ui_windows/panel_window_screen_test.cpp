// The panel window on a real X server with a small screen (Xvfb, 1024x768): a
// window that would be wider than the screen is made to fit it, map pane and
// all, and in fit mode the panel scales with the window while a click still
// reaches the mouse rectangle under it.
#include <QApplication>
#include <QMainWindow>
#include <QScreen>
#include <QTest>
#include <cmath>
#include <memory>

#include "gui/map_pane.h"
#include "gui/panel_window.h"
#include "host.h"
#include "support/test_panel/recorder_gauge.h"
#include "xvfb_screen.h"

namespace {

TEST(PanelWindowScreen, AWindowTooLargeForTheScreenIsMadeToFitIt) {
  SKIP_WITHOUT_XVFB();
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  auto* window = new host::PanelWindow(panel, 4.0);
  std::unique_ptr<QMainWindow> shell(host::WrapWithMapPane(window, TEST_SIM_DIR, true));
  QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  ASSERT_GT(shell->width() + host::kFrameReserve.width(), screen.width())
      << "the case needs a window wider than the screen";
  std::string told = host::FitWindowToScreen(shell.get(), window);
  shell->show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(shell.get()));
  EXPECT_LT(window->View()->Scale(), 4.0);
  EXPECT_GE(window->View()->Scale(), 0.25);
  EXPECT_NE(told.find("the panel is drawn at scale"), std::string::npos) << told;
  // The window with the frame a window manager adds, and the map pane's right
  // edge (where its buttons are), on the screen.
  QRect framed(shell->geometry().topLeft(), shell->size() + host::kFrameReserve);
  EXPECT_TRUE(screen.contains(framed))
      << framed.x() << "," << framed.y() << " " << framed.width() << "x" << framed.height();
  auto* map = shell->findChild<QWidget*>("map");
  ASSERT_NE(map, nullptr);
  EXPECT_TRUE(map->isVisible());
  EXPECT_LE(map->mapToGlobal(QPoint(map->width(), 0)).x(), screen.right() + 1);
  // The whole panel is shown: the view is as large as the scaled panel.
  QImage image = panel.RenderPanel();
  EXPECT_GE(window->View()->width() + 1, int(image.width() * window->View()->Scale()));
}

TEST(PanelWindowScreen, InFitModeAClickReachesTheRectangleUnderItAtTheScaleShown) {
  SKIP_WITHOUT_XVFB();
  host::Host panel(TEST_SIM_DIR);
  panel.Load("TEST_RECORDER.gau");
  host::PanelWindow window(panel, 1.0);
  window.SetFit(true);
  window.resize(900, 700);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  QTest::qWait(50);
  double scale = window.View()->Scale();
  ASSERT_GT(scale, 2.0) << "the panel follows the larger window";
  // A larger window again: the scale follows.
  window.resize(1000, 760);
  QTest::qWait(50);
  EXPECT_GT(window.View()->Scale(), scale);
  scale = window.View()->Scale();
  using recorder::kBlockButton;
  using recorder::kClickButton;
  struct Case {
    const char* what;
    int x, y;         // panel pixel clicked
    uint32_t report;  // what the recorder reports, 0 for nothing
  };
  const Case cases[] = {
      {"click button, top left", kClickButton.x, kClickButton.y, recorder::kClick},
      {"click button, bottom right", kClickButton.x + kClickButton.width - 1,
       kClickButton.y + kClickButton.height - 1, recorder::kClick},
      {"right of the click button", kClickButton.x + kClickButton.width, kClickButton.y + 5, 0},
      {"above the click button", kClickButton.x + 5, kClickButton.y - 1, 0},
      {"block button", kBlockButton.x + 5, kBlockButton.y + 5, recorder::kBlock},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    size_t before = panel.KeyEvents().size();
    // The far corner of the panel pixel as the view shows it, where a click
    // rounded instead of cut to panel pixels lands on the next one.
    QPoint at(int(std::ceil((c.x + 1) * scale)) - 1, int(std::ceil((c.y + 1) * scale)) - 1);
    QTest::mouseClick(window.View(), Qt::LeftButton, {}, at);
    uint32_t reported = 0;
    for (size_t i = before; i < panel.KeyEvents().size(); ++i) {
      uint32_t id = panel.KeyEvents()[i].eventId;
      if (id == recorder::kReportBase + recorder::kClick ||
          id == recorder::kReportBase + recorder::kBlock)
        reported = id - recorder::kReportBase;
    }
    EXPECT_EQ(reported, c.report);
  }
}

}  // namespace
