#include <gtest/gtest.h>

#include <QCoreApplication>
#include <vector>

#include "trigger/TriggerTestSupport.h"
#include "flow/trigger/MouseTriggerController.h"
#include "pellumar/testing/fakes/FakeEventTapService.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xlib.h>

namespace pellumar::app {
namespace {

using platform::TappedEvent;
using platform::TappedEventType;
using platform::TapVerdict;

TappedEvent button(TappedEventType type, int number) {
  TappedEvent event;
  event.type = type;
  event.buttonNumber = number;
  return event;
}

class MouseControllerTest : public ::testing::Test {
 protected:
  void make(bool enabled = true, MouseTrigger trigger = MouseTrigger::back()) {
    controller = std::make_unique<MouseTriggerController>(enabled, trigger, taps, [this] { return now; });
    QObject::connect(controller.get(), &MouseTriggerController::pressed, [this](double at) { presses.push_back(at); });
    QObject::connect(controller.get(), &MouseTriggerController::released, [this](double at) { releases.push_back(at); });
    QObject::connect(controller.get(), &MouseTriggerController::cancelled, [this] { ++cancels; });
  }
  platform::FakeEventTap& tap() { return *taps->liveTap(); }
  void settle() { QCoreApplication::processEvents(); }

  std::shared_ptr<platform::FakeEventTapService> taps = std::make_shared<platform::FakeEventTapService>();
  std::unique_ptr<MouseTriggerController> controller;
  double now = 0;
  std::vector<double> presses, releases;
  int cancels = 0;
};

TEST_F(MouseControllerTest, TheChosenButtonIsConsumedOthersPass) {
  make();
  ASSERT_TRUE(controller->hasEventTap());
  EXPECT_EQ(tap().mask, platform::EventMasks::mouseButtons);
  EXPECT_EQ(tap().consumableButton, 3);
  now = 1;
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseDown, 3)), TapVerdict::consume);
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseDragged, 3)), TapVerdict::consume);
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseDown, 3)), TapVerdict::consume);
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseDown, 4)), TapVerdict::pass);
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseUp, 4)), TapVerdict::pass);
  now = 2;
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseUp, 3)), TapVerdict::consume);
  // An up with no down recorded is consumed too, and reports nothing.
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseUp, 3)), TapVerdict::consume);
  settle();
  EXPECT_EQ(presses, std::vector<double>{1});
  EXPECT_EQ(releases, std::vector<double>{2});
}

TEST_F(MouseControllerTest, SettingsChangesSuspensionAndDisablesThrowThePressAway) {
  make();
  tap().send(button(TappedEventType::otherMouseDown, 3));
  controller->update(true, MouseTrigger::forward());
  settle();
  EXPECT_TRUE(presses.empty()) << "decided under the old generation";
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(tap().consumableButton, 4) << "the tap is made anew for the new button";
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseUp, 3)), TapVerdict::pass);

  controller->setSuspended(true);
  EXPECT_EQ(cancels, 1) << "no press was in progress";
  EXPECT_EQ(tap().send(button(TappedEventType::otherMouseDown, 4)), TapVerdict::pass);
  controller->setSuspended(false);

  tap().send(button(TappedEventType::otherMouseDown, 4));
  settle();
  ASSERT_EQ(presses.size(), 1u);
  taps->trusted = true;
  tap().die();
  EXPECT_TRUE(tap().isEnabled());
  settle();
  EXPECT_EQ(cancels, 2);
}

TEST_F(MouseControllerTest, WithoutTrustThereIsNoTapUntilTheTick) {
  taps->trusted = false;
  make();
  EXPECT_FALSE(controller->hasEventTap());
  taps->trusted = true;
  controller->recoveryTick();
  ASSERT_TRUE(controller->hasEventTap());
  tap().send(button(TappedEventType::otherMouseDown, 3));
  settle();
  taps->trusted = false;
  controller->recoveryTick();
  EXPECT_FALSE(controller->hasEventTap());
  EXPECT_EQ(cancels, 1);
  controller->update(false, MouseTrigger::back());
  taps->trusted = true;
  controller->recoveryTick();
  EXPECT_FALSE(controller->hasEventTap());
}

// A window of another program that counts the button presses it gets.
class PressCountingWindow {
 public:
  PressCountingWindow() {
    display_ = testing::openWithRetries([] { return XOpenDisplay(nullptr); });
    if (!display_) return;
    const int screen = DefaultScreen(display_);
    window_ = XCreateSimpleWindow(display_, RootWindow(display_, screen), 0, 0, 400, 400, 0, 0, 0);
    XSelectInput(display_, window_, ButtonPressMask | ButtonReleaseMask);
    XMapRaised(display_, window_);
    XSync(display_, False);
  }
  ~PressCountingWindow() {
    if (display_) XCloseDisplay(display_);
  }
  bool isOpen() const { return display_ != nullptr; }
  // Back on top of whatever another test program mapped on the shared display meanwhile, so that
  // the button goes to this window when it goes to the window under the pointer.
  void raise() {
    XRaiseWindow(display_, window_);
    XSync(display_, False);
  }
  // The presses of each X button seen so far.
  std::vector<unsigned int> presses() {
    XSync(display_, False);
    while (XPending(display_) > 0) {
      XEvent event;
      XNextEvent(display_, &event);
      if (event.type == ButtonPress) presses_.push_back(event.xbutton.button);
    }
    return presses_;
  }

