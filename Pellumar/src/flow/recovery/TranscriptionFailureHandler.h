#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "shell/app/AppState.h"
#include "flow/dictation/DictationHistoryAccess.h"
#include "flow/dictation/DictationRecorder.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Ends a dictation that was recorded but could not be turned into text: settles its history
// record and recording, points the microphone settings at a quiet device after a silent take, and
// shows the failure. A persisting record keeps its recording as sealed recovery audio when the
// user allows it, so that it can be retried from the history.
class TranscriptionFailureHandler final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    AppState& state;
    DictationHistoryAccess& history;
    InFlightHistoryRecords& records;
    // The running identity's settings store, which holds the history settings.
    SettingsStore& defaults;
  };

  struct Hooks {
    RequiredHook<void()> resetActiveDictationBehavior{"TranscriptionFailureHandler.resetActiveDictationBehavior"};
    RequiredHook<void()> dictationDataChanged{"TranscriptionFailureHandler.dictationDataChanged"};
    RequiredHook<void(const QString& message, bool noSpeech)> showError{"TranscriptionFailureHandler.showError"};
    RequiredHook<void()> scheduleRecoveryExpiry{"TranscriptionFailureHandler.scheduleRecoveryExpiry"};
    // The input device the recording came from, when known.
    RequiredHook<std::optional<QString>()> recordingDeviceName{"TranscriptionFailureHandler.recordingDeviceName"};
    // The microphone settings' hint at a quiet input device.
    RequiredHook<void(const QString& deviceName)> setLastQuietDevice{"TranscriptionFailureHandler.setLastQuietDevice"};
  };

  // A no-speech failure whose recording peaked below this level points at a quiet microphone.
  static constexpr double quietPeakLevel = 0.08;
  static inline const QString unnamedMicrophone = QStringLiteral("your microphone");

  TranscriptionFailureHandler(Services services, Hooks hooks, QObject* parent = nullptr);

  // Returns at once; the failure is handled on the main thread afterwards.
  void handleTranscriptionFailure(QString message, DictationRecorder::RecordedAudio recordedAudio,
                                  std::optional<QUuid> historyID);

  // Handles the failure now; `done` runs once everything is settled (on the main thread, perhaps
  // before this returns). `peakLevel` is the recording's own peak when it is not the session's
  // (a retried recording); without it the session peak of the application state is used.
  void handleTranscriptionFailureNow(const QString& message, const DictationRecorder::RecordedAudio& recordedAudio,
                                     const std::optional<QUuid>& historyID, std::optional<double> peakLevel = std::nullopt,
                                     std::function<void()> done = {});

  // The transcriber's own no-speech failure, recognised by its text: the controller hands over
  // the description alone.
  static bool isNoSpeechFailure(const QString& message);

 private:
  void settleHistory(const QString& message, const DictationRecorder::RecordedAudio& recordedAudio,
                     const std::optional<QUuid>& historyID, std::function<void()> then);
  void finish(const QString& message, std::optional<double> peakLevel);

  Services services_;
  Hooks hooks_;
};

}  // namespace pellumar::app
