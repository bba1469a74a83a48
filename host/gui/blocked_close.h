// A window's close box while a modal dialog blocks it. Qt drops the window
// manager's close request (WM_DELETE_WINDOW) of a window that an application-modal
// dialog blocks, so the panel window's title-bar X did nothing while the data
// manager was open. This filter sees the request before Qt drops it and calls back,
// so the host can end the run (every event loop, the dialog's too). On X11 only;
// elsewhere it never calls back.
#pragma once

#include <QAbstractNativeEventFilter>
#include <QPointer>
#include <QWidget>
#include <cstdint>
#include <functional>

namespace host {

class BlockedCloseWatch : public QAbstractNativeEventFilter {
 public:
  // `onClose` runs when the window manager asks `window` to close while a modal
  // window blocks it.
  BlockedCloseWatch(QWidget* window, std::function<void()> onClose);
  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;
  // Whether the atoms the requests carry are known (an X11 display).
  bool Active() const { return wmProtocols_ != 0 && wmDeleteWindow_ != 0; }

 private:
  QPointer<QWidget> window_;
  std::function<void()> onClose_;
  uint32_t wmProtocols_ = 0, wmDeleteWindow_ = 0;
};

// The atom of `name` on the application's X11 display, 0 when there is none (not
// X11, or libxcb not loaded). Tests use it to send the window manager's requests.
uint32_t X11Atom(const char* name);

}  // namespace host
