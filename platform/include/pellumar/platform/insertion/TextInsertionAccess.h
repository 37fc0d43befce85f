#pragma once

#include <QString>
#include <memory>

namespace pellumar::platform {

// How a Wayland desktop lets Pellumar put finished text into another application, which reading
// that application's fields through the accessibility bus does not give: the compositor's virtual
// keyboard (wlroots desktops), its clipboard control (the text is copied for the user to paste),
// or the RemoteDesktop portal's keyboard (GNOME, KDE Plasma), which the desktop grants only after
// asking the user. On X11 the display's own input extension does this and nothing here is asked.
// Main thread; every call is quick, as the settings poll it once a second.
class TextInsertionAccess {
 public:
  enum class Route { virtualKeyboard, clipboardControl, remoteDesktopPortal, none };

  virtual ~TextInsertionAccess() = default;
  // The way this desktop offers, the first of the order above.
  virtual Route route() const = 0;
  // Whether text can be put into other applications now (the portal's grant given, where that
  // is the way).
  virtual bool canInsert() = 0;
  // Asks the desktop for the grant where the portal is the way (the desktop shows its question;
  // a grant kept from before is used without one). False when there is nothing to ask for.
  virtual bool request() = 0;
};

// For the compositor named by WAYLAND_DISPLAY: what it offers is read once, as its protocols do
// not change while it runs.
std::unique_ptr<TextInsertionAccess> makeWaylandTextInsertionAccess();

}  // namespace pellumar::platform
