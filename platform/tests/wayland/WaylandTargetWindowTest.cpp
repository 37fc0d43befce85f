#include <gtest/gtest.h>

#include <QCoreApplication>

#include "pellumar/platform/desktop/DesktopSession.h"
#include "pellumar/platform/insertion/TargetWindow.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/fixtures/FootTerminal.h"

namespace pellumar::platform {
namespace {

TEST(WaylandTargetWindow, TellsTheFocusedWindowAndTheApplicationOfAProcess) {
  PELLUMAR_REQUIRE_SWAY();
  EXPECT_EQ(currentDesktopSession(), DesktopSessionKind::wayland);
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  // Nothing has the focus on an empty desktop, and nothing is guessed.
  EXPECT_FALSE(windows->activeApplication().has_value());

  testing::FootTerminal terminal;
  ASSERT_TRUE(terminal.started());
  ASSERT_TRUE(terminal.waitUntilFocused(*windows));
  const auto active = windows->activeApplication();
  ASSERT_TRUE(active.has_value());
  EXPECT_EQ(active->processId, terminal.processId());
  EXPECT_EQ(active->applicationId, QStringLiteral("foot"));
  EXPECT_EQ(active->applicationDirectory, QStringLiteral("/usr/bin"));
  EXPECT_EQ(windows->application(terminal.processId())->applicationId, QStringLiteral("foot"));

  // A process with no window: the name of what it runs.
  const auto self = windows->application(QCoreApplication::applicationPid());
  ASSERT_TRUE(self.has_value());
  EXPECT_EQ(self->applicationId, QStringLiteral("PellumarPlatformWaylandTests"));
  EXPECT_FALSE(windows->application(0).has_value());
}

// A second terminal takes the focus as it maps; the first is brought back when asked.
TEST(WaylandTargetWindow, BringsAWindowBackToTheFront) {
  PELLUMAR_REQUIRE_SWAY();
  ASSERT_TRUE(testing::FootTerminal::installed()) << "foot is not installed (scripts/setup installs it)";
  auto windows = makeTargetWindow();
  testing::FootTerminal first;
  ASSERT_TRUE(first.started());
  ASSERT_TRUE(first.waitUntilFocused(*windows));
  testing::FootTerminal second;
  ASSERT_TRUE(second.started());
  ASSERT_TRUE(second.waitUntilFocused(*windows));
  windows->requestActivation(first.processId());
  EXPECT_TRUE(first.waitUntilFocused(*windows));
}

}  // namespace
}  // namespace pellumar::platform
