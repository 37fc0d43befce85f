#include "x11/X11WindowProperties.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>

namespace pellumar::platform::x11 {

std::optional<std::vector<unsigned long>> cardinals(Display* display, Window window, const char* property,
                                                    unsigned long type) {
  Atom actualType = 0;
  int format = 0;
  unsigned long count = 0, remaining = 0;
  unsigned char* data = nullptr;
  ErrorTrap trap(display);
  const int status = XGetWindowProperty(display, window, XInternAtom(display, property, False), 0, 4096, False, type,
                                        &actualType, &format, &count, &remaining, &data);
  if (status != Success || !data || format != 32 || actualType != type) {
    if (data) XFree(data);
    return std::nullopt;
  }
  const auto* values = reinterpret_cast<unsigned long*>(data);
  std::vector<unsigned long> result(values, values + count);
  XFree(data);
  return result;
}

bool hasWindowManager(Connection& connection) {
  const auto supporting = cardinals(connection.display(), connection.root(), "_NET_SUPPORTING_WM_CHECK", XA_WINDOW);
  return supporting && !supporting->empty() && supporting->front() != 0;
}

void activateWindow(Connection& connection, Window window) {
  Display* display = connection.display();
  ErrorTrap trap(display);
  if (hasWindowManager(connection)) {
    XEvent event{};
    event.xclient.type = ClientMessage;
    event.xclient.window = window;
    event.xclient.message_type = XInternAtom(display, "_NET_ACTIVE_WINDOW", False);
    event.xclient.format = 32;
    event.xclient.data.l[0] = 2;
    event.xclient.data.l[1] = CurrentTime;
    XSendEvent(display, connection.root(), False, SubstructureRedirectMask | SubstructureNotifyMask, &event);
  } else {
    XRaiseWindow(display, window);
    XSetInputFocus(display, window, RevertToParent, CurrentTime);
  }
  XFlush(display);
}

}  // namespace pellumar::platform::x11
