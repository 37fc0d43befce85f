/*
 * Checks the bridge between raw input and the settings model's captures. A fixture joins a real
 * model to the capture input through a fake event tap service: starting a mouse capture in the
 * model must open a tap, presses sent through it must reach the model, and the end of the capture
 * must invalidate it. The other test turns Qt key events into the flag bits by which a left
 * modifier key is told from a right one.
 */
#include "pellumar/testing/InertHooks.h"
#include "screens/shortcuts/ShortcutCaptureInput.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QKeyEvent>

#include "pellumar/testing/fakes/FakeEventTapService.h"

namespace pellumar::app {
namespace {

struct CaptureInputFixture {
  CaptureInputFixture() {
    ShortcutSettingsModel::Delegate delegate;
    delegate.applyShortcut = [](ShortcutKind, const HotKeyConfiguration&) -> Status<HotKeyError> { return Done{}; };
    delegate.shortcutCaptureChanged = [this](bool capturing) { changes.push_back(capturing); };
    // Scheduled work is dropped, so no time-out can end a capture during a test.
    delegate.schedule = [](int, std::function<void()>) {};
    delegate.isAccessibilityAllowed = [] { return true; };
    pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.applyMouseTrigger, delegate.requestAccessibilityAccess);
    model = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, std::move(delegate));
    input = std::make_unique<ShortcutCaptureInput>(*model, taps);
  }
  platform::TappedEvent buttonDown(int number) {
    platform::TappedEvent event;
    event.type = platform::TappedEventType::otherMouseDown;
    event.buttonNumber = number;
    return event;
  }

  // Member order matters: the input refers to the model, and the model's delegate writes to
  // changes, so each is declared after what it uses and destroyed before it.
  std::shared_ptr<platform::FakeEventTapService> taps = std::make_shared<platform::FakeEventTapService>();
  std::vector<bool> changes;
  std::unique_ptr<ShortcutSettingsModel> model;
  std::unique_ptr<ShortcutCaptureInput> input;
};

TEST(ShortcutCaptureInput, AMouseCaptureWatchesButtonsThroughATapOnlyWhileItRuns) {
  CaptureInputFixture fixture;
  EXPECT_TRUE(fixture.taps->taps.empty());
  fixture.model->beginMouseButtonCapture();
  const auto tap = fixture.taps->liveTap();
  ASSERT_NE(tap, nullptr);
  EXPECT_TRUE(tap->isEnabled());
  EXPECT_EQ(tap->mask, eventMaskBit(platform::TappedEventType::otherMouseDown));
  // A right-button press goes on listening; a back button is taken.
  tap->send(fixture.buttonDown(1));
  // Runs what is queued in Qt's event loop, so a press passed on that way has reached the model
  // before the check.
  QCoreApplication::processEvents();
  EXPECT_TRUE(fixture.model->isCapturingMouseButton());
  tap->send(fixture.buttonDown(3));
  QCoreApplication::processEvents();
  EXPECT_FALSE(fixture.model->isCapturingMouseButton());
  EXPECT_EQ(fixture.model->mouseTrigger(), MouseTrigger::back());
  EXPECT_TRUE(tap->invalidated);
  EXPECT_EQ(fixture.changes, (std::vector<bool>{true, false}));
}

TEST(ShortcutCaptureInput, AModifierKeyEventCarriesItsOwnSideWhileItIsDown) {
  // X key code 105 is the right Control key on the usual keymaps; the keysym decides without one.
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Control, Qt::NoModifier, 105, 0xffe4, 0);
  // The press is built without a modifier and the release below with Control, so the modifiers
  // alone would give the opposite answer each time. The flags have to follow whether the key
  // itself goes down or up.
  const quint64 pressed = ShortcutCaptureInput::flagsOf(press, 62);
  EXPECT_TRUE(HoldKeyChoices::isDown(HoldKeyChoice::rightControl, pressed));
  EXPECT_FALSE(HoldKeyChoices::isDown(HoldKeyChoice::leftControl, pressed));
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Control, Qt::ControlModifier, 105, 0xffe4, 0);
  EXPECT_FALSE(HoldKeyChoices::isDown(HoldKeyChoice::rightControl, ShortcutCaptureInput::flagsOf(release, 62)));
  // An ordinary key has no side to report, so its flags are just the held modifiers, with Qt's
  // Meta becoming the command flag.
  QKeyEvent letter(QEvent::KeyPress, Qt::Key_D, Qt::ControlModifier | Qt::MetaModifier, 40, 0x64, 0);
  EXPECT_EQ(ShortcutCaptureInput::flagsOf(letter, 2), HotKeyModifiers::controlFlag | HotKeyModifiers::commandFlag);
}

}  // namespace
}  // namespace pellumar::app
