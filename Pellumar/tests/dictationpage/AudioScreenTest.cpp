/*
 * Drives the audio page, the recording HUD choice and the dictation page against a settings rig,
 * and checks three things: what lands in the settings store, what the page then shows, and how
 * often a change is announced. The audio tests share a fixture with two microphones and a slowed
 * microphone check, while the last two tests build a rig of their own. Text is measured at a fixed
 * ten per character, so the expected heights do not depend on installed fonts.
 */
#include <gtest/gtest.h>

#include "../settings/SettingsModelRig.h"
#include "screens/dictationpage/AudioScreen.h"
#include "screens/dictationpage/DictationScreen.h"
#include "dictationpage/TextMeasureFixture.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/OverlayPreferences.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using settingstest::device;
using settingstest::Rig;
using pellumar::testing::waitUntil;
using dictationpagetest::tenPerCharacter;

class AudioScreenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    rig.catalog->setDevices(device("usb-mic", "USB Microphone"),
                            {device("usb-mic", "USB Microphone"), device("headset", "Headset")});
    // Long enough for a choice to arrive while the check runs.
    rig.make(std::chrono::milliseconds(400));
    screen = std::make_unique<AudioScreen>(*rig.model, tenPerCharacter);
  }

  // Declared before the screen, which is built on the rig's model: members are destroyed in
  // reverse order, so the screen goes first.
  Rig rig;
  std::unique_ptr<AudioScreen> screen;
};

TEST_F(AudioScreenTest, ATileWritesItsDeviceAndTheSystemDefaultRemovesTheKey) {
  screen->choose(QStringLiteral("headset"));
  EXPECT_EQ(rig.defaults->stringValue(MicrophonePreferences::preferenceKey), QStringLiteral("headset"));
  // Tile 0 is the system default and the devices follow in the catalog's order, which puts the
  // headset at 2.
  EXPECT_TRUE(screen->tiles()[2].toMap().value("selected").toBool());
  screen->choose(QString());
  // The key has to be gone, not merely hold another value: a missing key is what stands for the
  // system default.
  EXPECT_FALSE(rig.defaults->contains(MicrophonePreferences::preferenceKey));
  EXPECT_TRUE(screen->tiles()[0].toMap().value("selected").toBool());
}

