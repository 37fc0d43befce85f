#include <gtest/gtest.h>

#include <QProcess>

#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/platform/overlay/FocusedWindowProbe.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/FootTerminal.h"

namespace pellumar::platform {
namespace {

constexpr int overlayShownTimeoutMs = 30000;

// The overlay shows on sway without taking the focus from the window the user dictates into. The
// overlay's window is a program of its own (waylandoverlay/OverlayTestWindow.cpp), a Qt GUI
// application on the compositor as the application is.
TEST(WaylandOverlay, TheTargetKeepsTheFocusWhenTheOverlayShows) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));

  QProcess overlay;
  overlay.setProcessChannelMode(QProcess::ForwardedErrorChannel);
  overlay.start(QStringLiteral(PELLUMAR_OVERLAY_TEST_WINDOW), {});
  ASSERT_TRUE(overlay.waitForStarted());
  QByteArray said;
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] {
        said += overlay.readAllStandardOutput();
        return said.contains("shown") || overlay.state() == QProcess::NotRunning;
      },
      overlayShownTimeoutMs))
      << "the overlay never showed";
  EXPECT_TRUE(said.contains("shown 1")) << said.toStdString();
  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId()) << "the overlay took the focus";
  // No client reads another's window on Wayland: the overlay follows nothing it would guess.
  EXPECT_FALSE(makeFocusedWindowProbe()->focusedWindow().has_value());
  overlay.kill();
  overlay.waitForFinished();
}

}  // namespace
}  // namespace pellumar::platform
