#include "flow/state/AppState.h"

#include <QCoreApplication>

#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "pellumar/core/text/DictationWordCounter.h"

namespace pellumar::app {

AppState::AppState(SettingsStore& /*standardDefaults*/, const SettingsStore& identityDefaults,
                   std::unique_ptr<DictationActivity> activity, DictationSoundPlayer* sounds, QObject* parent)
    : QObject(parent),
      activity_(std::move(activity)),
      audioLevel_(this),
      sounds_(sounds),
      languageProfile_(LanguagePreferences::load(identityDefaults)),
      livePreviewEnabled_(LiveDictationPreferences::isPreviewEnabled(identityDefaults)) {
  showsPellumarAtAllTimes_ = VornBarPreferences::showsAtAllTimes(identityDefaults);
  const auto statusMessage = identityDefaults.object(showsStatusMessageKey);
  showsStatusMessage_ = statusMessage ? statusMessage->toBool() : true;
}

QString AppState::label(const Phase& phase) {
  switch (phase.kind) {
    case Phase::Kind::idle: return QCoreApplication::translate("AppState", "Ready");
    case Phase::Kind::listening: return QCoreApplication::translate("AppState", "Listening");
    case Phase::Kind::transcribing: return QCoreApplication::translate("AppState", "Transcribing locally");
    case Phase::Kind::reviewing: return QCoreApplication::translate("AppState", "Review");
    case Phase::Kind::inserting: return QCoreApplication::translate("AppState", "Inserting text");
    case Phase::Kind::success: return QCoreApplication::translate("AppState", "Inserted");
    case Phase::Kind::error: return phase.message;
  }
  return {};
}

void AppState::setPhase(Phase phase) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  const Phase previous = std::exchange(phase_, std::move(phase));
  emit changed();
  publishDictationActivity();
  if (sounds_) sounds_->phaseChanged(previous, phase_);
  qCInfo(dictationPerformanceLog, "PhaseChanged: %s -> %s", qUtf8Printable(label(previous)), qUtf8Printable(label(phase_)));
  emit phaseChanged(previous, phase_);
}

void AppState::setStartingRecording(bool value) {
  assign(isStartingRecording_, value);
  publishDictationActivity();
}

void AppState::setStoppingRecording(bool value) {
  assign(isStoppingRecording_, value);
  publishDictationActivity();
}

bool AppState::isBusy() const {
  if (isStartingRecording_ || isStoppingRecording_) return true;
  switch (phase_.kind) {
    case Phase::Kind::transcribing:
    case Phase::Kind::reviewing:
    case Phase::Kind::inserting: return true;
    default: return false;
  }
}

void AppState::publishDictationActivity() {
  if (!activity_) return;
  activity_->publish(isBusy() || phase_.kind == Phase::Kind::listening);
}

void AppState::toggleStatusMessage(SettingsStore& defaults) {
  assign(showsStatusMessage_, !showsStatusMessage_);
  defaults.setObject(showsStatusMessageKey, showsStatusMessage_);
}

void AppState::recordSuccessfulDictation(const QString& transcript, double durationSeconds, int runawayWordsCut,
                                         const std::optional<QString>& decodeWarning) {
  PELLUMAR_ASSERT_ON_MAIN_THREAD();
  lastTranscript_ = transcript;
  lastDecodeWarning_ = runawayWordsCut >= loopedDecoderWordCount
                           ? std::optional<QString>(QCoreApplication::translate("AppState", "the decoder looped \u2014 check the inserted text"))
                           : decodeWarning;
  lastInsertionSummary_ = InsertionSummary::of(DictationWordCounter::count(transcript), durationSeconds);
  emit changed();
}

void AppState::setLiveTranscriptPreview(QString value) {
  if (value == liveTranscriptPreview_) return;
  assign(liveTranscriptPreview_, std::move(value));
  // Only its length: the words are the user's.
  qCInfo(dictationPerformanceLog, "LivePreviewChanged: %lld characters",
         static_cast<long long>(liveTranscriptPreview_.size()));
  emit liveTranscriptPreviewChanged(liveTranscriptPreview_);
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_AppState.cpp"