TEST_F(AudioScreenTest, AChoiceWhileTheCheckRunsIsIgnoredAndLeavingThePageCancelsTheCheck) {
  screen->toggleCheck();
  ASSERT_TRUE(rig.model->isCheckingMicrophone());
  EXPECT_EQ(screen->checkButtonTitle(), QStringLiteral("Cancel microphone check"));
  // Arrives inside the 400 ms check. Both the store and the model are looked at below, so a choice
  // kept in only one of them would be noticed too.
  screen->choose(QStringLiteral("headset"));
  EXPECT_FALSE(rig.defaults->contains(MicrophonePreferences::preferenceKey));
  EXPECT_FALSE(rig.model->selectedMicrophoneUID());
  screen->disappeared();
  ASSERT_TRUE(waitUntil([&] { return !rig.model->isCheckingMicrophone(); }, 30'000));
  // The message tells a canceled check from one that simply ran its 400 ms, as both end with
  // isCheckingMicrophone false.
  EXPECT_EQ(rig.model->microphoneCheckMessage(), QStringLiteral("Microphone check canceled."));
  EXPECT_EQ(screen->checkButtonTitle(), QStringLiteral("Check microphone"));
}

TEST_F(AudioScreenTest, TheQuietDeviceBannerNamesTheDeviceUntilTheWarningIsCleared) {
  int changes = 0;
  QObject::connect(screen.get(), &AudioScreen::quietBannerChanged, [&] { ++changes; });
  EXPECT_TRUE(screen->quietBanner().isEmpty());
  rig.model->setLastQuietDevice(QStringLiteral("Headset"));
  EXPECT_EQ(screen->quietBanner(), QStringLiteral("No audible speech from Headset. Check that the mic is not muted, "
                                                  "or pick another input device below."));
  rig.model->setLastQuietDevice(std::nullopt);
  EXPECT_TRUE(screen->quietBanner().isEmpty());
  // One change for the warning set and one for the warning cleared.
  EXPECT_EQ(changes, 2);
}

TEST_F(AudioScreenTest, WhileADictationRunsTheQuietSpeechChoiceWaitsAndThePageIsTold) {
  int told = 0;
  QObject::connect(screen.get(), &AudioScreen::dictationActiveChanged, [&] { ++told; });
  rig.dictating = true;
  // Setting the rig's flag tells the page nothing by itself; the page learns of it when it is
  // asked to refresh.
  screen->refreshDictationActive();
  EXPECT_TRUE(screen->dictationActive());
  rig.model->setQuietSpeechEnabled(true);
  EXPECT_FALSE(rig.model->quietSpeechEnabled()) << "a change that arrives anyway is ignored";
  rig.dictating = false;
  screen->refreshDictationActive();
  screen->refreshDictationActive();
  // Three refreshes but two signals: the last one finds the state unchanged and stays silent.
  EXPECT_EQ(told, 2);
  rig.model->setQuietSpeechEnabled(true);
  EXPECT_TRUE(rig.model->quietSpeechEnabled());
}

TEST_F(AudioScreenTest, TheGridMeasuresTheDevicesItLists) {
  // "USB Microphone" is 140 at ten a character: it fits 160, and so does every other name.
  EXPECT_EQ(screen->tileMetrics(600).nameHeight, 18);
  // The new name has 27 characters, so it measures 270 and no longer fits 160. It wraps to a
  // second line, and the height doubles from 18 to 36.
  rig.catalog->setDevices(std::nullopt, {device("yeti", "Blue Yeti Stereo Microphone")});
  // The page is shown again after each change to the catalog, so that it lists the new devices
  // before it is measured.
  screen->appeared();
  EXPECT_EQ(screen->tileMetrics(600).nameHeight, 36);
  rig.catalog->setDevices(std::nullopt, {});
  screen->appeared();
  EXPECT_TRUE(screen->noMicrophones());
  EXPECT_EQ(screen->tiles().size(), 1) << "the system default alone";
}

TEST(RecordingHUDPicker, EachChoiceIsStoredAndAnnouncedEvenWhenAlreadyChosen) {
  Rig rig;
  auto& model = rig.make();
  int announced = 0;
  QObject::connect(&rig.notifications, &OverlayNotifications::didChange, [&] { ++announced; });
  EXPECT_EQ(model.recordingHUDStyleName(), QStringLiteral("notch"));
  model.chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  EXPECT_EQ(rig.defaults->stringValue(OverlayPreferences::hudStyleKey), QStringLiteral("floatingPanel"));
  EXPECT_EQ(model.recordingHUDStyleName(), QStringLiteral("floatingPanel"));
  model.chooseRecordingHUDStyle(QStringLiteral("floatingPanel"));
  // Choosing the same style twice counts twice, so the announcement follows the choice and not a
  // difference in the stored value.
  EXPECT_EQ(announced, 2);
  model.chooseRecordingHUDStyle(QStringLiteral("island"));
  EXPECT_EQ(announced, 2) << "names no style";
  const auto choices = SettingsViewModel::recordingHUDStyleChoices();
  ASSERT_EQ(choices.size(), 2);
  EXPECT_EQ(choices[0].toMap().value("detail"), QStringLiteral("At the top centre of the screen"));
  EXPECT_EQ(choices[1].toMap().value("displayName"), QStringLiteral("Floating panel"));
  EXPECT_EQ(choices[1].toMap().value("detail"), QStringLiteral("Glass pill, any edge"));
}

TEST(DictationScreen, EachTimeThePageAppearsItsCardsStartAfresh) {
  Rig rig;
  auto& model = rig.make();
  OverlayNotifications overlayNotifications;
  DictationScreen page({model, rig.defaults, overlayNotifications, nullptr, tenPerCharacter});
  page.sounds().setEnabled(false);
  page.barAnimation().setOnScreen(true);
  // Without a voice that has already spoken, the zero level expected at the end would prove
  // nothing.
  ASSERT_GT(page.barAnimation().voice().level(), 0);
  page.disappeared();
  EXPECT_FALSE(page.barAnimation().running());
  // Written straight to the store while the page is away, so the sounds card can only show it by
  // reading the store afresh.
  rig.defaults->setBool(DictationSoundPreferences::enabledKey, true);
  page.appeared();
  EXPECT_TRUE(page.sounds().enabled()) << "read from the store again";
  // Even the first frame of the voice has a level of 0.03, so exactly 0 means that no frame has
  // been spoken since the page appeared. The peak only rises within one voice, so its 0 shows that
  // the old voice was not carried over.
  EXPECT_EQ(page.barAnimation().voice().level(), 0) << "a fresh, silent voice";
  EXPECT_EQ(page.barAnimation().voice().sessionPeak(), 0);
}

}  // namespace
}  // namespace pellumar::app
