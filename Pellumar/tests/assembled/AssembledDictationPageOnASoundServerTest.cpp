#include <gtest/gtest.h>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/platform/audio/PulseSoundPlayer.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "screens/dictationpage/DictationScreen.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("DictationPageOnASoundServerTest.*");

// The Dictation page of the running application on a sound server of the test's own: the
// recorder, the microphone list and the cues all go through it.
class DictationPageOnASoundServerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.error());
    // A second input, as a user's own virtual microphone is; the sink's monitor is no microphone.
    const auto second = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                                                             QStringLiteral("source_name=second")});
    ASSERT_TRUE(second.ok) << qPrintable(second.output);
    auto connected = connectPulseAudioCapture();
    ASSERT_TRUE(connected) << qPrintable(connected.error().message);
    server = std::move(*connected);
    auto output = platform::createPulseSoundPlayer(QString());
    ASSERT_TRUE(output) << qPrintable(output.error().message);
    configureEdge = [this, output = *output](PellumarApplication::Platform& edge) {
      edge.recorder = std::make_unique<ThreadedDictationRecorder>(*server.capture, *server.catalog);
      edge.settings = desktopSettingsServices(nullptr);
      edge.settings.launchAtLogin.reset();
      edge.sounds = std::make_unique<DictationSoundPlayer>(identity, output, QStringList{QStringLiteral(PELLUMAR_SHIPPED_SOUNDS)});
    };
  }

  // Enough of the recorder's level reports to know that audio is coming in, not just a first one.
  static constexpr int capturedLevelReports = 5;

  DictationScreen& page() { return *app->settingsWindow()->dictationPage(); }

  QString tileName(const QString& id) {
    for (const auto& tile : page().audio().tiles()) {
      if (tile.toMap().value(QStringLiteral("id")).toString() == id) return tile.toMap().value(QStringLiteral("name")).toString();
    }
    return {};
  }

  pellumar::testing::PrivatePulseServer pulse;
  PulseAudioCaptureServices server;
};

TEST_F(DictationPageOnASoundServerTest, APreviewIsHeardAndTheChosenTileIsWhatTheNextRecordingUses) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->dictationPage());
  page().appeared();
  const QString secondName = tileName(QStringLiteral("second"));
  ASSERT_FALSE(secondName.isEmpty()) << "the second source is a microphone tile";
  EXPECT_TRUE(tileName(QStringLiteral("test.monitor")).isEmpty()) << "the sink's monitor is a microphone tile";

  // A set's preview reaches the default sink, whose monitor records it: its first cue is handed
  // to the sound server at once (a zero-delay step), and the recording gathers what it plays.
  const auto heard = pulse.record([&] {
    page().sounds().chooseSet(QStringLiteral("classic"));
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  }, 1500);
  EXPECT_GT(pellumar::testing::peak(heard), 1000) << "the preview was not heard";
  EXPECT_EQ(identity->stringValue(DictationSoundPreferences::setKey), QStringLiteral("classic"));

  page().audio().choose(QStringLiteral("second"));
  EXPECT_EQ(identity->stringValue(MicrophonePreferences::preferenceKey), QStringLiteral("second"));

  // The chosen source, muted: the dictation hears nothing, and the page says from which device.
  const auto muted = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"), QStringLiteral("second"),
                                                          QStringLiteral("1")});
  ASSERT_TRUE(muted.ok) << qPrintable(muted.output);
  engineHears(QString());
  startDictation();
  EXPECT_EQ(app->controller().recordingDeviceName(), std::optional<QString>(secondName)) << "the recording follows the tile";
  // The muted source's silence has reached the recorder: it reports the level of what it captured.
  int levelReports = 0;
  QObject counting;
  QObject::connect(&app->state().audioLevel(), &AudioLevelModel::levelChanged, &counting, [&] { ++levelReports; });
  ASSERT_TRUE(waitUntil([&] { return levelReports >= capturedLevelReports; }, longWaitMs)) << "nothing was captured";
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !page().audio().quietBanner().isEmpty(); }, longWaitMs));
  EXPECT_EQ(page().audio().quietBanner(), QStringLiteral("No audible speech from ") + secondName +
                                              QStringLiteral(". Check that the mic is not muted, or pick another input device below."));

  // The next recording answers the warning.
  engineHears(QString());
  startDictation();
  EXPECT_TRUE(page().audio().quietBanner().isEmpty());
  finishDictation();
}

// The Dictation page's check button runs the settings' microphone check on the sound server, and
// pressed again cancels it.
TEST_F(DictationPageOnASoundServerTest, TheCheckButtonRunsTheMicrophoneCheckAndCancelsIt) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->dictationPage());
  page().appeared();
  auto& settings = app->settingsViewModel();
  page().audio().toggleCheck();
  EXPECT_TRUE(settings.isCheckingMicrophone());
  ASSERT_TRUE(waitUntil([&] { return settings.microphoneCheckMessageText().contains(QStringLiteral("stay quiet")); }, longWaitMs))
      << qPrintable(settings.microphoneCheckMessageText());
  page().audio().toggleCheck();
  ASSERT_TRUE(waitUntil([&] { return !settings.isCheckingMicrophone(); }, longWaitMs));
  EXPECT_EQ(settings.microphoneCheckMessage(), std::optional<QString>(QStringLiteral("Microphone check canceled.")));
}

}  // namespace
}  // namespace pellumar::app::assembled
