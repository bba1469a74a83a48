// The window manager's close of a window that an application-modal dialog blocks,
// on a real X server: Qt drops it, so the panel window's title-bar X did nothing
// while the data manager was open; host::BlockedCloseWatch sees it and calls back.
// An unblocked window is closed by Qt itself, without the callback.
#include "gui/blocked_close.h"

#include <dlfcn.h>

#include <QApplication>
#include <QDialog>
#include <QTest>
#include <QTimer>
#include <QWidget>
#include <cstring>

#include "xvfb_screen.h"

namespace {

// What a window manager sends when the user clicks a window's close box: a
// ClientMessage WM_PROTOCOLS / WM_DELETE_WINDOW to the client's window.
void SendDeleteWindow(QWidget& window) {
  auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
  ASSERT_NE(x11, nullptr);
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  ASSERT_NE(xcb, nullptr);
  using SendEventFn = unsigned int (*)(void*, uint8_t, uint32_t, uint32_t, const char*);
  using FlushFn = int (*)(void*);
  auto send = reinterpret_cast<SendEventFn>(dlsym(xcb, "xcb_send_event"));
  auto flush = reinterpret_cast<FlushFn>(dlsym(xcb, "xcb_flush"));
  ASSERT_TRUE(send && flush);
  uint8_t event[32] = {};
  event[0] = 33;  // ClientMessage
  event[1] = 32;  // format: 32-bit data
  uint32_t words[] = {uint32_t(window.winId()), host::X11Atom("WM_PROTOCOLS"),
                      host::X11Atom("WM_DELETE_WINDOW"), 0};
  std::memcpy(event + 4, words, sizeof words);
  send(x11->connection(), 0, words[0], 0, reinterpret_cast<const char*>(event));
  flush(x11->connection());
  dlclose(xcb);
}

TEST(BlockedClose, TheCloseOfAWindowThatAModalDialogBlocksIsSeen) {
  SKIP_WITHOUT_XVFB();
  QWidget window;
  window.resize(240, 120);
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  int asked = 0;
  host::BlockedCloseWatch watch(&window, [&asked] { ++asked; });
  ASSERT_TRUE(watch.Active());
  qApp->installNativeEventFilter(&watch);

  QDialog dialog(&window);
  dialog.setWindowModality(Qt::ApplicationModal);
  QTimer::singleShot(200, &dialog, [&] {
    SendDeleteWindow(window);
    QTimer::singleShot(400, &dialog, &QDialog::accept);
  });
  dialog.exec();
  EXPECT_EQ(asked, 1);
  EXPECT_TRUE(window.isVisible());  // Qt dropped the request: only the watch saw it

  SendDeleteWindow(window);  // not blocked: Qt closes the window, no callback
  QTest::qWait(400);
  EXPECT_EQ(asked, 1);
  EXPECT_FALSE(window.isVisible());
  qApp->removeNativeEventFilter(&watch);
}

}  // namespace
