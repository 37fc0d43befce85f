#include <gtest/gtest.h>

#include <QProcess>

#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::platform {
namespace {

constexpr int reshownTimeoutMs = 60000;

// A window closed just after it showed (the first-run window closed at once, an overlay hidden by
// a short dictation) shows again on sway: the expose Qt held for it when it closed does not make
// Qt Quick draw into a surface the compositor has given no role, which would end the connection
// of the whole application at the next show. The window is a program of its own
// (waylandwindows/ReshownQuickWindow.cpp), a Qt Quick window as the application's are.
TEST(WaylandWindows, AWindowClosedBeforeItsExposeCameShowsAgain) {
  PELLUMAR_REQUIRE_SWAY();
  QProcess window;
  window.setProcessChannelMode(QProcess::MergedChannels);
  window.start(QStringLiteral(PELLUMAR_RESHOWN_QUICK_WINDOW), {});
  ASSERT_TRUE(window.waitForStarted());
  QByteArray said;
  const bool ended = pellumar::testing::waitUntil(
      [&] {
        said += window.readAll();
        return window.state() == QProcess::NotRunning;
      },
      reshownTimeoutMs);
  said += window.readAll();
  if (!ended) {
    window.kill();
    window.waitForFinished();
  }
  ASSERT_TRUE(ended) << "the window never showed again:\n" << said.toStdString();
  EXPECT_TRUE(said.contains("exposed while closed")) << said.toStdString();
  EXPECT_TRUE(said.contains("shown again")) << said.toStdString();
  EXPECT_FALSE(said.contains("must not have a buffer")) << said.toStdString();
  EXPECT_EQ(window.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(window.exitCode(), 0) << said.toStdString();
}

}  // namespace
}  // namespace pellumar::platform
