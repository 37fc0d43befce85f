#include <gtest/gtest.h>

#include "pellumar/platform/input/EventTap.h"
#include "pellumar/platform/input/GlobalHotKeys.h"
#include "pellumar/testing/RequireSway.h"

namespace pellumar::platform {
namespace {

// In a Wayland session the shortcuts, the hold key and the mouse button say why they cannot be,
// and how to start a dictation instead, even where Xwayland's display is named too: grabs there
// would see the X11 windows only.
TEST(WaylandTriggers, ShortcutsAndTapsSayWhyAndWhatWorksInstead) {
  PELLUMAR_REQUIRE_SWAY();
  for (const char* xwayland : {"", ":4711"}) {
    SCOPED_TRACE(xwayland);
    qputenv("DISPLAY", xwayland);
    auto hotKeys = makeGlobalHotKeys();
    auto taps = makeEventTapService();
    ASSERT_TRUE(hotKeys->unavailableReason().has_value());
    EXPECT_TRUE(hotKeys->unavailableReason()->contains(QStringLiteral("pellumar toggle")));
    const auto registration = hotKeys->registerHotKey(49, 6144, HotKeyIdentity{1, 1});
    ASSERT_FALSE(registration.hasValue());
    EXPECT_EQ(registration.error().kind, GlobalHotKeysErrorKind::noDisplay);
    EXPECT_FALSE(taps->isTrusted());
    const auto tap = taps->createTap(EventMasks::holdKey, std::nullopt, [](const TappedEvent&) { return TapVerdict::pass; });
    ASSERT_FALSE(tap.hasValue());
    EXPECT_EQ(tap.error().kind, EventTapError::Kind::noDisplay);
    EXPECT_TRUE(tap.error().message.contains(QStringLiteral("does not let an application watch keys")));
  }
  qunsetenv("DISPLAY");
}

}  // namespace
}  // namespace pellumar::platform
