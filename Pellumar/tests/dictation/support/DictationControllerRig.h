#pragma once

#include <string>
#include <vector>

#include <QFile>
#include <gtest/gtest.h>
#include <QString>
#include <memory>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/dictation/controller/DictationController.h"
#include "dictation/support/DictationTestDoubles.h"
#include "dictation/support/ManualDictationClock.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeActivityMarkers.h"

namespace pellumar::app::testing {

// One controller over scripted services, a real history store in a temporary folder and a
// marker kept in memory; hooks count what the controller asks of the screens.
struct DictationControllerRig {
  // `fieldSource` stands in for the scripted field reads when given.
  explicit DictationControllerRig(bool enginesConfigured = true, FocusedFieldSource* fieldSource = nullptr)
      : engines(enginesConfigured) {
    // What no test of the controller rig looks at; a test that does sets it and rebuilds the controller.
    pellumar::testing::setInert(hooks.resetHoldGesture, hooks.frontmostApplication, hooks.preferredVocabulary,
                                hooks.refreshStartStopTitle, hooks.refreshMicrophones, hooks.openMicrophoneSettings,
                                hooks.longDictationEngine, hooks.beginLongDictation, hooks.endLongDictation,
                                hooks.beginOnboardingTest, hooks.awaitedOnboardingTest, hooks.reportOnboardingTestError,
                                hooks.liveInsertedStableTranscript);
    hooks.isResettingVault = [this] { return resettingVault; };
    hooks.isCheckingMicrophone = [this] { return checkingMicrophone; };
    hooks.confirmReview = [this] { ++reviewConfirmations; };
    hooks.categorize = [](const std::optional<QString>&, const std::optional<QString>&) {
      return storage::DictationCategory::other;
    };
    hooks.holdGestureIsIdle = [this] { return holdIdle; };
    hooks.scheduleRecoveryExpiry = [this] { ++recoveryExpiries; };
    hooks.dictationDataChanged = [this] { ++dataChanges; };
    hooks.captureSelection = [this](std::function<void(QString)> done) { selectionCaptures.push_back(std::move(done)); };
    hooks.editSelectionShortcutName = [] { return QStringLiteral("Ctrl+Alt+E"); };
    hooks.beginLivePreviewSession = [this] { livePreviewSessions.push_back("begin"); };
    hooks.resetLivePreviewSession = [this] { livePreviewSessions.push_back("reset"); };
    hooks.warmUpTextModels = [this](const ActiveDictationBehavior& behavior) { warmUps.push_back(behavior.formattingMode); };
    hooks.showHUDNotice = [this](HUDNotice notice, double seconds) { notices.push_back({std::move(notice), seconds}); };
    state = std::make_unique<AppState>(defaults, defaults,
                                       std::make_unique<DictationActivity>(QStringLiteral("/markers"), markers), nullptr);
    fieldSource_ = fieldSource ? fieldSource : &fields;
    rebuildController();
  }

  // After changing hooks.
  void rebuildController() {
    controller = std::make_unique<DictationController>(
        DictationController::Services{*state, recorder, engines, history, *fieldSource_, clock, defaults}, hooks);
  }

  void setHistoryEnabled(bool enabled) { storage::HistoryPreferences(defaults).setHistoryEnabled(enabled); }
  void setRetainsFailedAudio(bool retains) { storage::HistoryPreferences(defaults).setRetainsFailedAudio(retains); }

  // Starts a toggle dictation and lets the recorder come up.
  void startListening() {
    controller->toggleRecording();
    recorder.completeStart();
  }

  bool markerHeld() const {
    return markers->isHeld(QStringLiteral("/markers"), QStringLiteral("dictation-%1.lock").arg(markers->pid));
  }

  std::optional<storage::DictationRecord> record(const QUuid& id) {
    auto found = history.vault->record(id);
    return found ? *found : std::nullopt;
  }

  // The recorder's file of the current draft, `seconds` long.
  DictationRecorder::RecordedAudio writeRecording(double seconds) {
    const QString path = recorder.starts.back().recordingPath.value_or(history.dir.path() + QStringLiteral("/take.wav"));
    WavFileWriter writer;
    EXPECT_TRUE(writer.open(path, 16000));
    std::vector<float> samples(static_cast<size_t>(seconds * 16000), 0.1f);
    EXPECT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    EXPECT_TRUE(writer.finish());
    return DictationRecorder::RecordedAudio{path, seconds, false, std::nullopt};
  }

  InMemorySettingsStore defaults;
  std::shared_ptr<platform::FakeActivityMarkers> markers = std::make_shared<platform::FakeActivityMarkers>();
  ScriptedDictationRecorder recorder;
  StubEngineHost engines;
  TemporaryHistoryAccess history;
  ScriptedFieldSource fields;
  ManualDictationClock clock;
  DictationControllerHooks hooks;
  bool holdIdle = false;
  bool resettingVault = false;
  bool checkingMicrophone = false;
  int reviewConfirmations = 0;
  int recoveryExpiries = 0;
  int dataChanges = 0;
  // The live-preview sessions begun and reset, in order.
  std::vector<std::string> livePreviewSessions;
  // The formatting mode of each dictation whose text models were asked to warm up, in order.
  std::vector<TranscriptFormattingMode> warmUps;
  std::vector<std::function<void(QString)>> selectionCaptures;
  // The notices the overlay was asked to show, each with its time.
  std::vector<std::pair<HUDNotice, double>> notices;
  std::unique_ptr<AppState> state;
  std::unique_ptr<DictationController> controller;

 private:
  FocusedFieldSource* fieldSource_ = nullptr;
};

}  // namespace pellumar::app::testing
