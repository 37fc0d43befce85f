// The settings model over a private sound server: sources loaded and unloaded while it runs are
// microphones that come and go, the monitors of its sinks never are, and the microphone check
// records real audio (from the system default, the sink's monitor, which hears what is played).
#include <gtest/gtest.h>

#include <QProcess>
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

TEST_F(SettingsMicrophonesPulseTest, TheCheckOnSpokenWordsGivesADiagnosisAndCancellingSaysSo) {
  const auto& speech = pellumar::testing::SpeechFixtures::shared();
  ASSERT_TRUE(speech.ready) << speech.problem.toStdString();
  QProcess player;
  pulse.configure(player);
  // The speech plays in the second stage, as a user says the phrase when asked to.
  QObject::connect(model.get(), &SettingsViewModel::microphoneCheckChanged, [&] {
    if (model->microphoneCheckMessageText().contains(QStringLiteral("say")) && player.state() == QProcess::NotRunning)
      player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("test"), speech.speechWav16k});
  });
  model->checkMicrophone();
  ASSERT_TRUE(model->isCheckingMicrophone());
  ASSERT_TRUE(waitUntil([&] { return !model->isCheckingMicrophone(); }, 20000));
  player.waitForFinished(5000);
  const QString message = model->microphoneCheckMessageText();
  EXPECT_TRUE(message.startsWith(model->selectedMicrophoneName() + QStringLiteral(": "))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("could not be saved"))) << message.toStdString();
  EXPECT_FALSE(message.contains(QStringLiteral("stay quiet")) || message.contains(QStringLiteral("say \u2018")))
      << message.toStdString();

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
  const auto muted = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"), QStringLiteral("test.monitor"),
                                                          QStringLiteral("1")});
  ASSERT_TRUE(muted.ok) << muted.output.toStdString();
  QProcess player;
  pulse.configure(player);
  const auto play = [&] { player.start(QStringLiteral("paplay"), {QStringLiteral("-d"), QStringLiteral("test"), speech.speechWav16k}); };
  // The sink keeps running through both stages, so the source delivers its (silenced) audio.
  QObject::connect(&player, &QProcess::finished, [&] {
    if (model->isCheckingMicrophone()) play();
  });
  play();
  // A sink that was idle takes a moment before its monitor delivers anything.
  pellumar::testing::spinFor(2500);
  model->checkMicrophone();
  ASSERT_TRUE(model->isCheckingMicrophone());
  ASSERT_TRUE(waitUntil([&] { return !model->isCheckingMicrophone(); }, 20000));
  player.waitForFinished(5000);
  // The sound server delivers a muted monitor's stream sparsely, so the check finds either too
  // little audio or a very quiet phrase: both send the user to the microphone.
  const QString name = model->selectedMicrophoneName() + QStringLiteral(": ");
  const QStringList toTheMicrophone{
      name + QStringLiteral("Not enough audio was captured. Check the selected microphone and try again."),
      name + QStringLiteral("The phrase was very quiet. Check mute, move closer, or try a microphone near your mouth.")};
  EXPECT_TRUE(toTheMicrophone.contains(model->microphoneCheckMessageText()))
      << model->microphoneCheckMessageText().toStdString();
}

}  // namespace
}  // namespace pellumar::app
