/*
 * Answers each request for recognition, assets or analysis with the same reason, set at
 * construction. Live recognition reports it through the callback, the other calls through their
 * return value.
 */
#include "pellumar/platform/speech/UnavailableSystemSpeechRecognizer.h"

namespace pellumar::platform {

UnavailableSystemSpeechRecognizer::UnavailableSystemSpeechRecognizer()
    : reason_(QStringLiteral("System speech recognition is not available on this system: this desktop has no "
                             "built-in speech recogniser. Use a downloaded engine such as Whisper instead.")) {}

// There is no permission to grant here; the text is never shown, since the engine stops at the reason.
QString UnavailableSystemSpeechRecognizer::permissionSettingsPlace() const { return QStringLiteral("Settings"); }

std::shared_ptr<SystemSpeechTask> UnavailableSystemSpeechRecognizer::startRecognition(
    const SpeechRecognitionRequest&, std::function<void(const SpeechRecognitionEvent&)> callback) {
  SpeechRecognitionEvent event;
  event.error = SystemSpeechError{reason_};
  // Runs on the calling thread before the function returns, so the caller has the error before it
  // sees the null task. An empty callback would throw here.
  callback(event);
  return nullptr;
}

Expected<bool, SystemSpeechError> UnavailableSystemSpeechRecognizer::assetsMissing(const QString&) {
  // An error rather than false, which would read as the assets being in place.
  return unexpected(SystemSpeechError{reason_});
}

Status<SystemSpeechError> UnavailableSystemSpeechRecognizer::installAssets(const QString&) {
  return unexpected(SystemSpeechError{reason_});
}

Expected<std::shared_ptr<SystemSpeechTask>, SystemSpeechError> UnavailableSystemSpeechRecognizer::startAnalysis(
    const SpeechAnalysisRequest&, SpeechAnalysisObserver) {
  return unexpected(SystemSpeechError{reason_});
}

}  // namespace pellumar::platform
