/*
 * Stands in for a system speech service with preset answers, and keeps each started recognition or
 * analysis as a Run that a test can fetch later. Nothing here invokes the stored callback or
 * observer; the holder of the Run has to drive it. The mutex covers the status, counters, query
 * log and run list. The locale lists, lookup tables, openFailure and assetsMissingAnswer are read
 * without it, so set them before other threads call in.
 */
#include "pellumar/testing/fakes/FakeSystemSpeechRecognizer.h"

namespace pellumar::platform {

SpeechAuthorizationStatus FakeSystemSpeechRecognizer::authorizationStatus() const {
  std::lock_guard guard(mutex_);
  return status;
}

SpeechAuthorizationStatus FakeSystemSpeechRecognizer::requestAuthorization() {
  // The hook runs before the mutex is taken, so it may call authorizationStatus() without deadlock
  // and still sees the status from before the answer.
  if (whilePrompting) whilePrompting();
  std::lock_guard guard(mutex_);
  ++prompts_;
  status = promptAnswer;
  return promptAnswer;
}

QStringList FakeSystemSpeechRecognizer::recognizerSupportedLocales() const { return recognizerLocales; }

std::optional<SpeechRecognizerInfo> FakeSystemSpeechRecognizer::recognizer(const QString& localeIdentifier) const {
  const auto found = recognizers.constFind(localeIdentifier);
  if (found == recognizers.constEnd()) return std::nullopt;
  return *found;
}

std::shared_ptr<SystemSpeechTask> FakeSystemSpeechRecognizer::startRecognition(
    const SpeechRecognitionRequest& request, std::function<void(const SpeechRecognitionEvent&)> callback) {
  auto run = std::make_shared<Run>();
  run->recognitionRequest = request;
  run->callback = std::move(callback);
  std::lock_guard guard(mutex_);
  // The list and the caller share the Run, so it stays reachable through runs() after the caller
  // drops its handle.
  runs_.push_back(run);
  return run;
}

QStringList FakeSystemSpeechRecognizer::transcriberSupportedLocales() { return transcriberLocales; }

std::optional<QString> FakeSystemSpeechRecognizer::transcriberEquivalentLocale(const QString& localeIdentifier) {
  {
    std::lock_guard guard(mutex_);
    // Logged before the lookup, so queries without an equivalent are listed too.
    equivalentQueries_.push_back(localeIdentifier);
  }
  const auto found = transcriberEquivalents.constFind(localeIdentifier);
  if (found == transcriberEquivalents.constEnd()) return std::nullopt;
  return *found;
}

Expected<bool, SystemSpeechError> FakeSystemSpeechRecognizer::assetsMissing(const QString&) {
  return assetsMissingAnswer;
}

Status<SystemSpeechError> FakeSystemSpeechRecognizer::installAssets(const QString&) {
  std::lock_guard guard(mutex_);
  ++installs_;
  return installAnswer;
}

Expected<std::shared_ptr<SystemSpeechTask>, SystemSpeechError> FakeSystemSpeechRecognizer::startAnalysis(
    const SpeechAnalysisRequest& request, SpeechAnalysisObserver observer) {
  // A failure to open returns before a Run exists, so runs() does not grow.
  if (openFailure) return unexpected(*openFailure);
  auto run = std::make_shared<Run>();
  run->analysisRequest = request;
  run->observer = std::move(observer);
  std::lock_guard guard(mutex_);
  runs_.push_back(run);
  return std::shared_ptr<SystemSpeechTask>(run);
}

int FakeSystemSpeechRecognizer::promptCount() const {
  std::lock_guard guard(mutex_);
  return prompts_;
}

int FakeSystemSpeechRecognizer::assetInstallCount() const {
  std::lock_guard guard(mutex_);
  return installs_;
}

QStringList FakeSystemSpeechRecognizer::equivalentQueries() const {
  std::lock_guard guard(mutex_);
  return equivalentQueries_;
}

std::vector<std::shared_ptr<FakeSystemSpeechRecognizer::Run>> FakeSystemSpeechRecognizer::runs() const {
  std::lock_guard guard(mutex_);
  return runs_;
}

std::shared_ptr<FakeSystemSpeechRecognizer::Run> FakeSystemSpeechRecognizer::run(std::size_t index) const {
  std::lock_guard guard(mutex_);
  // An index past the end gives null, which lets a test ask for a run that has not started yet.
  return index < runs_.size() ? runs_[index] : nullptr;
}

}  // namespace pellumar::platform
