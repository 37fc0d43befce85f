#include <gtest/gtest.h>

#include <QProcess>
#include <QProcessEnvironment>
#include <cstdio>

#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "pellumar/testing/RequireSway.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar::platform {
namespace {

// Makes the shortcuts and the hold key's tap in a session whose DISPLAY the process started with,
// and prints what each answered, one line each. The backends read DISPLAY while threads run, so
// each DISPLAY is given to a process of its own rather than set here.
PELLUMAR_TEST_CHILD(describeTriggers, [](const QStringList&) {
  auto hotKeys = makeGlobalHotKeys();
  auto taps = makeEventTapService();
  const auto reason = hotKeys->unavailableReason();
  std::printf("reason %s\n", reason ? qUtf8Printable(*reason) : "none");
  const auto registration = hotKeys->registerHotKey(49, 6144, HotKeyIdentity{1, 1});
  std::printf("registration %s\n", registration.hasValue() ? "made"
                                   : registration.error().kind == GlobalHotKeysErrorKind::noDisplay ? "noDisplay"
                                                                                                     : "other");
  std::printf("trusted %s\n", taps->isTrusted() ? "yes" : "no");
  const auto tap = taps->createTap(EventMasks::holdKey, std::nullopt, [](const TappedEvent&) { return TapVerdict::pass; });
  std::printf("tap %s\n", tap.hasValue() ? "made" : tap.error().kind == EventTapError::Kind::noDisplay ? "noDisplay" : "other");
  std::printf("tap message %s\n", tap.hasValue() ? "" : qUtf8Printable(tap.error().message));
  std::fflush(stdout);
  return 0;
});

// In a Wayland session the shortcuts, the hold key and the mouse button say why they cannot be,
// and how to start a dictation instead, even where Xwayland's display is named too: grabs there
// would see the X11 windows only.
TEST(WaylandTriggers, ShortcutsAndTapsSayWhyAndWhatWorksInstead) {
  PELLUMAR_REQUIRE_SWAY();
  for (const char* xwayland : {"", ":4711"}) {
    SCOPED_TRACE(xwayland);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("DISPLAY"), QString::fromLatin1(xwayland));
    QProcess child;
    child.setProcessEnvironment(environment);
    pellumar::testing::startChild(child, QStringLiteral("describeTriggers"));
    ASSERT_TRUE(child.waitForFinished(60'000));
    ASSERT_EQ(child.exitCode(), 0);
    const QStringList lines = QString::fromUtf8(child.readAllStandardOutput()).split(QLatin1Char('\n'));
    ASSERT_GE(lines.size(), 5) << qPrintable(lines.join(QLatin1Char('\n')));
    EXPECT_TRUE(lines[0].startsWith(QStringLiteral("reason "))) << qPrintable(lines[0]);
    EXPECT_NE(lines[0], QStringLiteral("reason none"));
    EXPECT_TRUE(lines[0].contains(QStringLiteral("pellumar toggle"))) << qPrintable(lines[0]);
    EXPECT_EQ(lines[1], QStringLiteral("registration noDisplay"));
    EXPECT_EQ(lines[2], QStringLiteral("trusted no"));
    EXPECT_EQ(lines[3], QStringLiteral("tap noDisplay"));
    EXPECT_TRUE(lines[4].contains(QStringLiteral("does not let an application watch keys"))) << qPrintable(lines[4]);
  }
}

}  // namespace
}  // namespace pellumar::platform
