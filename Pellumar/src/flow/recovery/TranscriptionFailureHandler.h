#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/dictation/target/DictationHistoryAccess.h"
#include "flow/dictation/recording/DictationRecorder.h"
#include "flow/recovery/InFlightHistoryRecords.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// Ends a dictation that was recorded but could not be turned into text: settles its history
// record and recording, points the microphone settings at a quiet device after a silent take, and
// shows the failure. A persisting record keeps its recording as sealed recovery audio when the
// user allows it, so that it can be retried from the history. A failure the store cannot take
// (a full disk, say) is tried again, ever less often, until it can, so that the recording does
// not stay plain and its record "recording" for the rest of the run.
class TranscriptionFailureHandler final : public QObject {
  Q_OBJECT

 public:
  struct Services {
    AppState& state;
    DictationHistoryAccess& history;
    InFlightHistoryRecords& records;
    // The running identity's settings store, which holds the history settings.
    SettingsStore& defaults;
    // When a failure the store could not take is tried again.
    DictationClock& clock;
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
  // A failure the store could not take is tried again after 2, 4, 8 … seconds, at most this long apart.
  static constexpr double longestSettleBackoff = 300.0;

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
  // A failure as the store is to record it.
  struct Unsettled {
    QUuid id;
    QString message;
    bool retains = false;
    QDateTime failedAt;
  };
  enum class Marked { done, retry, gone };
  static Marked markFailed(DictationHistoryAccess::OpenedStore vault, const Unsettled& failure);
  void keepForLater(Unsettled failure);
  void scheduleSettling();
  void settleLater();

  void settleHistory(const QString& message, const DictationRecorder::RecordedAudio& recordedAudio,
                     const std::optional<QUuid>& historyID, std::function<void()> then);
  void finish(const QString& message, std::optional<double> peakLevel);

  Services services_;
  Hooks hooks_;
  std::vector<Unsettled> unsettled_;
  std::unique_ptr<DictationClock::Scheduled> settleTimer_;
  int settleAttempts_ = 0;
};

}  // namespace pellumar::app
