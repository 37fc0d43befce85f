#pragma once

#include "pellumar/platform/speech/SystemSpeechRecognizer.h"

namespace pellumar::platform {

// The speech recogniser of this system, which has none: no desktop service here recognises speech
// from a file, keeps a speech permission or installs speech assets. It says so, reports the
// permission denied without ever prompting, lists no locales and starts nothing.
class UnavailableSystemSpeechRecognizer final : public SystemSpeechRecognizer {
 public:
  UnavailableSystemSpeechRecognizer();

  std::optional<QString> unavailableReason() const override { return reason_; }
  bool hasSpeechAnalyzer() const override { return false; }
  QString permissionSettingsPlace() const override;
  SpeechAuthorizationStatus authorizationStatus() const override { return SpeechAuthorizationStatus::restricted; }
  SpeechAuthorizationStatus requestAuthorization() override { return SpeechAuthorizationStatus::restricted; }
  QStringList recognizerSupportedLocales() const override { return {}; }
  std::optional<SpeechRecognizerInfo> recognizer(const QString&) const override { return std::nullopt; }
  std::shared_ptr<SystemSpeechTask> startRecognition(const SpeechRecognitionRequest& request,
                                                     std::function<void(const SpeechRecognitionEvent&)> callback) override;
  QStringList transcriberSupportedLocales() override { return {}; }
  std::optional<QString> transcriberEquivalentLocale(const QString&) override { return std::nullopt; }
  Expected<bool, SystemSpeechError> assetsMissing(const QString&) override;
  Status<SystemSpeechError> installAssets(const QString&) override;
  Expected<std::shared_ptr<SystemSpeechTask>, SystemSpeechError> startAnalysis(const SpeechAnalysisRequest& request,
                                                                               SpeechAnalysisObserver observer) override;

 private:
  QString reason_;
};

}  // namespace pellumar::platform
