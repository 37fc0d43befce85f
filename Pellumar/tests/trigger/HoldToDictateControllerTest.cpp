#include <gtest/gtest.h>

#include <QCoreApplication>
#include <map>
#include <vector>

#include "pellumar/testing/CaseEnvironment.h"
#include "trigger/RecordingHoldHost.h"
#include "trigger/TriggerTestSupport.h"
#include "flow/trigger/HoldToDictateController.h"
#include "flow/trigger/HoldTriggerHandler.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/platform/input/EventTapDiagnostics.h"
#include "pellumar/platform/input/OwnSyntheticInput.h"
#include "pellumar/testing/fakes/FakeEventTapService.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/trigger/HoldKeyGesture.h"
#include "pellumar/testing/InertHooks.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>

namespace pellumar::app {
namespace {

using platform::TappedEvent;
using platform::TappedEventType;

TappedEvent flags(quint32 keyCode, quint64 flagBits) {
  TappedEvent event;
  event.type = TappedEventType::flagsChanged;
  event.keyCode = keyCode;
  event.flags = flagBits;
  return event;
}

TappedEvent keyDown(quint32 keyCode, quint64 flagBits, bool ownEvent = false) {
  TappedEvent event;
  event.type = TappedEventType::keyDown;
  event.keyCode = keyCode;
  event.flags = flagBits;
  event.postedByThisProcess = ownEvent;
  return event;
}

const TappedEvent rightOptionDown = flags(61, 0x80040);
const TappedEvent rightOptionUp = flags(61, 0);

// A controller on fake services, recording what it reports.
class HoldControllerTest : public ::testing::Test {
 protected:
  void make(bool enabled = true, HoldKeyChoice key = HoldKeyChoice::rightOption) {
    controller = std::make_unique<HoldToDictateController>(
        enabled, key, HoldToDictateController::Services{taps, monitors, [this] { return now; }});
    QObject::connect(controller.get(), &HoldToDictateController::pressed, [this](double at) { presses.push_back(at); });
    QObject::connect(controller.get(), &HoldToDictateController::released, [this](double at) { releases.push_back(at); });
    QObject::connect(controller.get(), &HoldToDictateController::cancelled, [this] { ++cancels; });
    QObject::connect(controller.get(), &HoldToDictateController::otherInput, [this] { ++otherInputs; });
  }
  platform::FakeEventTap& tap() { return *taps->liveTap(); }
  void settle() { QCoreApplication::processEvents(); }

