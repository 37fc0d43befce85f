#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"

namespace pellumar::endtoend {

// Whether some client of the session's X display holds a grab of the key combination `keys`
// (xdotool's spelling: "ctrl+alt+space") on the root window, so that a press of it goes to that
// client rather than to the focused window. Found by asking for the same grab: the X server
// refuses it while another client holds it, and one given is let go at once. Answers why it
// could not ask.
//
// Never ask while the application may be taking the combination itself: for the moment this
// probe holds the grab, the application's own request would be refused.
Expected<bool, QString> isKeyCombinationGrabbed(const QString& keys);

}  // namespace pellumar::endtoend
