#include <gtest/gtest.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "x11/X11Display.h"
#include "x11/X11KeyTable.h"
#include "pellumar/core/trigger/HoldKeyChoice.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "pellumar/testing/RequireX11.h"

namespace pellumar::platform {
namespace {

// Every key a shortcut or the hold key can use has a keysym, and reads back as the same key.
TEST(X11KeyTable, EveryShortcutAndHoldKeyRoundTrips) {
  std::vector<quint32> codes;
  for (const auto& [code, label] : HotKeyConfiguration::labelsByKeyCode()) codes.push_back(code);
  for (const auto key : HoldKeyChoices::allCases) codes.push_back(HoldKeyChoices::keyCode(key));
  codes.push_back(HoldKeyChoices::capsLockKeyCode);
  for (const auto code : codes) {
    const auto keysym = x11::keysymForKeyCode(code);
    ASSERT_TRUE(keysym.has_value()) << code;
    EXPECT_EQ(x11::keyCodeForKeysym(*keysym), code) << code;
  }
  EXPECT_EQ(x11::keysymForKeyCode(10), std::nullopt);
}

TEST(X11KeyTable, MouseButtonsSkipTheWheel) {
  EXPECT_EQ(x11::xButtonForButtonNumber(2), 2u);
  EXPECT_EQ(x11::xButtonForButtonNumber(3), 8u);
  EXPECT_EQ(x11::xButtonForButtonNumber(4), 9u);
  for (int number = 0; number <= 31; ++number) {
    EXPECT_EQ(x11::buttonNumberForXButton(x11::xButtonForButtonNumber(number)), number);
  }
  for (unsigned int wheel = 4; wheel <= 7; ++wheel) EXPECT_EQ(x11::buttonNumberForXButton(wheel), std::nullopt);
}

// Without a reachable X11 display the X11 services say so plainly. They are what a session without
// a Wayland display gets, so the run's own Wayland display (a run on sway) is put aside. The process
// starts so: the services read both while other threads run.
PELLUMAR_CASE_STARTS_WITH("X11TriggerBackends.WithoutADisplayTheServicesSaySo", "DISPLAY", ":4711");
PELLUMAR_CASE_STARTS_WITHOUT("X11TriggerBackends.WithoutADisplayTheServicesSaySo", "WAYLAND_DISPLAY");

TEST(X11TriggerBackends, WithoutADisplayTheServicesSaySo) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto hotKeys = makeGlobalHotKeys();
  auto taps = makeEventTapService();
  const bool trusted = taps->isTrusted();
  auto tap = taps->createTap(EventMasks::holdKey, std::nullopt, [](const TappedEvent&) { return TapVerdict::pass; });

  ASSERT_TRUE(hotKeys->unavailableReason().has_value());
  EXPECT_TRUE(hotKeys->unavailableReason()->contains(QStringLiteral("need an X11 session")));
  EXPECT_TRUE(hotKeys->unavailableReason()->contains(QStringLiteral(":4711")));
  const auto registration = hotKeys->registerHotKey(49, 6144, HotKeyIdentity{1, 1});
  ASSERT_FALSE(registration.hasValue());
  EXPECT_EQ(registration.error().kind, GlobalHotKeysErrorKind::noDisplay);
  EXPECT_FALSE(trusted);
  ASSERT_FALSE(tap.hasValue());
  EXPECT_EQ(tap.error().kind, EventTapError::Kind::noDisplay);
  EXPECT_TRUE(tap.error().message.contains(QStringLiteral("need an X11 session here")));
  EXPECT_FALSE(tap.error().message.contains(QStringLiteral("not supported"))) << "Wayland has backends of its own";
}

// The trust question comes on every recovery tick on the main thread: it must not cost a new
// connection to the X server each time.
TEST(X11TriggerBackends, TrustIsAskedOnOneConnection) {
  PELLUMAR_REQUIRE_X11();
  auto taps = makeEventTapService();
  const long long before = x11::Connection::openedCount();
  for (int tick = 0; tick < 20; ++tick) EXPECT_TRUE(taps->isTrusted()) << tick;
  EXPECT_EQ(x11::Connection::openedCount() - before, 1);
}

}  // namespace
}  // namespace pellumar::platform
