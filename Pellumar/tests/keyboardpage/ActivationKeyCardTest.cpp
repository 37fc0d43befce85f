/*
 * Drives the activation key card over a ShortcutSettingsModel whose delegate is made of stubs, and
 * compares what the card shows with what the model holds. A test gets its model from shortcuts(),
 * builds a card from it and the rig's settings, then changes state through the card, the model or
 * the rig's permissions. Card and model share one state, so a change on either side can be read on
 * the other. The fixture owns the model, and a new shortcuts() call frees the previous one, so a
 * card built on that must be gone first.
 */
#include <gtest/gtest.h>

#include <QVariantMap>

#include "pellumar/testing/InertHooks.h"
#include "screens/keyboardpage/ActivationKeyCard.h"
#include "settings/SettingsModelRig.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app {
namespace {

// A row without a title gives an empty string instead of being skipped, so it fails the list
// comparison at its position.
QStringList titles(const QVariantList& options) {
  QStringList result;
  for (const auto& option : options) result << option.toMap().value(QStringLiteral("title")).toString();
  return result;
}

class ActivationKeyCardTest : public ::testing::Test {
 protected:
  // Initial values go in at construction, so a test can start from a key or button that the
  // pickers do not list by default.
  ShortcutSettingsModel& shortcuts(ShortcutSettingsModel::Initial initial = {}) {
    ShortcutSettingsModel::Delegate delegate;
    delegate.applyShortcut = [](ShortcutKind, const HotKeyConfiguration&) -> Status<HotKeyError> { return Done{}; };
    // The mouse trigger is the one hook that is recorded: each call appends its enabled flag and
    // button number to the fixture's list.
    delegate.applyMouseTrigger = [this](bool enabled, MouseTrigger trigger) { mouse.emplace_back(enabled, trigger.buttonNumber); };
    // Scheduled work is dropped, so nothing the model defers ever runs in these tests.
    delegate.schedule = [](int, std::function<void()>) {};
    // Stays true even when a test withdraws the rig's permission, so the card's warning has to
    // come from the settings and not from this hook.
    delegate.isAccessibilityAllowed = [] { return true; };
    pellumar::testing::setInert(delegate.applyHoldToDictate, delegate.shortcutCaptureChanged, delegate.requestAccessibilityAccess);
    model = std::make_unique<ShortcutSettingsModel>(initial, delegate);
    return *model;
  }

