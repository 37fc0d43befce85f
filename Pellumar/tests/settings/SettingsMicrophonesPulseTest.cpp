// The settings model over a private sound server: sources loaded and unloaded while it runs are
// microphones that come and go, the monitors of its sinks never are, and the microphone check
// records real audio (from the system default, the sink's monitor, which hears what is played).
#include <gtest/gtest.h>

#include <QProcess>
#include <functional>
#include <QStandardPaths>

#include "InertSettingsCallbacks.h"
#include "pellumar/core/audio/AudioInputAssessment.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "screens/settings/DesktopSettingsServices.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

bool lists(const SettingsViewModel& model, const QString& id) {
  for (const auto& device : model.microphones()) {
    if (device.id == id) return true;
  }
  return false;
}

const QString clearChange = QStringLiteral(
    "A clear change in input level was captured. This checks microphone levels, not transcription accuracy.");
const QString veryQuiet =
    QStringLiteral("The phrase was very quiet. Check mute, move closer, or try a microphone near your mouth.");

PELLUMAR_CASES_USE_A_PRIVATE_PULSE_SERVER("SettingsMicrophonesPulseTest.*");

class SettingsMicrophonesPulseTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(pulse.start()) << "the private PulseAudio server did not start: " << pulse.error().toStdString();
    auto services = desktopSettingsServices(nullptr);
    ASSERT_TRUE(services.microphones) << "no connection to the private server";
    services.defaults = std::make_shared<InMemorySettingsStore>();
    services.standardStore = std::make_shared<InMemorySettingsStore>();
    services.launchAtLogin.reset();
    model = std::make_unique<SettingsViewModel>(std::move(services), SettingsViewModel::Initial{},
                                                settingstest::inertCallbacks());
  }

  // The check hears the system default. A plain null sink's monitor starts delivering only some two
  // seconds after a stream connects, which would starve the check's first stage as no microphone
  // does; a sink without rewinds delivers at once, so the check's default is its monitor.
  void hearAPromptSink() {
    const auto loaded = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                                             QStringLiteral("sink_name=prompt"), QStringLiteral("norewinds=1")});
    ASSERT_TRUE(loaded.ok) << loaded.output.toStdString();
    const auto chosen = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("set-default-source"), QStringLiteral("prompt.monitor")});
    ASSERT_TRUE(chosen.ok) << chosen.output.toStdString();
  }
  // Runs one check to its end; `duringPhrase` runs when the check asks for the phrase.
  QString runCheck(const std::function<void()>& duringPhrase) {
    bool asked = false;
    const auto connection = QObject::connect(model.get(), &SettingsViewModel::microphoneCheckChanged, [&] {
      if (!asked && model->microphoneCheckMessageText().contains(QStringLiteral("say \u2018"))) {
        asked = true;
        if (duringPhrase) duringPhrase();
      }
    });
    model->checkMicrophone();
    EXPECT_TRUE(model->isCheckingMicrophone());
    EXPECT_TRUE(waitUntil([&] { return !model->isCheckingMicrophone(); }, 30'000));
    QObject::disconnect(connection);
    EXPECT_TRUE(asked) << "the check never asked for the phrase";
    return model->microphoneCheckMessageText();
  }

  pellumar::testing::PrivatePulseServer pulse;
  std::unique_ptr<SettingsViewModel> model;
};

TEST_F(SettingsMicrophonesPulseTest, ASecondSourceIsAMicrophoneAndAnUnpluggedChoiceStaysChosen) {
  EXPECT_EQ(model->microphoneStatus(), PermissionStatus::allowed);
  EXPECT_FALSE(lists(*model, QStringLiteral("test.monitor"))) << "a sink's monitor is offered as a microphone";
  const auto loaded = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-source"),
                                                            QStringLiteral("source_name=second")});
  ASSERT_TRUE(loaded.ok) << loaded.output.toStdString();
  // The device watch lists it on its own; a busy machine may make its tick late.
  ASSERT_TRUE(waitUntil([&] { return lists(*model, QStringLiteral("second")); }, 30'000));

  model->selectMicrophone(QStringLiteral("second"));
  const QString chosenName = model->selectedMicrophoneName();
  EXPECT_NE(chosenName, QStringLiteral("Disconnected microphone"));
  const auto unloaded = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("unload-module"), loaded.output.trimmed()});
  ASSERT_TRUE(unloaded.ok) << unloaded.output.toStdString();
  ASSERT_TRUE(waitUntil([&] { return !lists(*model, QStringLiteral("second")); }, 30'000));
  EXPECT_EQ(model->selectedMicrophoneUID(), QStringLiteral("second"));
  EXPECT_EQ(model->selectedMicrophoneName(), QStringLiteral("Disconnected microphone"));
  EXPECT_EQ(model->microphoneSelectionDescription(), QStringLiteral("Pinned to Disconnected microphone"));
}

// Speech played while the check asks for the phrase, after a quiet background: the input level
// changed clearly. Silence in both stages: the phrase was very quiet.
TEST_F(SettingsMicrophonesPulseTest, SpeechAfterQuietIsAClearChangeAndSilenceIsTooQuiet) {
  const auto& speech = pellumar::testing::SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  ASSERT_NO_FATAL_FAILURE(hearAPromptSink());
  QProcess player;
  pulse.configure(player);
  const QString spoken = runCheck([&] {
    player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("prompt"), speech.speechWav16k});
  });
  player.waitForFinished(10'000);
  const QString name = model->selectedMicrophoneName() + QStringLiteral(": ");
  EXPECT_EQ(spoken, name + clearChange);

  const QString silent = runCheck({});
  EXPECT_EQ(silent, name + veryQuiet);

  model->checkMicrophone();
  ASSERT_TRUE(waitUntil([&] { return model->microphoneCheckMessageText().contains(QStringLiteral("stay quiet")); }, 30'000));
  model->cancelMicrophoneCheck();
  ASSERT_TRUE(waitUntil([&] { return !model->isCheckingMicrophone(); }, 30'000));
  EXPECT_EQ(model->microphoneCheckMessage(), QStringLiteral("Microphone check canceled."));
}

// A muted microphone during the check: the speech plays all along, the source hears none of it,
// and the check sends the user to the microphone. (The page's quiet-device banner answers a dictation
// that heard nothing; the check answers with its own line.)
TEST_F(SettingsMicrophonesPulseTest, TheCheckOfAMutedSourceSendsTheUserToTheMicrophone) {
  const auto& speech = pellumar::testing::SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  ASSERT_NO_FATAL_FAILURE(hearAPromptSink());
  const auto muted = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"), QStringLiteral("prompt.monitor"),
                                                          QStringLiteral("1")});
  ASSERT_TRUE(muted.ok) << muted.output.toStdString();
  QProcess player;
  pulse.configure(player);
  bool checking = true;
  const auto play = [&] {
    player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("prompt"), speech.speechWav16k});
  };
  // The speech keeps playing through both stages.
  QObject::connect(&player, &QProcess::finished, [&] {
    if (checking) play();
  });
  play();
  const QString verdict = runCheck({});
  checking = false;
  player.waitForFinished(10'000);
  EXPECT_EQ(verdict, model->selectedMicrophoneName() + QStringLiteral(": ") + veryQuiet);
}

// The sound server restarts under the settings (after a crash, an update, a headset's trouble):
// the list and the microphone's permission follow it away and back, from the catalogue's notices,
// without the settings or the application being made again.
TEST_F(SettingsMicrophonesPulseTest, TheListAndThePermissionFollowTheServerAwayAndBack) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  const QStringList second{QStringLiteral("load-module"), QStringLiteral("module-null-source"), QStringLiteral("source_name=second")};
  ASSERT_TRUE(pulse.tool(QStringLiteral("pactl"), second).ok);
  ASSERT_TRUE(waitUntil([&] { return lists(*model, QStringLiteral("second")); }, 30'000));
  EXPECT_EQ(model->microphoneStatus(), PermissionStatus::allowed);

  ASSERT_TRUE(pulse.tool(QStringLiteral("pactl"), {QStringLiteral("exit")}).ok);
  EXPECT_TRUE(waitUntil([&] { return !lists(*model, QStringLiteral("second")) && model->microphoneStatus() == PermissionStatus::denied; },
                        30'000))
      << "the list and the permission still show the server that went away";

  // A server of its own again, on the socket the first one had.
  pellumar::testing::PrivatePulseServer again;
  ASSERT_TRUE(again.start()) << again.error().toStdString();
  ASSERT_TRUE(again.tool(QStringLiteral("pactl"), second).ok);
  EXPECT_TRUE(waitUntil([&] { return lists(*model, QStringLiteral("second")) && model->microphoneStatus() == PermissionStatus::allowed; },
                        30'000))
      << "the list and the permission do not show the server that came back";
}

}  // namespace
}  // namespace pellumar::app
