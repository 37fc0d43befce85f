/*
 * Tells whether a key combination is taken by trying to take it. The text is turned into a
 * modifier mask and a key code, the grab is requested on a connection opened for this call, and
 * the X error it causes, if any, is the answer. That error passes through a variable and a handler
 * shared by the whole process, so calls must not overlap.
 */
#include "support/KeyGrabs.h"

#include <QStringList>

// Last: Xlib defines macros (Status, None, Bool) that other headers must not see.
#include <X11/Xlib.h>

namespace pellumar::endtoend {

namespace {

// The error the last request caused; Xlib reports errors to one handler per process.
int lastErrorCode = Success;

// Returning lets the process go on; Xlib's default handler would end it on a refused grab.
int noteError(Display*, XErrorEvent* error) {
  lastErrorCode = error->error_code;
  return 0;
}

}  // namespace

Expected<bool, QString> isKeyCombinationGrabbed(const QString& keys) {
  QStringList parts = keys.split(QLatin1Char('+'), Qt::SkipEmptyParts);
  if (parts.isEmpty()) return unexpected(QStringLiteral("no key in \"%1\"").arg(keys));
  // The last part is the key, the rest modifiers: "ctrl+alt+space" leaves ctrl and alt, a mask of
  // 4 | 8 = 12.
  const QString keyName = parts.takeLast();
  unsigned int modifiers = 0;
  for (const QString& part : parts) {
    if (part == QLatin1String("ctrl")) {
      modifiers |= ControlMask;
    } else if (part == QLatin1String("alt")) {
      modifiers |= Mod1Mask;
    } else if (part == QLatin1String("shift")) {
      modifiers |= ShiftMask;
    } else if (part == QLatin1String("super")) {
      modifiers |= Mod4Mask;
    } else {
      return unexpected(QStringLiteral("unknown modifier \"%1\" in \"%2\"").arg(part, keys));
    }
  }
  Display* display = XOpenDisplay(nullptr);
  if (!display) return unexpected(QStringLiteral("the session's X display cannot be opened"));
  const KeySym keysym = XStringToKeysym(keyName.toLatin1().constData());
  const KeyCode key = keysym == NoSymbol ? 0 : XKeysymToKeycode(display, keysym);
  if (key == 0) {
    XCloseDisplay(display);
    return unexpected(QStringLiteral("\"%1\" is no key of this keyboard").arg(keyName));
  }
  const Window root = DefaultRootWindow(display);
  lastErrorCode = Success;
  const auto previous = XSetErrorHandler(noteError);
  XGrabKey(display, key, modifiers, root, False, GrabModeAsync, GrabModeAsync);
  // XGrabKey only queues the request; without this round trip a refusal would not have reached
  // noteError when the code is read.
  XSync(display, False);
  const int refusal = lastErrorCode;
  if (refusal == Success) {
    XUngrabKey(display, key, modifiers, root);
    XSync(display, False);
  }
  XSetErrorHandler(previous);
  XCloseDisplay(display);
  if (refusal == BadAccess) return true;
  if (refusal != Success) return unexpected(QStringLiteral("the X server refused the grab of %1 with error %2").arg(keys).arg(refusal));
  return false;
}

}  // namespace pellumar::endtoend