  std::shared_ptr<platform::FakeEventTapService> taps = std::make_shared<platform::FakeEventTapService>();
  std::shared_ptr<platform::FakeEventMonitors> monitors = std::make_shared<platform::FakeEventMonitors>();
  std::unique_ptr<HoldToDictateController> controller;
  double now = 0;
  std::vector<double> presses, releases;
  int cancels = 0, otherInputs = 0;
};

TEST_F(HoldControllerTest, TapPathReportsPressAndReleaseWithTheirTimes) {
  make();
  ASSERT_TRUE(controller->hasEventTap());
  EXPECT_FALSE(controller->hasMonitors());
  EXPECT_EQ(tap().mask, platform::EventMasks::holdKey);
  EXPECT_TRUE(tap().isEnabled());
  now = 10;
  EXPECT_EQ(tap().send(rightOptionDown), platform::TapVerdict::pass);
  now = 11.5;
  tap().send(rightOptionUp);
  EXPECT_TRUE(presses.empty()) << "deliveries reach the main thread later";
  settle();
  EXPECT_EQ(presses, std::vector<double>{10});
  EXPECT_EQ(releases, std::vector<double>{11.5});
}

TEST_F(HoldControllerTest, DeliveriesOfAnOlderGenerationAreDropped) {
  make();
  tap().send(rightOptionDown);
  controller->update(true, HoldKeyChoice::rightOption, false);
  settle();
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(cancels, 1) << "the press is thrown away, and said so, even when none was active";

  tap().send(rightOptionDown);
  controller->setSuspended(true);
  settle();
  EXPECT_TRUE(presses.empty());
  EXPECT_EQ(cancels, 2);
  tap().send(rightOptionUp);
  tap().send(rightOptionDown);
  settle();
  EXPECT_TRUE(presses.empty()) << "nothing is delivered while suspended";
  controller->setSuspended(true);
  EXPECT_EQ(cancels, 2) << "setting the same value does nothing";
  controller->setSuspended(false);
  EXPECT_EQ(cancels, 3);
}

TEST_F(HoldControllerTest, ATapTheSystemDisablesMidPressIsReEnabledAndThePressCancelled) {
  make();
  tap().send(rightOptionDown);
  settle();
  ASSERT_EQ(presses.size(), 1u);
  const int enables = tap().enableCalls;
  tap().die();
  EXPECT_TRUE(tap().isEnabled()) << "re-enabled at once while trusted";
  EXPECT_EQ(tap().enableCalls, enables + 1);
  settle();
  EXPECT_EQ(cancels, 1);
  tap().send(rightOptionUp);
  settle();
  EXPECT_TRUE(releases.empty()) << "the press was thrown away";
}

TEST_F(HoldControllerTest, ADeadTapIsRecreatedWithinTheRecoveryTick) {
  make();
  taps->trusted = false;  // the moment it dies, it can't come back at once
  tap().die();
  taps->trusted = true;
  EXPECT_FALSE(tap().isEnabled());
  // The real timer, not a direct call: within one tick (1 s, half a second of slack).
  EXPECT_TRUE(testing::waitUntil([&] { return tap().isEnabled(); }, 1600));
  EXPECT_GE(cancels, 2) << "the disable and the tick each throw the press away";
  tap().send(rightOptionDown);
  settle();
  EXPECT_EQ(presses.size(), 1u);
}

TEST_F(HoldControllerTest, AHoldKeyChosenWhileHeldIsIgnoredUntilReleased) {
  make();
  controller->update(true, HoldKeyChoice::rightOption, true);
  tap().send(rightOptionDown);
  tap().send(keyDown(61, 0x80040));
  tap().send(rightOptionUp);
  settle();
  EXPECT_TRUE(presses.empty());
  EXPECT_TRUE(releases.empty());
  tap().send(rightOptionDown);
  settle();
  EXPECT_EQ(presses.size(), 1u);
}

// A paste this process posts while the key is held presses a real Control key, which the tap
// reports as a modifier change: ours, so neither other input nor a release.
TEST_F(HoldControllerTest, OwnModifierKeysOnTheTapAreNotTheUsersInput) {
  make();
  tap().send(rightOptionDown);
  TappedEvent ownControlDown = flags(59, 0x80040 | 0x40001);
  ownControlDown.postedByThisProcess = true;
  TappedEvent ownControlUp = flags(59, 0x80040);
  ownControlUp.postedByThisProcess = true;
  tap().send(ownControlDown);
  tap().send(keyDown(9, 0x80040 | 0x40001, true));
  tap().send(ownControlUp);
  settle();
  EXPECT_EQ(otherInputs, 0);
  EXPECT_EQ(presses.size(), 1u);
  EXPECT_TRUE(releases.empty());
  EXPECT_EQ(cancels, 0);
  // The user's own Control still counts.
  tap().send(flags(59, 0x80040 | 0x40001));
  settle();
  EXPECT_EQ(otherInputs, 1);
}

TEST_F(HoldControllerTest, OwnPostedEventsNeverCountOnTheTapButDoOnTheMonitors) {
  make();
  tap().send(rightOptionDown);
  tap().send(keyDown(0, 0x80040, true));
  settle();
  EXPECT_EQ(otherInputs, 0);
  tap().send(keyDown(0, 0x80040, false));
  settle();
  EXPECT_EQ(otherInputs, 1);
  // While the gesture waits for a second tap, input counts although the key is up.
  tap().send(rightOptionUp);
  tap().send(keyDown(1, 0));
  controller->setWatchesOtherInput(true);
  tap().send(keyDown(2, 0));
  settle();
  EXPECT_EQ(otherInputs, 2);

  taps->trusted = false;
  controller->recoveryTick();
  ASSERT_TRUE(controller->hasMonitors());
  monitors->send(rightOptionDown, 20);
  monitors->send(keyDown(0, 0x80040, true), 20.1);
  settle();
  EXPECT_EQ(otherInputs, 3);
  EXPECT_EQ(presses.back(), 20);
}

TEST_F(HoldControllerTest, TrustDecidesBetweenTheTapAndTheMonitors) {
  taps->trusted = false;
  make();
  EXPECT_FALSE(controller->hasEventTap());
  EXPECT_EQ(monitors->count(), 2u);
  monitors->send(rightOptionDown, 5, true);
  monitors->send(rightOptionUp, 6);
  settle();
  EXPECT_EQ(presses, std::vector<double>{5});
  EXPECT_EQ(releases, std::vector<double>{6});

  taps->trusted = true;
  controller->recoveryTick();
  EXPECT_TRUE(controller->hasEventTap());
  EXPECT_EQ(monitors->count(), 0u);

  const int before = cancels;
  taps->trusted = false;
  controller->recoveryTick();
  EXPECT_FALSE(controller->hasEventTap());
  EXPECT_TRUE(taps->taps.back()->invalidated);
  EXPECT_EQ(monitors->count(), 2u);
  EXPECT_EQ(cancels, before + 1);

  // Trusted but the tap can't be made: monitors, and a retry on every tick.
  taps->failCreation = true;
  taps->trusted = true;
  controller->recoveryTick();
  EXPECT_EQ(monitors->count(), 2u);
  taps->failCreation = false;
  controller->recoveryTick();
  EXPECT_TRUE(controller->hasEventTap());
  EXPECT_EQ(monitors->count(), 0u);

  controller->update(false, HoldKeyChoice::rightOption, false);
  EXPECT_FALSE(controller->hasEventTap());
  EXPECT_EQ(monitors->count(), 0u);
}

// Where no tap can be made, the fallback monitors see nothing: the user is told why the hold key
// does nothing and what to do about it, instead of silence. (The monitors watch through taps of
// their own, so the display they would tap is one that cannot be reached: the process starts
// with it, as the monitors read DISPLAY while other threads run.)
PELLUMAR_CASE_STARTS_WITH("HoldToDictateFallback.WithoutATapTheLogSaysWhatTheHoldKeyNeeds", "DISPLAY", ":4711");

TEST(HoldToDictateFallback, WithoutATapTheLogSaysWhatTheHoldKeyNeeds) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  auto taps = std::make_shared<platform::FakeEventTapService>();
  taps->trusted = false;
  testing::LogCapture log;
  HoldToDictateController controller(true, HoldKeyChoice::rightOption,
                                     HoldToDictateController::Services{taps, platform::makeEventMonitors()});
  EXPECT_FALSE(controller.hasEventTap());
  const QStringList lines = log.captured().filter(QStringLiteral("hold key"));
  ASSERT_EQ(lines.size(), 1) << log.captured().join(QLatin1Char('\n')).toStdString();
  EXPECT_TRUE(lines.front().contains(QStringLiteral("X Input extension 2.1")));
  EXPECT_TRUE(lines.front().contains(QStringLiteral("X11 (Xorg) session")));
}

// Under X11: holding the chosen key through xdotool starts and finishes a dictation, our own
// (xdotool presses the left Control key along with either Control key, so the left one is chosen)
// synthetic keys don't count as other input, and a tap the server takes away comes back.
TEST(HoldToDictateX11, HoldingTheKeyStartsAndFinishesAndADeadTapComesBack) {
  PELLUMAR_REQUIRE_X11();
  InMemorySettingsStore store;
  store.setString(QStringLiteral("Pellumar.holdToDictate.key"), QStringLiteral("leftControl"));
  RecordingHost host;
  auto taps = platform::makeEventTapService();
  ASSERT_TRUE(taps->isTrusted());
  HoldToDictateController controller(true, HoldKeyChoice::leftControl,
                                     HoldToDictateController::Services{taps, platform::makeEventMonitors()});
  HoldTriggerHandler::Options options;
  options.setWatchesOtherInput = [&](bool watches) { controller.setWatchesOtherInput(watches); };
  pellumar::testing::setInert(options.dictationModifiers);
  HoldTriggerHandler handler(host, host, store, options);
  int cancels = 0, otherInputs = 0;
  QObject::connect(&controller, &HoldToDictateController::pressed,
                   [&](double at) { handler.holdTriggerPressed(HoldSource::key, at); });
  QObject::connect(&controller, &HoldToDictateController::released,
                   [&](double at) { handler.holdTriggerReleased(HoldSource::key, at); });
  QObject::connect(&controller, &HoldToDictateController::cancelled, [&] {
    ++cancels;
    handler.cancelHoldGesture(HoldSource::key);
  });
  QObject::connect(&controller, &HoldToDictateController::otherInput, [&] {
    ++otherInputs;
    handler.holdKeyOtherInput();
  });
  ASSERT_TRUE(testing::waitUntil([&] { return controller.isListening(); }, 30'000));

  ASSERT_TRUE(testing::xdotool({QStringLiteral("keydown"), QStringLiteral("Control_L")}));
  ASSERT_TRUE(testing::waitUntil([&] { return !host.begins.empty(); }, 30'000));
  EXPECT_EQ(host.begins, std::vector<bool>{true});

  // A key this process posts itself while the hold key is down is not the user's input.
  Display* display = testing::openWithRetries([] { return XOpenDisplay(nullptr); });
  ASSERT_NE(display, nullptr);
  const KeyCode a = XKeysymToKeycode(display, XK_a);
  platform::OwnSyntheticInput::note(platform::OwnSyntheticInput::Kind::key, a, true);
  platform::OwnSyntheticInput::note(platform::OwnSyntheticInput::Kind::key, a, false);
  XTestFakeKeyEvent(display, a, True, CurrentTime);
  XTestFakeKeyEvent(display, a, False, CurrentTime);
  // So is a modifier key it presses, as a paste does with Shift or Control.
  const KeyCode shift = XKeysymToKeycode(display, XK_Shift_L);
  platform::OwnSyntheticInput::note(platform::OwnSyntheticInput::Kind::key, shift, true);
  platform::OwnSyntheticInput::note(platform::OwnSyntheticInput::Kind::key, shift, false);
  XTestFakeKeyEvent(display, shift, True, CurrentTime);
  XTestFakeKeyEvent(display, shift, False, CurrentTime);
  XSync(display, False);
  // The key is held a while, as a user holds it: a release within the tap threshold after the
  // press would be a tap. The hold is the behaviour, a duration.
  testing::spinFor(int((HoldKeyGesture::tapThreshold + 0.1) * 1000));

  ASSERT_TRUE(testing::xdotool({QStringLiteral("keyup"), QStringLiteral("Control_L")}));
  ASSERT_TRUE(testing::waitUntil([&] { return host.finishes == 1; }, 30'000));
  // The tap hands events on in the server's order, so the posted keys were seen before the release.
  EXPECT_EQ(otherInputs, 0);
  EXPECT_TRUE(host.cancels.empty());

  // The server takes the tap away (its client is killed): the watcher says so and the tap is
  // back within the recovery tick.
  const auto windows = platform::liveEventTapWindows();
  ASSERT_EQ(windows.size(), 1u);
  XKillClient(display, windows.front());
  XSync(display, False);
  ASSERT_TRUE(testing::waitUntil([&] { return cancels > 0; }, 30'000));
  // (The server may hand the new connection the same window identifier as the old one.)
  ASSERT_TRUE(testing::waitUntil([&] { return platform::liveEventTapWindows().size() == 1; }, 1600));
  EXPECT_TRUE(testing::waitUntil([&] { return controller.hasEventTap(); }, 100));
  ASSERT_TRUE(testing::waitUntil([&] { return controller.isListening(); }, 30'000));

  ASSERT_TRUE(testing::xdotool({QStringLiteral("keydown"), QStringLiteral("Control_L")}));
  ASSERT_TRUE(testing::waitUntil([&] { return host.begins.size() == 2; }, 30'000));
  // A shortcut typed some way into the hold (past the tap threshold), but well within the time a
  // quiet cancel is allowed: a duration, the hold's own.
  static_assert(HoldKeyGesture::tapThreshold + 0.05 < HoldTriggerHandler::quietCancelLimit / 2);
  testing::spinFor(int((HoldKeyGesture::tapThreshold + 0.05) * 1000));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("b")}));
  ASSERT_TRUE(testing::waitUntil([&] { return otherInputs == 1; }, 30'000));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("keyup"), QStringLiteral("Control_L")}));
  EXPECT_EQ(host.cancels, std::vector<bool>{true}) << "a shortcut typed with the hold key within a second is undone quietly";
  XCloseDisplay(display);
}

// With nothing stored, the hold key is one the X server sends: pressed on the real keyboard, it
// reaches the tap (Fn, say, is handled by the keyboard itself and never arrives).
TEST(HoldToDictateX11, TheDefaultKeyArrives) {
  PELLUMAR_REQUIRE_X11();
  InMemorySettingsStore nothingStored;
  const HoldKeyChoice key = HotKeyPreferences::loadHoldKey(nothingStored);
  const std::map<HoldKeyChoice, KeySym> sentByX11{
      {HoldKeyChoice::rightControl, XK_Control_R}, {HoldKeyChoice::leftControl, XK_Control_L},
      {HoldKeyChoice::rightOption, XK_Alt_R},      {HoldKeyChoice::leftOption, XK_Alt_L},
      {HoldKeyChoice::rightShift, XK_Shift_R},     {HoldKeyChoice::leftShift, XK_Shift_L}};
  const auto keysym = sentByX11.find(key);
  ASSERT_NE(keysym, sentByX11.end()) << HoldKeyChoices::toString(key).toStdString() << " never reaches an X11 client";

  HoldToDictateController controller(true, key, HoldToDictateController::Services{platform::makeEventTapService(),
                                                                                  platform::makeEventMonitors()});
  ASSERT_TRUE(controller.hasEventTap());
  int presses = 0, releases = 0;
  QObject::connect(&controller, &HoldToDictateController::pressed, [&](double) { ++presses; });
  QObject::connect(&controller, &HoldToDictateController::released, [&](double) { ++releases; });
  ASSERT_TRUE(testing::waitUntil([&] { return controller.isListening(); }, 30'000));
  Display* display = testing::openWithRetries([] { return XOpenDisplay(nullptr); });
  ASSERT_NE(display, nullptr);
  const KeyCode code = XKeysymToKeycode(display, keysym->second);
  ASSERT_NE(code, 0);
  XTestFakeKeyEvent(display, code, True, CurrentTime);
  XTestFakeKeyEvent(display, code, False, CurrentTime);
  XSync(display, False);
  XCloseDisplay(display);
  EXPECT_TRUE(testing::waitUntil([&] { return presses == 1 && releases == 1; }, 30'000));
}

}  // namespace
}  // namespace pellumar::app
