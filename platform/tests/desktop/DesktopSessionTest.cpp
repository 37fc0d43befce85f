#include <gtest/gtest.h>

#include "pellumar/platform/desktop/DesktopSession.h"

namespace pellumar::platform {
namespace {

struct SessionCase {
  const char* sessionType;
  const char* waylandDisplay;
  const char* x11Display;
  DesktopSessionKind chosen;
};

TEST(DesktopSession, TheCompositorWinsUnlessTheSessionSaysX11) {
  using Kind = DesktopSessionKind;
  const SessionCase cases[] = {
      // GNOME and KDE on Wayland name Xwayland in DISPLAY as well.
      {"wayland", "wayland-0", ":0", Kind::wayland},
      {"wayland", "wayland-0", "", Kind::wayland},
      // A compositor started from a console or by a test harness: no session type.
      {"", "wayland-1", "", Kind::wayland},
      {"tty", "wayland-1", ":1", Kind::wayland},
      {" Wayland ", "wayland-0", "", Kind::wayland},
      // An X11 session keeps the X11 path, even with a nested compositor's socket named.
      {"x11", "wayland-1", ":0", Kind::x11},
      {"X11", "wayland-1", ":0", Kind::x11},
      {"x11", "", ":0", Kind::x11},
      {"", "", ":99", Kind::x11},
      // A Wayland session whose compositor is not named cannot be reached; Xwayland still can.
      {"wayland", "", ":0", Kind::x11},
      {"", "", "", Kind::none},
      {"x11", "wayland-1", "", Kind::none},
      {"wayland", "", "", Kind::none},
  };
  for (const auto& c : cases) {
    const DesktopSessionEnvironment environment{QString::fromLatin1(c.sessionType), QString::fromLatin1(c.waylandDisplay),
                                                QString::fromLatin1(c.x11Display)};
    EXPECT_EQ(chooseDesktopSession(environment), c.chosen)
        << "XDG_SESSION_TYPE=" << c.sessionType << " WAYLAND_DISPLAY=" << c.waylandDisplay << " DISPLAY=" << c.x11Display;
  }
}

}  // namespace
}  // namespace pellumar::platform
