#pragma once

#include <QSet>
#include <QString>
#include <QStringList>
#include <memory>
#include <mutex>
#include <optional>

#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/concurrency/DeadlineTimer.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/language/PreferredLanguages.h"
#include "pellumar/platform/speech/SystemSpeechRecognizer.h"

namespace pellumar {

class SystemSpeechRecognitionOperation;

// The engine that needs no download: the system's own speech recogniser, always on the device.
// It has two paths, chosen by what the system offers: the speech analyser, fed the whole file,
// whose results are combined into one text; or the older recogniser, whose first final result is
// the text. Either path races a fixed 120-second limit and the caller's cancellation.
//
// On a system without a recogniser (this desktop: the unavailable backend) the engine is listed
// but never available, fails every preparation and transcription with the backend's reason and
// never asks for a permission.
//
// Threads. Set-up steps that block (the permission prompt, the asset download) run on the
// engine's queue; recognition runs on the service's threads and the time limits on the engine's
// deadline thread, so several transcriptions may be in flight at once.
class SystemSpeechEngine final : public SpeechEngine {
 public:
  struct Dependencies {
    std::shared_ptr<platform::SystemSpeechRecognizer> recognizer;
    std::shared_ptr<const PreferredLanguages> preferredLanguages;
    std::shared_ptr<const ContinuousClock> clock;
  };

  static const QString engineID;
  static const QString queueLabel;
  static constexpr double timeLimitSeconds = 120;

  // `requestsAuthorization`: whether the analyser path checks and asks for the permission (the
  // older recogniser always does).
  SystemSpeechEngine(bool requestsAuthorization, Dependencies dependencies);
  // Every transcription still open ends with a cancellation and its run is cancelled: no caller is
  // left waiting on an engine that is gone.
  ~SystemSpeechEngine() override;

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool transformsSpokenLanguage() const override { return true; }
  bool detectsLanguageAutomatically() const override { return true; }
  bool isAvailable() const override;
  bool isAvailable(const LanguageProfile& profile) const override;

  // The permission step only.
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  // The permission, the locale and the on-device assets for the profile.
  QFuture<Status<EngineFailure>> prepare(const LanguageProfile& profile, std::stop_token cancellation);
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                                                                  const std::optional<QString>& initialPrompt,
                                                                  std::stop_token cancellation) override;

  // Why the engine cannot run on this system; none where a recogniser exists.
  std::optional<QString> unavailableReason() const { return recognizer_->unavailableReason(); }
  // The language codes the analyser serves: the seed set until a refresh replaces it; none at all
  // where the system has no recogniser.
  QSet<QString> supportedLanguageCodes() const;
  // Asks the analyser's transcriber for its locales and keeps their language codes; an empty answer
  // keeps the codes already known. Nothing to do without the analyser.
  QFuture<void> refreshSupportedLanguages();
  // The recogniser locale for the profile's language.
  QString locale(const LanguageProfile& profile) const;

 private:
  using TextOutcome = Expected<QString, EngineFailure>;
  using Outcome = Expected<TranscriptionResult, EngineFailure>;
  using Continuation = std::function<void(const TextOutcome&)>;

  bool isRefused() const;
  Status<EngineFailure> requestAuthorizationIfNeeded() const;
  Status<EngineFailure> prepareNow(const LanguageProfile& profile) const;
  // Runs `step` on the queue unless the engine cannot run here or the caller has stopped.
  QFuture<Status<EngineFailure>> prepareOnQueue(std::stop_token cancellation, std::function<Status<EngineFailure>()> step);
  const QStringList& cachedSupportedLocales() const;
  // Keeps an operation that may still be open, so that the engine's end can close it.
  void track(const std::shared_ptr<SystemSpeechRecognitionOperation>& operation);
  // The two paths: each ends by calling `done` exactly once with the text or the error.
  void transcribeWithAnalyzer(const QString& audioPath, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation,
                              Continuation done);
  void transcribeWithSpeechRecognizer(const QString& audioPath, const LanguageProfile& profile,
                                      const std::optional<QString>& initialPrompt, std::stop_token cancellation,
                                      Continuation done);

  bool requestsAuthorization_;
  std::shared_ptr<platform::SystemSpeechRecognizer> recognizer_;
  std::shared_ptr<const PreferredLanguages> preferredLanguages_;
  std::shared_ptr<const ContinuousClock> clock_;

  mutable std::mutex languageLock_;
  QSet<QString> languageCodes_;
  mutable std::once_flag localesRead_;
  mutable QStringList supportedLocales_;

  std::mutex openLock_;
  bool closing_ = false;  // under openLock_
  std::vector<std::weak_ptr<SystemSpeechRecognitionOperation>> open_;

  DeadlineTimer deadlines_;
  // Last, so that it is stopped first, while everything its work touches still exists.
  SerialDispatchQueue queue_;
};

}  // namespace pellumar
