#pragma once

#include <memory>

#include "pellumar/platform/insertion/KeyboardSynth.h"

namespace pellumar::platform::portal {

// Typing through the desktop's RemoteDesktop portal, on the session bus, with the grant kept in
// the Secret Service: what a Wayland desktop that keeps the virtual keyboard to itself (GNOME,
// KDE Plasma) offers. Every synth made while another lives shares its one portal session, so the
// user is asked once, not once per synth. The session starts when the first synth is made (a kept
// grant starts it without a question) and again at the next insertion after the desktop ended it.
// Main thread.
std::unique_ptr<KeyboardSynth> makeSharedRemoteDesktopKeyboardSynth();

}  // namespace pellumar::platform::portal
