#include "insertion/desktop/support/WindowManagerBarrier.h"

#include <QDeadlineTimer>

#include "pellumar/testing/WaitFor.h"

#include <X11/Xlib.h>

namespace pellumar::app::testing {

namespace {

// One question to the manager: the frame extents of a window of ours that it does not manage.
// It answers every such request by setting the property, in the order its requests reached it,
// so the answer comes after everything the server had queued for it before the question.
bool askedAndAnswered(Display* display, Window window, int timeoutMs) {
  const Atom request = XInternAtom(display, "_NET_REQUEST_FRAME_EXTENTS", False);
  const Atom extents = XInternAtom(display, "_NET_FRAME_EXTENTS", False);
  XEvent message{};
  message.xclient.type = ClientMessage;
  message.xclient.window = window;
  message.xclient.message_type = request;
  message.xclient.format = 32;
  XSendEvent(display, DefaultRootWindow(display), False, SubstructureRedirectMask | SubstructureNotifyMask, &message);
  XFlush(display);
  bool answered = false;
  pellumar::testing::waitUntil(
      [&] {
        while (!answered && XPending(display) > 0) {
          XEvent event;
          XNextEvent(display, &event);
          answered = event.type == PropertyNotify && event.xproperty.atom == extents;
        }
        return answered;
      },
      timeoutMs);
  return answered;
}

}  // namespace

bool windowManagerHasCaughtUp(int timeoutMs) {
  Display* display = XOpenDisplay(nullptr);
  if (display == nullptr) return false;
  const Window window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 1, 1, 0, 0, 0);
  XSelectInput(display, window, PropertyChangeMask);
  const QDeadlineTimer deadline(timeoutMs);
  // Twice: a focus the manager gives while handling the first round reaches it as an event only
  // after that round, and it records the focus (_NET_ACTIVE_WINDOW) when that event comes.
  const bool caughtUp = askedAndAnswered(display, window, int(deadline.remainingTime())) &&
                        askedAndAnswered(display, window, int(deadline.remainingTime()));
  XDestroyWindow(display, window);
  XCloseDisplay(display);
  return caughtUp;
}

}  // namespace pellumar::app::testing
