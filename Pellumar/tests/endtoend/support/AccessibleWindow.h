#pragma once

#include <QString>

namespace pellumar::endtoend {

// What the application shows a screen reader over the session's accessibility bus (AT-SPI), read
// the way one reads it. The application publishes its windows there when started with
// QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1 (the session's bus is not switched on for screen readers).

// Whether the application's window titled `windowTitle` is its active window (the one its keys go
// to) and holds a button named `buttonName` that can be pressed: what a window whose button takes
// Return needs before a Return is typed.
bool activeWindowHasEnabledButton(const QString& windowTitle, const QString& buttonName);

}  // namespace pellumar::endtoend
