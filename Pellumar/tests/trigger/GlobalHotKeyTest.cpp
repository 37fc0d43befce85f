/*
 * Checks that one global shortcut registers, runs its action, suspends and cleans up after itself.
 * The first three tests use a fake service that can deliver presses, claim combinations for
 * another program and count registrations; the last two go through the X server. A press reaches
 * the handlers at once but only queues the action, so the tests run the event loop before they
 * read a counter. Creating and resuming return a result with either a value or an error, which is
 * checked before it is used.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>

#include "trigger/TriggerTestSupport.h"
#include "flow/trigger/GlobalHotKey.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"

// Xlib last: its macros must not reach the headers above.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace pellumar::app {
namespace {

using platform::FakeGlobalHotKeys;
using platform::hotKeyEventNotHandled;
using platform::hotKeyEventTaken;

// The modifier mask under which the fake service knows the default shortcuts; the first test
// checks that modifierMask gives it for the dictation default.
constexpr quint32 controlOption = 6144;

TEST(GlobalHotKey, IdentitiesAreConsecutiveAndPressesFindTheirOwnHandler) {
  auto service = std::make_shared<FakeGlobalHotKeys>();
  int first = 0, second = 0;
  auto a = GlobalHotKey::make(service, HotKeyConfiguration::dictationDefault(), [&] { ++first; });
  // Made between the two good ones so that the gap in the identifiers shows: if the first gets n,
  // this failure takes n + 1 and the paste shortcut gets n + 2.
  auto failed = GlobalHotKey::make(service, HotKeyConfiguration{10, HotKeyModifiers(6), "X"}, [] {});
  auto b = GlobalHotKey::make(service, HotKeyConfiguration::pasteLastDefault(), [&] { ++second; });
  ASSERT_TRUE(a.hasValue());
  ASSERT_FALSE(failed.hasValue());
  ASSERT_TRUE(b.hasValue());
  EXPECT_EQ((*a)->hotKeyID().signature, platform::fourCharCode("PLMR"));
  // The failed creation used up an identifier too.
  EXPECT_EQ((*b)->hotKeyID().id, (*a)->hotKeyID().id + 2);
  EXPECT_EQ(GlobalHotKey::modifierMask(HotKeyConfiguration::dictationDefault().modifiers), controlOption);
  EXPECT_EQ(GlobalHotKey::modifierMask(HotKeyModifiers{HotKeyModifiers::command(), HotKeyModifiers::shift()}), 768u);

  // The first handler declines the second key's press, which goes on to its own handler.
  EXPECT_EQ(service->press(9, controlOption), (std::vector<int>{hotKeyEventNotHandled, hotKeyEventTaken}));
  // The first handler takes its own press and delivery stops there, so there is one result instead
  // of two.
  EXPECT_EQ(service->press(49, controlOption), (std::vector<int>{hotKeyEventTaken}));
  // A default-constructed press carries neither shortcut's identity: both handlers are asked, both
  // decline, and no action is queued.
  EXPECT_EQ(service->deliver(platform::HotKeyPress{}), (std::vector<int>{hotKeyEventNotHandled, hotKeyEventNotHandled}));
  EXPECT_EQ(first + second, 0) << "actions run later, on the main thread";
  // One press was taken for each shortcut, so this pass brings each counter from 0 to 1.
  QCoreApplication::processEvents();
  EXPECT_EQ(first, 1);
  EXPECT_EQ(second, 1);
}

TEST(GlobalHotKey, AFailedCreationLeavesNothingBehind) {
  auto service = std::make_shared<FakeGlobalHotKeys>();
  const HotKeyConfiguration invalid[] = {{49, HotKeyModifiers(0), "Space"}, {49, HotKeyModifiers(16), "Space"}, {10, HotKeyModifiers(1), ""}};
  for (const auto& configuration : invalid) {
    const auto made = GlobalHotKey::make(service, configuration, [] {});
    ASSERT_FALSE(made.hasValue());
    // The wording is the same for each invalid row, and the name in it comes from the
    // configuration itself, so a new row needs no text of its own.
    EXPECT_EQ(made.error().description(), configuration.displayName() + " is unavailable. Choose another shortcut.");
  }
  service->takeByAnotherProgram(49, controlOption);
  const auto taken = GlobalHotKey::make(service, HotKeyConfiguration::dictationDefault(), [] {});
  ASSERT_FALSE(taken.hasValue());
  EXPECT_EQ(taken.error().description(), QStringLiteral("Ctrl+Alt+Space is unavailable. Choose another shortcut."));
  // The paste combination is free, so only the handler installation can make this creation fail.
  service->failHandlerInstallation = true;
  EXPECT_FALSE(GlobalHotKey::make(service, HotKeyConfiguration::pasteLastDefault(), [] {}).hasValue());
  // The other program still holds its combination here, so the count covers our own registrations
  // only. A creation that fails half way has to give back whatever it had already acquired, or one
  // of these counts would stay above 0.
  EXPECT_EQ(service->handlerCount(), 0u);
  EXPECT_EQ(service->registrationCount(), 0u);
}

TEST(GlobalHotKey, SuspensionDropsPressesInFlightAndReleasingUnregisters) {
  auto service = std::make_shared<FakeGlobalHotKeys>();
  int runs = 0;
  auto made = GlobalHotKey::make(service, HotKeyConfiguration::dictationDefault(), [&] { ++runs; });
  ASSERT_TRUE(made.hasValue());
  auto hotKey = *made;

  // The press is taken now, but its action waits in the queue. When the loop runs, the shortcut is
  // active again, so a check of the suspended flag alone would let the old press through.
  service->press(49, controlOption);
  ASSERT_TRUE(hotKey->setSuspended(true).hasValue());
  EXPECT_FALSE(service->isRegistered(49, controlOption));
  ASSERT_TRUE(hotKey->setSuspended(false).hasValue());
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 0) << "a press received before a suspension and resumption is dropped";

  // Resuming a registered shortcut only clears the flag; suspending a suspended one only counts.
  const auto generation = hotKey->generation();
  ASSERT_TRUE(hotKey->setSuspended(false).hasValue());
  EXPECT_EQ(hotKey->generation(), generation + 1);
  EXPECT_TRUE(hotKey->isRegistered());
  EXPECT_TRUE(hotKey->setSuspended(true).hasValue());
  EXPECT_TRUE(hotKey->setSuspended(true).hasValue());
  EXPECT_TRUE(hotKey->isSuspended());
  // From generation g the three calls lead to g + 1, g + 2 and g + 3: a call counts even when the
  // registration stays as it was.
  EXPECT_EQ(hotKey->generation(), generation + 3);

  // A refused resumption stays suspended and can be retried.
  service->takeByAnotherProgram(49, controlOption);
  const auto refused = hotKey->setSuspended(false);
  ASSERT_FALSE(refused.hasValue());
  EXPECT_TRUE(hotKey->isSuspended());
  service->releaseByAnotherProgram(49, controlOption);
  ASSERT_TRUE(hotKey->setSuspended(false).hasValue());
  service->press(49, controlOption);
  QCoreApplication::processEvents();
  EXPECT_EQ(runs, 1);

  // Dropping hotKey alone releases nothing, because made still refers to the same shortcut. Each
  // assignment below lets go of the previous one only after the new one has been created, so the
  // two briefly exist together and need different combinations.
  hotKey.reset();
  made = GlobalHotKey::make(service, HotKeyConfiguration::pasteLastDefault(), [] {});
  made = GlobalHotKey::make(service, HotKeyConfiguration::editSelectionDefault(), [] {});
  EXPECT_FALSE(service->isRegistered(49, controlOption));
  EXPECT_EQ(service->handlerCount(), 1u);
}

// Under X11 the press of a registered combination reaches its action exactly once.
TEST(GlobalHotKeyX11, XdotoolKeyFiresTheRegisteredActionOnce) {
  PELLUMAR_REQUIRE_X11();
  auto service = platform::makeGlobalHotKeys();
  // GoogleTest evaluates the streamed text only when the assertion fails, so the reason is
  // dereferenced only when there is one.
  ASSERT_FALSE(service->unavailableReason().has_value()) << qPrintable(*service->unavailableReason());
  int runs = 0;
  auto made = GlobalHotKey::make(service, HotKeyConfiguration::dictationDefault(), [&] { ++runs; });
  ASSERT_TRUE(made.hasValue()) << qPrintable(made.error().description());
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
  EXPECT_TRUE(testing::waitUntil([&] { return runs > 0; }, 30'000));

  // Another combination is not ours; ours with Caps Lock on still is.
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+v")}));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+space")}));
  // A failed EXPECT lets the test go on, so Caps Lock is still switched off again below; the lock
  // belongs to the server and would outlast this test.
  EXPECT_TRUE(testing::waitUntil([&] { return runs >= 2; }, 30'000));
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("Caps_Lock")}));
  // A second combination pressed last: the server sends our keys in order, so once its action has
  // run, every earlier press has reached its action, and a second run of one would show.
  int lastRuns = 0;
  auto last = GlobalHotKey::make(service, HotKeyConfiguration::editSelectionDefault(), [&] { ++lastRuns; });
  ASSERT_TRUE(last.hasValue()) << qPrintable(last.error().description());
  ASSERT_TRUE(testing::xdotool({QStringLiteral("key"), QStringLiteral("ctrl+alt+e")}));
  ASSERT_TRUE(testing::waitUntil([&] { return lastRuns == 1; }, 30'000));
  EXPECT_EQ(runs, 2);

  // Suspended, the combination goes back to other programs: one of them can now grab it.
  ASSERT_TRUE((*made)->setSuspended(true).hasValue());
  // A second connection is another client to the X server, even though it lives in this process.
  Display* other = testing::openWithRetries([] { return XOpenDisplay(nullptr); });
  ASSERT_NE(other, nullptr);
  const KeyCode space = XKeysymToKeycode(other, XK_space);
  XGrabKey(other, space, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  // Xlib buffers requests. Without the sync, the resumption could reach the server before this
  // grab does, and succeed.
  XSync(other, False);
  const auto resumed = (*made)->setSuspended(false);
  ASSERT_FALSE(resumed.hasValue());
  EXPECT_EQ(resumed.error().description(), QStringLiteral("Ctrl+Alt+Space is unavailable. Choose another shortcut."));
  XCloseDisplay(other);
}

TEST(GlobalHotKeyX11, ACombinationAnotherClientHoldsIsUnavailable) {
  PELLUMAR_REQUIRE_X11();
  Display* other = testing::openWithRetries([] { return XOpenDisplay(nullptr); });
  ASSERT_NE(other, nullptr);
  const KeyCode e = XKeysymToKeycode(other, XK_e);
  XGrabKey(other, e, ControlMask | Mod1Mask, DefaultRootWindow(other), False, GrabModeAsync, GrabModeAsync);
  XSync(other, False);

  auto service = platform::makeGlobalHotKeys();
  const auto made = GlobalHotKey::make(service, HotKeyConfiguration::editSelectionDefault(), [] {});
  ASSERT_FALSE(made.hasValue());
  EXPECT_EQ(made.error().description(), QStringLiteral("Ctrl+Alt+E is unavailable. Choose another shortcut."));

  // Once the other client lets go, the same combination registers, and only once in this process.
  XUngrabKey(other, e, ControlMask | Mod1Mask, DefaultRootWindow(other));
  // The ungrab is buffered too, and the creation below could still find the combination held if
  // the server had not handled it first.
  XSync(other, False);
  const auto first = GlobalHotKey::make(service, HotKeyConfiguration::editSelectionDefault(), [] {});
  ASSERT_TRUE(first.hasValue());
  // No other client holds the combination now; it is refused because first is still alive and has
  // it registered.
  EXPECT_FALSE(GlobalHotKey::make(service, HotKeyConfiguration::editSelectionDefault(), [] {}).hasValue());
  XCloseDisplay(other);
}

}  // namespace
}  // namespace pellumar::app
