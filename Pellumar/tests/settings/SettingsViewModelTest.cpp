/*
 * Drives the settings model through its setters and compares what it publishes with what the
 * stores hold and what the callbacks received. Each test builds a fresh Rig, and values the model
 * has to find when it starts are set before make(). Catalogue notices, permission grants and the
 * end of a microphone check reach the model later, so those tests wait with waitUntil. The waits
 * are ASSERTs because the checks after them mean nothing if the change never came.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>

#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "flow/trigger/HotKeyPreferences.h"
#include "pellumar/core/audio/SpeechInputMode.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/language/LanguageRotationPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "screens/settings/SettingsViewModel.h"
#include "SettingsModelRig.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

using settingstest::FakePermissions;
using settingstest::Rig;
using settingstest::device;

// The two profiles share an output mode and differ only in language, so the refusal of the second
// comes from Hindi in that mode.
const LanguageProfile french{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage};
const LanguageProfile hindiSpoken{QStringLiteral("hi"), TranscriptionOutputMode::spokenLanguage};

// The model must publish what the store kept, not what it was asked for or what the apply
// reported. The test goes through a change the store skips, one it accepts and one the apply
// itself fails.
TEST(SettingsViewModelTest, ARefusedLanguageIsNotPublishedAsSavedAndTheRefusalIsShown) {
  Rig rig;
  auto& model = rig.make();
  // The store skips Hindi in the spoken-language mode; the application's apply reported success.
  model.setLanguageProfile(hindiSpoken);
  EXPECT_EQ(model.languageProfile(), LanguageProfile::english());
  EXPECT_EQ(model.languageProfile(), LanguagePreferences::load(*rig.defaults)) << "what a restart reads";
  ASSERT_TRUE(model.languageError());
  EXPECT_FALSE(model.languageError()->isEmpty());

  model.setLanguageProfile(french);
  EXPECT_EQ(model.languageProfile(), french);
  // A change that succeeds clears the error left by the refused one.
  EXPECT_FALSE(model.languageError());

  rig.applyLanguage = [](const LanguageProfile&) { return Status<QString>(unexpected(QStringLiteral("No engine."))); };
  model.setLanguageProfile(LanguageProfile::english());
  // A failed apply leaves the last good profile in place, and its text is shown unchanged.
  EXPECT_EQ(model.languageProfile(), french);
  EXPECT_EQ(model.languageError(), QStringLiteral("No engine."));
}

// The stored rotation may be empty while the displayed one is not: with nothing stored, the
// current language stands in for it.
TEST(SettingsViewModelTest, TheRotationShowsTheCurrentLanguageUntilOneIsAdded) {
  Rig rig;
  auto& model = rig.make();
  EXPECT_EQ(model.displayedLanguageRotation(), std::vector<LanguageProfile>{LanguageProfile::english()});
  model.addRotationLanguage(french);
  // Adding to an empty rotation stores the current language first, so one call turns nothing into
  // English and French.
  EXPECT_EQ(LanguageRotationPreferences::load(*rig.defaults), (std::vector<LanguageProfile>{LanguageProfile::english(), french}));
  EXPECT_EQ(rig.rotationChanges, 1);
  model.addRotationLanguage(french);
  EXPECT_EQ(rig.rotationChanges, 1) << "already in the rotation";
  const auto candidates = model.languageRotationCandidates();
  ASSERT_FALSE(candidates.empty());
  // Candidates leave out French, which is already in the rotation, and end with automatic
  // detection.
  EXPECT_EQ(candidates.back().inputLanguageCode, QStringLiteral("auto"));
  for (const auto& candidate : candidates) EXPECT_NE(candidate, french);

  // The screens' rows name each profile by an id the invokables take back.
  const QVariantList rows = model.languageRotationRows();
  ASSERT_EQ(rows.size(), 2);
  // The id is the language code, a hyphen and the output mode: "fr" and "spokenLanguage" give
  // "fr-spokenLanguage".
  EXPECT_EQ(rows[1].toMap().value(QStringLiteral("id")).toString(), QStringLiteral("fr-spokenLanguage"));
  // An id that matches no profile is ignored and does not count as a change.
  model.addRotationLanguageById(QStringLiteral("not a profile"));
  EXPECT_EQ(rig.rotationChanges, 1);
  model.removeRotationLanguageById(rows[1].toMap().value(QStringLiteral("id")).toString());
  EXPECT_EQ(model.displayedLanguageRotation(), std::vector<LanguageProfile>{LanguageProfile::english()});
  // English was still stored after French went. Removing it empties the stored rotation, and the
  // display falls back to the current language, which is English again.
  model.removeRotationLanguage(LanguageProfile::english());
  EXPECT_TRUE(model.languageRotation().empty());
  EXPECT_EQ(model.displayedLanguageRotation(), std::vector<LanguageProfile>{LanguageProfile::english()});
}

// Clamping comes before the comparison with the current size, so a request that differs only
// outside the limits counts as no change.
TEST(SettingsViewModelTest, TheBarSizeIsClampedAndAnUnchangedSizeIsNeitherSavedNorPreviewed) {
  Rig rig;
  auto& model = rig.make();
  int previews = 0;
  QObject::connect(&rig.notifications, &OverlayNotifications::sizePreview, [&] { ++previews; });
  model.setVornBarSize(VornBarSize{500, 100});
  EXPECT_EQ(previews, 0) << "500 x 100 clamps to the standard size, which it already is";
  EXPECT_FALSE(rig.defaults->contains(VornBarPreferences::widthKey));
  model.setVornBarSize(VornBarSize{50, 30});
  // The clamped width is what is stored: 50 is below the minimum and becomes 112.
  EXPECT_EQ(rig.defaults->doubleValue(VornBarPreferences::widthKey), 112.0);
  EXPECT_EQ(previews, 1);
  model.resetVornBarSize();
  EXPECT_EQ(model.vornBarSize(), VornBarSize::standard());
  // A reset removes the key instead of storing the standard width, so the store again looks as if
  // no size had been chosen.
  EXPECT_FALSE(rig.defaults->contains(VornBarPreferences::widthKey));
}

TEST(SettingsViewModelTest, StoredValuesReadAsTheirFallbacksWhenUnknown) {
  Rig rig;
  // Neither this string nor the position below is a known value, so they read as notch and
  // bottomMiddle.
  rig.defaults->setString(OverlayPreferences::hudStyleKey, QStringLiteral("FloatingPanel"));
  rig.defaults->setString(OverlayPreferences::hudPositionKey, QStringLiteral("middle"));
  // The trigger settings are read from the standard store only.
  rig.defaults->setBool(HotKeyPreferences::holdToDictateEnabledKey, true);
  rig.standard->setBool(HotKeyPreferences::mouseTriggerEnabledKey, true);
  // Button 32 is not accepted and reads as button 2, yet the trigger stays on: a bad button does
  // not undo the switch.
  rig.standard->setInteger(HotKeyPreferences::mouseTriggerButtonKey, 32);
  auto& model = rig.make();
  EXPECT_EQ(model.recordingHUDStyle(), RecordingHUDStyle::notch);
  EXPECT_EQ(model.recordingHUDPosition(), RecordingHUDPosition::bottomMiddle);
  EXPECT_FALSE(model.holdToDictateEnabled());
  EXPECT_TRUE(model.mouseTriggerEnabled());
  EXPECT_EQ(model.mouseTrigger().buttonNumber, 2);
  EXPECT_FALSE(model.notchPeekEnabled());
  // No screen here reports a camera housing: the peek's switch says what it needs.
  EXPECT_FALSE(model.notchPeekAvailable());
  EXPECT_EQ(model.notchPeekInformation(), QStringLiteral("Needs a screen with a camera housing."));
}

// A refused change leaves no key behind, not even a stored false. The second half makes the same
// call with only the dictation ended, which shows that the dictation was what blocked it.
TEST(SettingsViewModelTest, QuietSpeechDoesNotChangeDuringADictation) {
  Rig rig;
  auto& model = rig.make();
  rig.dictating = true;
  model.setQuietSpeechEnabled(true);
  EXPECT_FALSE(model.quietSpeechEnabled());
  EXPECT_FALSE(rig.defaults->contains(SpeechInputModes::preferenceKey));
  rig.dictating = false;
  model.setQuietSpeechEnabled(true);
  EXPECT_EQ(SpeechInputModes::load(*rig.defaults), SpeechInputMode::quiet);
}

// Follows the path where a settings panel opens: the request is recorded, the status turns to
// denied, the panel opens and the watch starts. Once trusted becomes true, the watch notices it
// and applies the stored hold key.
TEST(SettingsViewModelTest, AccessibilityRequestsAndTheWatchReapplyTheHoldKey) {
  Rig rig;
  rig.standard->setBool(HotKeyPreferences::holdToDictateEnabledKey, true);
  auto& model = rig.make();
  // Missing trust reads as notRequested until a request has been stored, and as denied after that.
  EXPECT_EQ(model.accessibilityStatus(), PermissionStatus::notRequested);
  // Put there so that the end of the test can show the grant clearing it.
  model.showShortcutError(QStringLiteral("Allow accessibility for the hold key."));

  model.requestAccessibilityAccess();
  EXPECT_TRUE(rig.defaults->boolValue(SettingsViewModel::accessibilityRequestedKey).value_or(false));
  EXPECT_EQ(model.accessibilityStatus(), PermissionStatus::denied);
  EXPECT_EQ(rig.permissions->opened, std::vector<SystemPermissions::Panel>{SystemPermissions::Panel::accessibility});
  EXPECT_TRUE(model.isWatchingPermissions());
  EXPECT_TRUE(model.permissionsHint().isEmpty()) << "the panel opened";
  EXPECT_TRUE(rig.holdApplied.empty());

  rig.permissions->trusted = true;
  ASSERT_TRUE(waitUntil([&] { return model.accessibilityStatus() == PermissionStatus::allowed; }, 30'000));
  // Asserted because the next line reads the first element.
  ASSERT_EQ(rig.holdApplied.size(), 1u);
  EXPECT_TRUE(rig.holdApplied[0].first);
  EXPECT_FALSE(model.shortcutError());
  model.endWatchingPermissions();
  EXPECT_FALSE(model.isWatchingPermissions());
}

// Where the desktop asks its own question (the remote desktop portal on GNOME and KDE Plasma),
// Allow puts that question: no settings panel opens and the card waits for the answer as "not
// allowed yet", saying what this desktop needs, until the grant makes it allowed.
TEST(SettingsViewModelTest, AllowAsksTheDesktopWhereItAsksItselfAndTheCardSaysWhatThisDesktopNeeds) {
  Rig rig;
  auto& model = rig.make();
  // Set after make(), which works because the fake reads the field when it is asked.
  rig.permissions->asksItself = true;
  rig.permissions->requirement = QStringLiteral("Choose Allow: the desktop asks.");
  EXPECT_EQ(model.howToAllow(QStringLiteral("accessibility")), QStringLiteral("Choose Allow: the desktop asks."));

  model.requestAccessibilityAccess();
  EXPECT_EQ(rig.permissions->requests, 1);
  EXPECT_TRUE(rig.permissions->opened.empty()) << "the desktop's own question, not its settings";
  // Without this flag the status stays notRequested. Storing it here would show denied while the
  // desktop's question is still open.
  EXPECT_FALSE(rig.defaults->contains(SettingsViewModel::accessibilityRequestedKey));
  EXPECT_EQ(model.accessibilityStatus(), PermissionStatus::notRequested) << "waiting for the answer";
  EXPECT_TRUE(model.isWatchingPermissions());

  rig.permissions->trusted = true;
  ASSERT_TRUE(waitUntil([&] { return model.accessibilityStatus() == PermissionStatus::allowed; }, 30'000));
  model.requestAccessibilityAccess();
  EXPECT_EQ(rig.permissions->requests, 1) << "nothing is asked once allowed";
  model.endWatchingPermissions();
}

// The Shortcuts screen stores the hold key and the mouse button in the standard store while this
// model runs; when the desktop's input access arrives, the triggers come on as stored then, and a
// trigger the user turned off stays off.
TEST(SettingsViewModelTest, AccessAllowedLaterTurnsOnTheTriggersAsTheUserLastSetThem) {
  using HoldApplied = std::vector<std::pair<bool, HoldKeyChoice>>;
  using MouseApplied = std::vector<std::pair<bool, int>>;
  // One state of the four trigger values in the standard store.
  struct Stored {
    bool hold;
    HoldKeyChoice key;
    bool mouse;
    int button;
  };
  // The model starts from atStart, and whenAllowed is written behind its back before the grant.
  // hold and mouse list the calls expected afterwards; an empty list means no call at all, not a
  // call that turns the trigger off.
  struct Case {
    const char* what;
    Stored atStart;
    Stored whenAllowed;
    HoldApplied hold;
    MouseApplied mouse;
  };
  // In the last case the model loads both triggers as off, then the store changes to leftControl
  // and button 4. The grant must apply {true, leftControl} and {true, 4}; a model relying on the
  // values it loaded would apply nothing. In the first case such a model would wrongly apply
  // rightOption and button 3.
  const Case cases[] = {
      {"both turned off", {true, HoldKeyChoice::rightOption, true, 3}, {false, HoldKeyChoice::rightOption, false, 3}, {}, {}},
      {"the hold key turned off",
       {true, HoldKeyChoice::rightOption, true, 3},
       {false, HoldKeyChoice::rightOption, true, 3},
       {},
       {{true, 3}}},
      {"the mouse button turned off",
       {true, HoldKeyChoice::rightOption, true, 3},
       {true, HoldKeyChoice::rightOption, false, 3},
       {{true, HoldKeyChoice::rightOption}},
       {}},
      {"both turned on, with another key and button",
       {false, HoldKeyChoice::rightOption, false, 3},
       {true, HoldKeyChoice::leftControl, true, 4},
       {{true, HoldKeyChoice::leftControl}},
       {{true, 4}}},
  };
  const auto store = [](SettingsStore& standard, const Stored& stored) {
    standard.setBool(HotKeyPreferences::holdToDictateEnabledKey, stored.hold);
    HotKeyPreferences::saveHoldKey(stored.key, standard);
    standard.setBool(HotKeyPreferences::mouseTriggerEnabledKey, stored.mouse);
    standard.setInteger(HotKeyPreferences::mouseTriggerButtonKey, stored.button);
  };
  for (const Case& c : cases) {
    // Adds the case's name to a failure, since the same lines run for each row.
    SCOPED_TRACE(c.what);
    Rig rig;
    store(*rig.standard, c.atStart);
    auto& model = rig.make();
    // Starts the watch without a request, so that the grant is all that happens here.
    model.beginWatchingPermissions();
    // Has to come after make() and before the grant. Any earlier, the model would load these
    // values at its start and the case would prove nothing.
    store(*rig.standard, c.whenAllowed);

    rig.permissions->trusted = true;
    ASSERT_TRUE(waitUntil([&] { return model.accessibilityStatus() == PermissionStatus::allowed; }, 30'000));
    EXPECT_EQ(rig.holdApplied, c.hold);
    EXPECT_EQ(rig.mouseApplied, c.mouse);
    // Applying the triggers must not write the model's older values back over the user's choice.
    EXPECT_EQ(rig.standard->boolValue(HotKeyPreferences::holdToDictateEnabledKey), c.whenAllowed.hold);
    EXPECT_EQ(rig.standard->boolValue(HotKeyPreferences::mouseTriggerEnabledKey), c.whenAllowed.mouse);
    // The published values are refreshed as well, even for a trigger that is off and was not
    // applied.
    EXPECT_EQ(model.holdToDictateEnabled(), c.whenAllowed.hold);
    EXPECT_EQ(model.mouseTriggerEnabled(), c.whenAllowed.mouse);
    EXPECT_EQ(model.holdKey(), c.whenAllowed.key);
    EXPECT_EQ(model.mouseTrigger().buttonNumber, c.whenAllowed.button);
    model.endWatchingPermissions();
  }
}

// A check with the microphone denied does not start; it tries to open the microphone panel
// instead. As that fails, the hint has to name what to turn on, unlike after a panel that opened,
// where it stays empty.
TEST(SettingsViewModelTest, WithoutASettingsPanelThePageSaysWhatToTurnOn) {
  Rig rig;
  rig.permissions->hasPanels = false;
  rig.permissions->microphone = PermissionStatus::denied;
  auto& model = rig.make();
  model.checkMicrophone();
  EXPECT_EQ(model.microphoneCheckMessage(), QStringLiteral("Allow microphone access, then start the check again."));
  EXPECT_FALSE(model.isCheckingMicrophone());
  EXPECT_EQ(rig.permissions->opened, std::vector<SystemPermissions::Panel>{SystemPermissions::Panel::microphone});
  EXPECT_TRUE(model.permissionsHint().contains(QStringLiteral("microphone")));
}

// The choice is kept by the device's id and not by its presence in the list, so unplugging changes
// only the name shown.
TEST(SettingsViewModelTest, AnUnpluggedChosenMicrophoneStaysChosen) {
  Rig rig;
  auto& model = rig.make();
  // With nothing chosen, the name shown is that of the system default.
  EXPECT_EQ(model.microphoneSelectionDescription(), QStringLiteral("Following the system default"));
  EXPECT_EQ(model.selectedMicrophoneName(), QStringLiteral("USB Microphone"));

  rig.catalog->setDevices(device("usb-mic", "USB Microphone"),
                          {device("usb-mic", "USB Microphone"), device("headset", "Headset")});
  rig.catalog->notifyChanged();
  // The model takes in the new list some time after the notice, and the headset's name can only be
  // shown once it has.
  ASSERT_TRUE(waitUntil([&] { return model.microphones().size() == 2; }, 30'000));
  model.selectMicrophone(QStringLiteral("headset"));
  EXPECT_EQ(MicrophonePreferences::selectedDeviceUID(*rig.defaults), QStringLiteral("headset"));
  EXPECT_EQ(model.microphoneSelectionDescription(), QStringLiteral("Pinned to Headset"));

  rig.catalog->setDevices(device("usb-mic", "USB Microphone"), {device("usb-mic", "USB Microphone")});
  rig.catalog->notifyChanged();
  ASSERT_TRUE(waitUntil([&] { return model.microphones().size() == 1; }, 30'000));
  // The USB microphone is still the system default, but the model does not fall back to it while a
  // choice is stored.
  EXPECT_EQ(model.selectedMicrophoneUID(), QStringLiteral("headset"));
  EXPECT_EQ(model.selectedMicrophoneName(), QStringLiteral("Disconnected microphone"));
  EXPECT_EQ(model.microphoneSelectionDescription(), QStringLiteral("Pinned to Disconnected microphone"));
}

// A sound server that answers after the settings were made: the microphone it then lists is
// allowed at once, not only at the permission watch's next tick (the first run's step reads it).
TEST(SettingsViewModelTest, AMicrophoneListedLateIsAllowedAtTheCataloguesNotice) {
  Rig rig;
  rig.permissions->microphone = PermissionStatus::denied;
  // Neither a default nor a listed microphone, as before the sound server has answered.
  rig.catalog->setDevices(std::nullopt, {});
  auto& model = rig.make();
  ASSERT_EQ(model.microphoneStatus(), PermissionStatus::denied);
  // The test never starts the permission watch, so only the catalogue's notice can make the model
  // read this new answer.
  rig.permissions->microphone = PermissionStatus::allowed;
  rig.catalog->setDevices(device("usb-mic", "USB Microphone"), {device("usb-mic", "USB Microphone")});
  rig.catalog->notifyChanged();
  ASSERT_TRUE(waitUntil([&] { return model.microphones().size() == 1; }, 30'000));
  EXPECT_EQ(model.microphoneStatus(), PermissionStatus::allowed);
}

// The check records into a file of its own: a recording that captured too little is a diagnosis,
// not a failure to write.
TEST(SettingsViewModelTest, TheMicrophoneCheckEndsWithADiagnosisAndKeepsNoFile) {
  // Covers the refusal during a dictation, the texts of the stages, the private folder, the
  // diagnosis and the cleaning up.
  Rig rig;
  auto& model = rig.make();
  rig.dictating = true;
  model.checkMicrophone();
  EXPECT_FALSE(model.isCheckingMicrophone()) << "never during a dictation";
  rig.dictating = false;

  QStringList messages;
  // Collects the text at each change, because the stages last only 20 milliseconds and polling
  // could miss one.
  QObject::connect(&model, &SettingsViewModel::microphoneCheckChanged, [&] { messages << model.microphoneCheckMessageText(); });
  model.checkMicrophone();
  EXPECT_TRUE(model.isCheckingMicrophone());
  // While it runs, the recording's folder is this user's alone.
  const auto folders = QDir(rig.checks.path()).entryInfoList(QDir::Dirs | QDir::NoDotAndDotDot);
  // Looked at without waiting, so the folder must exist by the time checkMicrophone returns.
  ASSERT_EQ(folders.size(), 1);
  // Masks out reading by the group and reading or entering by others, and expects none of these
  // bits to be left.
  EXPECT_EQ(folders[0].permissions() & (QFileDevice::ReadGroup | QFileDevice::ReadOther | QFileDevice::ExeOther),
            QFileDevice::Permissions());
  ASSERT_TRUE(waitUntil([&] { return !model.isCheckingMicrophone(); }, 30'000));
  // The short stages yield too little sound, which ends in this diagnosis with the microphone's
  // name in front.
  EXPECT_EQ(model.microphoneCheckMessage(),
            QStringLiteral("USB Microphone: Not enough audio was captured. Check the selected microphone and try again."));
  EXPECT_TRUE(messages.contains(QStringLiteral("USB Microphone: stay quiet for three seconds.")));
  EXPECT_TRUE(messages.contains(
      QStringLiteral("USB Microphone: say \u2018Pellumar, send the report\u2019 using the voice you want to dictate with.")));
  // The check's folder must be gone with its recording by the time the check reports its end.
  const auto leftovers = QDir(rig.checks.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
  EXPECT_TRUE(leftovers.isEmpty()) << leftovers.join(QLatin1Char(' ')).toStdString();
}

TEST(SettingsViewModelTest, CancellingTheCheckSaysSo) {
  Rig rig;
  // The stage is long enough that the check cannot end by itself before it is cancelled.
  auto& model = rig.make(std::chrono::milliseconds(60'000));
  model.checkMicrophone();
  // Waits for the capture to run, so that the cancel meets a recording under way and not a check
  // still starting.
  ASSERT_TRUE(waitUntil([&] { return !rig.capture.runningDevice().isEmpty(); }, 30'000));
  model.cancelMicrophoneCheck();
  // Cancelling only asks for the end; the message is read once the check has stopped.
  ASSERT_TRUE(waitUntil([&] { return !model.isCheckingMicrophone(); }, 30'000));
  EXPECT_EQ(model.microphoneCheckMessage(), QStringLiteral("Microphone check canceled."));
}

TEST(SettingsViewModelTest, LaunchAtLoginWritesAndRemovesTheAutostartEntry) {
  Rig rig;
  auto& model = rig.make();
  EXPECT_FALSE(model.launchAtLoginEnabled());
  model.setLaunchAtLogin(true);
  EXPECT_TRUE(model.launchAtLoginEnabled());
  EXPECT_FALSE(model.launchAtLoginError());
  // The rig gives the model the "autostart" folder, which does not exist yet, so turning the
  // switch on has to create it too.
  QFile entry(rig.autostart.filePath(QStringLiteral("autostart/pellumar.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray written = entry.readAll();
  // The path is quoted because of its space. The line break in the expected text shows that no
  // argument follows.
  EXPECT_TRUE(written.contains("Exec=\"/opt/my apps/Pellumar\"\n")) << written.toStdString();
  EXPECT_TRUE(written.startsWith("[Desktop Entry]\n"));
  model.setLaunchAtLogin(false);
  EXPECT_FALSE(model.launchAtLoginEnabled());
  // exists() looks the name up again, so the handle still open from the read does not matter.
  EXPECT_FALSE(entry.exists());

  // A file where the folder should be: the switch stays off and says why.
  QFile blocker(rig.autostart.filePath(QStringLiteral("blocked")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  LaunchAtLogin blocked(blocker.fileName(), QStringLiteral("/usr/bin/pellumar"));
  EXPECT_FALSE(blocked.setEnabled(true));
  EXPECT_FALSE(blocked.isEnabled());
}

// The entry counts as on as long as the desktop would run it, whatever else the user wrote in it.
// Turning on what is already on must therefore write nothing.
TEST(SettingsViewModelTest, AnAutostartEntryTheUserEditedIsLeftAloneWhileItIsOn) {
  Rig rig;
  const QString folder = rig.autostart.filePath(QStringLiteral("autostart"));
  ASSERT_TRUE(QDir().mkpath(folder));
  // Starts the same program but adds an argument and a delay, both of which a rewrite would lose.
  const QByteArray edited = "[Desktop Entry]\nType=Application\nName=Pellumar\nExec=\"/opt/my apps/Pellumar\" --quiet\n"
                            "X-GNOME-Autostart-Delay=10\n";
  QFile entry(folder + QStringLiteral("/pellumar.desktop"));
  ASSERT_TRUE(entry.open(QIODevice::WriteOnly));
  entry.write(edited);
  entry.close();

  // Made after the file is in place, so the model finds the edited entry at its start.
  auto& model = rig.make();
  EXPECT_TRUE(model.launchAtLoginEnabled()) << "the switch shows what the desktop will do";
  model.setLaunchAtLogin(true);
  EXPECT_TRUE(model.launchAtLoginEnabled());
  EXPECT_FALSE(model.launchAtLoginError());
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  // Compared byte for byte, so even a rewrite with the same meaning would fail.
  EXPECT_EQ(entry.readAll(), edited);
  entry.close();

  // Hidden by the user, it is off: turning it on writes our own entry.
  ASSERT_TRUE(entry.open(QIODevice::Append));
  // The file has a single group, so a line added at its end belongs to the desktop entry.
  entry.write("Hidden=true\n");
  entry.close();
  model.setLaunchAtLogin(true);
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QByteArray written = entry.readAll();
  EXPECT_FALSE(written.contains("Hidden=true"));
  // The whole entry was replaced, not just the hidden line: a line break now follows the quoted
  // path where --quiet stood.
  EXPECT_TRUE(written.contains("Exec=\"/opt/my apps/Pellumar\"\n")) << written.toStdString();
}

}  // namespace
}  // namespace pellumar::app
