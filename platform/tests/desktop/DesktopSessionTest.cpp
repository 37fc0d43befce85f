#include <gtest/gtest.h>

#include <optional>
#include <utility>
#include <vector>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/insertion/KeyboardSynth.h"
#include "pellumar/platform/insertion/TargetWindow.h"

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

// A Wayland session whose compositor cannot be reached: typing says why and posts nothing, and
// the start check names the Wayland display, not X11. The backends read the session's variables
// while threads run, so the process starts with them.
PELLUMAR_CASE_STARTS_WITH("DesktopSession.AnUnreachableCompositorIsSaidPlainly", "XDG_SESSION_TYPE", "wayland");
PELLUMAR_CASE_STARTS_WITH("DesktopSession.AnUnreachableCompositorIsSaidPlainly", "WAYLAND_DISPLAY",
                          "/nonexistent/pellumar-wayland-0");
PELLUMAR_CASE_STARTS_WITHOUT("DesktopSession.AnUnreachableCompositorIsSaidPlainly", "DISPLAY");
PELLUMAR_CASE_STARTS_WITHOUT("DesktopSession.AnUnreachableCompositorIsSaidPlainly", "QT_QPA_PLATFORM");
PELLUMAR_CASE_STARTS_WITHOUT("DesktopSession.AnUnreachableCompositorIsSaidPlainly", "SWAYSOCK");

TEST(DesktopSession, AnUnreachableCompositorIsSaidPlainly) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  ASSERT_EQ(currentDesktopSession(), DesktopSessionKind::wayland);
  const auto keyboard = makeKeyboardSynth();
  const auto reason = keyboard->unavailableReason();
  ASSERT_TRUE(reason.has_value());
  EXPECT_TRUE(reason->contains(QStringLiteral("does not let Pellumar type"))) << reason->toStdString();
  EXPECT_TRUE(reason->contains(QStringLiteral("/nonexistent/pellumar-wayland-0"))) << reason->toStdString();
  EXPECT_FALSE(keyboard->post({{0, true, 0}, {0, false, 0}}));
  EXPECT_FALSE(keyboard->postCharacter(QStringLiteral("a")));
  const auto missing = missingDesktopDisplay();
  ASSERT_TRUE(missing.has_value());
  EXPECT_EQ(*missing, QStringLiteral("the Wayland display \"/nonexistent/pellumar-wayland-0\" cannot be reached"));
  // Nothing is known of a focused window there, and nothing is guessed.
  EXPECT_FALSE(makeTargetWindow()->activeApplication().has_value());
}

}  // namespace
}  // namespace pellumar::platform
