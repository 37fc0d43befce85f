#pragma once

#include <QHash>
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "pellumar/platform/speech/SystemSpeechRecognizer.h"

namespace pellumar::platform {

// A speech recogniser a test scripts: its permission and prompt answer, its locales on both paths,
// its assets, and every run it was asked to start, which the test then drives (results, errors,
// the end) from its own thread and whose cancellation it can read.
class FakeSystemSpeechRecognizer final : public SystemSpeechRecognizer {
 public:
  // One started run: what it was asked, whether it was cancelled, and the way to report into it.
  class Run final : public SystemSpeechTask {
   public:
    void cancel() override { cancelled_ = true; }
    bool isCancelled() const { return cancelled_; }

    // The older recogniser's callback.
    void deliver(const SpeechRecognitionEvent& event) const { callback(event); }
    void deliverResult(const QString& text, bool isFinal) const { deliver({std::nullopt, text, isFinal}); }
    void deliverError(const QString& description) const { deliver({SystemSpeechError{description}, {}, false}); }
    // The analyser's observer.
    void analysisResult(const QString& text, bool isFinal) const { observer.result(text, isFinal); }
    void finishAnalysis(const Status<SystemSpeechError>& end) const { observer.finished(end); }

    SpeechRecognitionRequest recognitionRequest;
    SpeechAnalysisRequest analysisRequest;
    std::function<void(const SpeechRecognitionEvent&)> callback;
    SpeechAnalysisObserver observer;

   private:
    std::atomic<bool> cancelled_ = false;
  };

  std::optional<QString> unavailableReason() const override { return std::nullopt; }
  bool hasSpeechAnalyzer() const override { return hasAnalyzer; }
  QString permissionSettingsPlace() const override { return settingsPlace; }
  SpeechAuthorizationStatus authorizationStatus() const override;
  SpeechAuthorizationStatus requestAuthorization() override;
  QStringList recognizerSupportedLocales() const override;
  std::optional<SpeechRecognizerInfo> recognizer(const QString& localeIdentifier) const override;
  std::shared_ptr<SystemSpeechTask> startRecognition(const SpeechRecognitionRequest& request,
                                                     std::function<void(const SpeechRecognitionEvent&)> callback) override;
  QStringList transcriberSupportedLocales() override;
  std::optional<QString> transcriberEquivalentLocale(const QString& localeIdentifier) override;
  Expected<bool, SystemSpeechError> assetsMissing(const QString& localeIdentifier) override;
  Status<SystemSpeechError> installAssets(const QString& localeIdentifier) override;
  Expected<std::shared_ptr<SystemSpeechTask>, SystemSpeechError> startAnalysis(const SpeechAnalysisRequest& request,
                                                                               SpeechAnalysisObserver observer) override;

  // What the test scripts (set before the engine runs).
  bool hasAnalyzer = true;
  QString settingsPlace = QStringLiteral("Settings › Privacy › Speech Recognition");
  SpeechAuthorizationStatus status = SpeechAuthorizationStatus::authorized;
  SpeechAuthorizationStatus promptAnswer = SpeechAuthorizationStatus::authorized;
  // Runs while the prompt is shown (a user taking their time), before it is answered.
  std::function<void()> whilePrompting;
  QStringList recognizerLocales;
  // The older recogniser per locale; a locale missing here has none.
  QHash<QString, SpeechRecognizerInfo> recognizers;
  QStringList transcriberLocales;
  // The transcriber's equivalent per locale; a locale missing here has none.
  QHash<QString, QString> transcriberEquivalents;
  Expected<bool, SystemSpeechError> assetsMissingAnswer = false;
  Status<SystemSpeechError> installAnswer = Done{};
  std::optional<SystemSpeechError> openFailure;

  // What the engine did.
  int promptCount() const;
  int assetInstallCount() const;
  QStringList equivalentQueries() const;
  std::vector<std::shared_ptr<Run>> runs() const;
  std::shared_ptr<Run> run(std::size_t index) const;

 private:
  mutable std::mutex mutex_;
  int prompts_ = 0;
  int installs_ = 0;
  QStringList equivalentQueries_;
  std::vector<std::shared_ptr<Run>> runs_;
};

}  // namespace pellumar::platform
