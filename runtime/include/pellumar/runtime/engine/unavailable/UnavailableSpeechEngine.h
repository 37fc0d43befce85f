#pragma once

#include <QString>
#include <optional>

#include "pellumar/core/engine/SpeechEngine.h"

namespace pellumar {

// An engine whose runtime does not exist on this system (the system speech recogniser, the Core ML
// and parakeet.cpp engines, the ONNX engines). It is registered like any other so that the
// screens can list it, but it is never available: preparing or transcribing with it fails with
// the engine's "not available" error, and the registry walks on to an engine that runs.
class UnavailableSpeechEngine final : public SpeechEngine {
 public:
  // The card is the verified catalogue's entry for `engineID` (a plain card named for the user
  // when it has none); `modelLocation` is the file or folder the engine would load, kept for the
  // screens. With a `reason` (its runtime is missing, its files cannot be verified) that is what
  // preparing and transcribing fail with, in place of the general "not available".
  explicit UnavailableSpeechEngine(const QString& engineID, QString modelLocation = {},
                                   std::optional<QString> reason = std::nullopt);

  EngineDescriptor descriptor() const override { return descriptor_; }
  ModelLanguageCapability languageCapability() const override { return capability_; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return false; }
  bool isAvailable() const override { return false; }
  using SpeechEngine::isAvailable;
  const QString& modelLocation() const { return modelLocation_; }
  const std::optional<QString>& reason() const { return reason_; }

  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL,
                                                                  const LanguageProfile& profile,
                                                                  const std::optional<QString>& initialPrompt,
                                                                  std::stop_token cancellation) override;

 private:
  EngineFailure failure() const;

  EngineDescriptor descriptor_;
  ModelLanguageCapability capability_;
  QString modelLocation_;
  std::optional<QString> reason_;
};

}  // namespace pellumar