 private:
  Display* display_ = nullptr;
  Window window_ = 0;
  std::vector<unsigned int> presses_;
};

// Under X11 the chosen button never reaches the application under the pointer; others do.
TEST(MouseTriggerX11, TheChosenButtonIsConsumed) {
  PELLUMAR_REQUIRE_X11();
  PressCountingWindow window;
  ASSERT_TRUE(window.isOpen());
  ASSERT_TRUE(testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("100"), QStringLiteral("100")}));
  // The back button (X button 8) is the trigger; the forward button (9) is not.
  MouseTriggerController controller(true, MouseTrigger::back(), platform::makeEventTapService());
  ASSERT_TRUE(controller.hasEventTap());
  int presses = 0, releases = 0;
  QObject::connect(&controller, &MouseTriggerController::pressed, [&](double) { ++presses; });
  QObject::connect(&controller, &MouseTriggerController::released, [&](double) { ++releases; });
  ASSERT_TRUE(testing::waitUntil([&] { return controller.isListening(); }, 30'000));

  window.raise();
  ASSERT_TRUE(testing::xdotool({QStringLiteral("click"), QStringLiteral("8")}));
  ASSERT_TRUE(testing::waitUntil([&] { return releases == 1; }, 30'000));
  EXPECT_EQ(presses, 1);
  window.raise();
  ASSERT_TRUE(testing::xdotool({QStringLiteral("click"), QStringLiteral("9")}));
  ASSERT_TRUE(testing::waitUntil([&] { return !window.presses().empty(); }, 30'000));
  EXPECT_EQ(window.presses(), std::vector<unsigned int>{9});
  EXPECT_EQ(presses, 1);

  // Suspended (a shortcut capture runs), the button goes to the window again.
  controller.setSuspended(true);
  window.raise();
  ASSERT_TRUE(testing::xdotool({QStringLiteral("click"), QStringLiteral("8")}));
  ASSERT_TRUE(testing::waitUntil([&] { return window.presses().size() == 2; }, 30'000));
  EXPECT_EQ(window.presses().back(), 8u);
  EXPECT_EQ(presses, 1);
}

// While the trigger is held, the grab sees every button first: a click or a wheel step of another
// button is neither the trigger's press nor its release, and still reaches the window under the pointer.
TEST(MouseTriggerX11, OtherButtonsDuringAHoldPassThrough) {
  PELLUMAR_REQUIRE_X11();
  PressCountingWindow window;
  ASSERT_TRUE(window.isOpen());
  ASSERT_TRUE(testing::xdotool({QStringLiteral("mousemove"), QStringLiteral("--sync"), QStringLiteral("100"), QStringLiteral("100")}));
  MouseTriggerController controller(true, MouseTrigger::back(), platform::makeEventTapService());
  ASSERT_TRUE(controller.hasEventTap());
  int presses = 0, releases = 0;
  QObject::connect(&controller, &MouseTriggerController::pressed, [&](double) { ++presses; });
  QObject::connect(&controller, &MouseTriggerController::released, [&](double) { ++releases; });
  ASSERT_TRUE(testing::waitUntil([&] { return controller.isListening(); }, 30'000));

  window.raise();
  ASSERT_TRUE(testing::xdotool({QStringLiteral("mousedown"), QStringLiteral("8")}));
  ASSERT_TRUE(testing::waitUntil([&] { return presses == 1; }, 30'000));
  // A wheel step, a left click and the forward button while the trigger is down.
  for (const char* other : {"4", "1", "9"}) {
    window.raise();
    ASSERT_TRUE(testing::xdotool({QStringLiteral("click"), QString::fromLatin1(other)}));
  }
  ASSERT_TRUE(testing::waitUntil([&] { return window.presses().size() == 3; }, 30'000));
  EXPECT_EQ(window.presses(), (std::vector<unsigned int>{4, 1, 9}));
  // The grab saw each of them before the window did.
  testing::deliverWhatTheTapsHaveSeen();
  EXPECT_EQ(presses, 1);
  EXPECT_EQ(releases, 0);

  // The trigger's own release still ends the hold, and the next hold works as before.
  ASSERT_TRUE(testing::xdotool({QStringLiteral("mouseup"), QStringLiteral("8")}));
  ASSERT_TRUE(testing::waitUntil([&] { return releases == 1; }, 30'000));
  window.raise();
  ASSERT_TRUE(testing::xdotool({QStringLiteral("click"), QStringLiteral("8")}));
  ASSERT_TRUE(testing::waitUntil([&] { return releases == 2; }, 30'000));
  EXPECT_EQ(presses, 2);
  EXPECT_EQ(window.presses(), (std::vector<unsigned int>{4, 1, 9}));
}

}  // namespace
}  // namespace pellumar::app