  settingstest::Rig rig;
  std::vector<std::pair<bool, int>> mouse;
  // Declared after the list its delegate writes to, so it is destroyed first and the hook never
  // outlives that list.
  std::unique_ptr<ShortcutSettingsModel> model;
};

TEST_F(ActivationKeyCardTest, ThePickersListTheRightHandKeysAndTheUsualButtonsThenTheCurrentOneThenRecording) {
  ShortcutSettingsModel::Initial initial;
  initial.holdKey = HoldKeyChoice::leftOption;
  // Button numbers count from zero while the titles count from one: 5 is listed as "Button 6" and
  // selected as "5".
  initial.mouseTrigger = MouseTrigger{5};
  ActivationKeyCard card(shortcuts(initial), rig.make());
  EXPECT_EQ(titles(card.keyOptions()),
            (QStringList{"Right Super", "Right Alt", "Right Control", "Left Alt", "Record another key…"}))
      << "no Fn: an X11 client never receives it";
  EXPECT_EQ(card.keySelection(), QStringLiteral("leftOption"));
  EXPECT_EQ(titles(card.buttonOptions()),
            (QStringList{"Middle button", "Back button", "Forward button", "Button 6", "Record another button…"}));
  EXPECT_EQ(card.buttonSelection(), QStringLiteral("5"));
}

TEST_F(ActivationKeyCardTest, AListedKeyAddsNothingAndRecordingSaysItIsListening) {
  ActivationKeyCard card(shortcuts(), rig.make());
  EXPECT_EQ(titles(card.keyOptions()), (QStringList{"Right Super", "Right Alt", "Right Control", "Record another key…"}));
  // The record entry is a value of the picker like the others; choosing it starts a capture, and
  // it stays the selection until the capture ends.
  card.chooseKey(ActivationKeyCard::recordOption);
  EXPECT_TRUE(model->isCapturingHoldKey());
  EXPECT_EQ(card.keySelection(), ActivationKeyCard::recordOption);
  EXPECT_EQ(titles(card.keyOptions()).last(), QStringLiteral("Press the key…"));
  // A listed key chosen during the capture ends it and becomes the key.
  card.chooseKey(QStringLiteral("rightOption"));
  EXPECT_FALSE(model->isCapturingHoldKey());
  EXPECT_EQ(model->holdKey(), HoldKeyChoice::rightOption);
}

TEST_F(ActivationKeyCardTest, RecordingAKeyWhileAButtonIsRecordedDoesNothing) {
  ActivationKeyCard card(shortcuts(), rig.make());
  card.chooseButton(ActivationKeyCard::recordOption);
  ASSERT_TRUE(model->isCapturingMouseButton());
  // Only one capture runs at a time. The button's began first, so the key's request is refused and
  // the button list goes on asking for a press.
  card.chooseKey(ActivationKeyCard::recordOption);
  EXPECT_FALSE(model->isCapturingHoldKey());
  EXPECT_EQ(titles(card.buttonOptions()).last(), QStringLiteral("Press the button…"));
  card.chooseButton(QStringLiteral("3"));
  EXPECT_FALSE(model->isCapturingMouseButton());
  EXPECT_EQ(model->mouseTrigger(), MouseTrigger::back());
  // Button 1 is turned down without an error, and the trigger keeps the value chosen just before.
  card.chooseButton(QStringLiteral("1"));
  EXPECT_EQ(model->mouseTrigger(), MouseTrigger::back()) << "the secondary button is never a trigger";
}

// Allow Access on a desktop with no settings panel for it: the card's banner says what to do
// instead; where a panel opens it says only what Accessibility is for.
TEST_F(ActivationKeyCardTest, AnAllowAccessWithNoPanelToOpenSaysHowInTheBanner) {
  const QString purpose = QStringLiteral("Allow Accessibility so these work in every app.");
  for (const bool hasPanels : {false, true}) {
    rig.permissions->hasPanels = hasPanels;
    rig.permissions->requirement = QStringLiteral("Turn on the desktop's accessibility support (the AT-SPI bus).");
    // Each pass builds its own model and card. The card of the pass before ended with its loop
    // body, before shortcuts() replaces the model under it.
    ActivationKeyCard card(shortcuts(), rig.make());
    EXPECT_EQ(card.accessibilityBannerText(), purpose);
    int changes = 0;
    QObject::connect(&card, &ActivationKeyCard::changed, [&changes] { ++changes; });
    card.requestAccessibilityAccess();
    EXPECT_EQ(card.accessibilityBannerText(),
              hasPanels ? purpose : purpose + QStringLiteral(" Turn on the desktop's accessibility support (the AT-SPI bus)."))
        << hasPanels;
    // A lower bound, since the card may announce more than once; what matters is that the banner's
    // new text is announced at all.
    EXPECT_GE(changes, 1);
  }
}

// A single tap locks only right Super, Alt and Control. Right Shift needs a double tap like the
// left-hand keys, so the side of the keyboard alone does not decide.
TEST_F(ActivationKeyCardTest, TheLockTextFollowsTheKey) {
  const struct {
    HoldKeyChoice key;
    const char* text;
  } table[] = {
      {HoldKeyChoice::rightCommand, "Tap to lock it on, tap again to finish."},
      {HoldKeyChoice::rightOption, "Tap to lock it on, tap again to finish."},
      {HoldKeyChoice::rightControl, "Tap to lock it on, tap again to finish."},
      {HoldKeyChoice::leftCommand, "Double-tap to lock it on, tap again to finish."},
      {HoldKeyChoice::leftOption, "Double-tap to lock it on, tap again to finish."},
      {HoldKeyChoice::leftControl, "Double-tap to lock it on, tap again to finish."},
      {HoldKeyChoice::leftShift, "Double-tap to lock it on, tap again to finish."},
      {HoldKeyChoice::rightShift, "Double-tap to lock it on, tap again to finish."},
      // No Fn/globe setting exists here.
      {HoldKeyChoice::function, "Double-tap to lock it on, tap again to finish."},
  };
  ActivationKeyCard card(shortcuts(), rig.make());
  for (const auto& row : table) {
    // The key is set on the model, past the card, and one card serves all rows: its text has to
    // follow the model's current key, not the one it was built with.
    model->setHoldKey(row.key);
    EXPECT_EQ(card.lockText(), QString::fromUtf8(row.text)) << qPrintable(HoldKeyChoices::toString(row.key));
  }
}

TEST_F(ActivationKeyCardTest, TheAccessibilityWarningShowsWhileATriggerIsOnWithoutThePermission) {
  auto& settings = rig.make();
  ActivationKeyCard card(shortcuts(), settings);
  rig.permissions->trusted = false;
  // The settings pick up the fake's permission on a refresh, so each change of it is followed by
  // one before the card is asked.
  settings.refreshSystemStatus();
  EXPECT_FALSE(card.needsAccessibility()) << "both triggers off";
  card.setMouseTriggerEnabled(true);
  EXPECT_TRUE(card.needsAccessibility());
  rig.permissions->trusted = true;
  settings.refreshSystemStatus();
  EXPECT_FALSE(card.needsAccessibility());
  // Switching the trigger on also reached the delegate, with button 2, the model's starting
  // choice.
  EXPECT_EQ(mouse.back(), (std::pair<bool, int>{true, 2}));
}

}  // namespace
}  // namespace pellumar::app
