// The close request of a window a modal dialog blocks (blocked_close.h). libxcb is
// the one the Qt platform plugin loaded; its functions are looked up there, so the
// host links no X11 library of its own.
#include "blocked_close.h"

#include <dlfcn.h>

#include <QApplication>
#include <QGuiApplication>
#include <cstdlib>
#include <cstring>

namespace host {

namespace {

struct InternAtomCookie {
  unsigned int sequence;
};
// The start of xcb_intern_atom_reply_t: type, pad, sequence, length, atom.
struct InternAtomReply {
  uint8_t responseType, pad;
  uint16_t sequence;
  uint32_t length;
  uint32_t atom;
};
using InternAtomFn = InternAtomCookie (*)(void*, uint8_t, uint16_t, const char*);
using InternAtomReplyFn = InternAtomReply* (*)(void*, InternAtomCookie, void**);

constexpr uint8_t kClientMessage = 33;  // XCB_CLIENT_MESSAGE

}  // namespace

uint32_t X11Atom(const char* name) {
#if QT_CONFIG(xcb)
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  if (!x11 || !x11->connection()) return 0;
  void* xcb = dlopen("libxcb.so.1", RTLD_LAZY | RTLD_NOLOAD);
  if (!xcb) return 0;
  auto intern = reinterpret_cast<InternAtomFn>(dlsym(xcb, "xcb_intern_atom"));
  auto reply = reinterpret_cast<InternAtomReplyFn>(dlsym(xcb, "xcb_intern_atom_reply"));
  uint32_t atom = 0;
  if (intern && reply) {
    void* connection = x11->connection();
    InternAtomReply* answer =
        reply(connection, intern(connection, 0, uint16_t(std::strlen(name)), name), nullptr);
    if (answer) atom = answer->atom;
    std::free(answer);
  }
  dlclose(xcb);
  return atom;
#else
  (void)name;
  return 0;
#endif
}

BlockedCloseWatch::BlockedCloseWatch(QWidget* window, std::function<void()> onClose)
    : window_(window),
      onClose_(std::move(onClose)),
      wmProtocols_(X11Atom("WM_PROTOCOLS")),
      wmDeleteWindow_(X11Atom("WM_DELETE_WINDOW")) {}

bool BlockedCloseWatch::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (!Active() || !window_ || eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const uint8_t*>(message);
  if ((event[0] & 0x7f) != kClientMessage) return false;
  // xcb_client_message_event_t: type, format, sequence, window, type atom, data.
  uint32_t target, type, first;
  std::memcpy(&target, event + 4, 4);
  std::memcpy(&type, event + 8, 4);
  std::memcpy(&first, event + 12, 4);
  if (type != wmProtocols_ || first != wmDeleteWindow_) return false;
  if (target != uint32_t(window_->winId())) return false;
  // Unblocked, Qt closes the window itself; blocked, Qt drops the request.
  if (QApplication::activeModalWidget() && onClose_) onClose_();
  return false;
}

}  // namespace host
