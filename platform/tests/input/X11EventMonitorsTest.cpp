// The global monitors as the tray panel uses them: presses made on the X server reach the main
// thread with where the pointer was, and a removed monitor hears nothing more.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "pellumar/platform/input/EventMonitors.h"
#include "pellumar/testing/RequireX11.h"
#include "pellumar/testing/WaitFor.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace pellumar::platform {
namespace {

// A press and release of an X button at a point of the screen, as a user's click.
void clickAt(Display* display, int x, int y, unsigned int button) {
  XTestFakeMotionEvent(display, -1, x, y, CurrentTime);
  XTestFakeButtonEvent(display, button, True, CurrentTime);
  XTestFakeButtonEvent(display, button, False, CurrentTime);
  XFlush(display);
}

TEST(X11EventMonitors, APressAnywhereReachesTheGlobalMonitorWithItsPlace) {
  PELLUMAR_REQUIRE_X11();
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  auto monitors = makeEventMonitors();
  std::vector<TappedEvent> seen;
  const auto token = monitors->addGlobalMonitor(
      eventMaskBit(TappedEventType::leftMouseDown) | eventMaskBit(TappedEventType::rightMouseDown),
      [&](const TappedEvent& event, double) { seen.push_back(event); });

  // The monitor's connection may still be selecting its events: click until it hears one.
  ASSERT_TRUE(pellumar::testing::waitUntil(
      [&] {
        if (seen.empty()) clickAt(display, 120, 80, 1);
        return !seen.empty();
      },
      30'000));
  EXPECT_EQ(seen.front().type, TappedEventType::leftMouseDown);
  ASSERT_TRUE(seen.front().location.has_value());
  EXPECT_EQ(*seen.front().location, QPoint(120, 80));

  // Then a right click, heard once and where it was made. The left clicks made while waiting may
  // still come in before it, each where it was made.
  seen.clear();
  clickAt(display, 300, 200, 3);
  const auto rightClicks = [&] {
    return std::count_if(seen.begin(), seen.end(),
                         [](const TappedEvent& event) { return event.type == TappedEventType::rightMouseDown; });
  };
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return rightClicks() > 0; }, 30'000));
  EXPECT_EQ(rightClicks(), 1);
  EXPECT_EQ(seen.back().type, TappedEventType::rightMouseDown);
  EXPECT_EQ(seen.back().location, QPoint(300, 200));
  for (const TappedEvent& event : seen) {
    if (event.type != TappedEventType::rightMouseDown) {
      EXPECT_EQ(event.location, QPoint(120, 80));
    }
  }

  monitors->removeMonitor(token);
  seen.clear();
  clickAt(display, 50, 50, 1);
  pellumar::testing::waitUntil([] { return false; }, 300);
  EXPECT_TRUE(seen.empty()) << "a removed monitor hears nothing";
  XCloseDisplay(display);
}

}  // namespace
}  // namespace pellumar::platform
