#pragma once

#include <QFuture>
#include <memory>
#include <vector>

#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/runtime/engine/whisper/WhisperTranscriber.h"

namespace pellumar {

// The Whisper engine for one model file: the blocking transcriber behind the asynchronous
// speech-engine interface. Every model operation (warm-up, transcription, preview, release) is
// one job on the engine's own serial queue, so the model is never used by two jobs at once.
class WhisperSpeechEngine final : public SpeechEngine {
 public:
  explicit WhisperSpeechEngine(PellumarConfiguration configuration, WhisperTranscriber::Dependencies dependencies = {});
  ~WhisperSpeechEngine() override;

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override;
  bool transformsSpokenLanguage() const override { return true; }
  bool detectsLanguageAutomatically() const override { return true; }
  // Whether the model file exists; nothing is opened or verified here.
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;

  QString modelID() const;
  QString engineID() const { return modelID(); }
  bool isLoaded() const;
  WhisperTranscriber& transcriber() { return *transcriber_; }
  const QString& queueLabel() const { return queue_.label(); }

  // Warms the model up once (a load and one second of silence); never fails.
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Expected<TranscriptionResult, EngineFailure>> transcribe(const QUrl& audioURL,
                                                                  const LanguageProfile& profile,
                                                                  const std::optional<QString>& initialPrompt,
                                                                  std::stop_token cancellation) override;
  // Live previews and long dictations: samples at 16 kHz mono, decoded with the half-second lead-in.
  QFuture<Expected<TranscriptionResult, EngineFailure>> enqueuePreview(std::vector<float> samples,
                                                                      const LanguageProfile& profile,
                                                                      const std::optional<QString>& initialPrompt,
                                                                      std::stop_token cancellation);
  // Frees the model after the jobs already queued have run.
  QFuture<void> release() override;

 private:
  QFuture<Expected<TranscriptionResult, EngineFailure>> enqueueDecode(std::optional<QString> audioPath,
                                                                     std::vector<float> samples,
                                                                     LanguageProfile profile,
                                                                     std::optional<QString> initialPrompt,
                                                                     std::stop_token cancellation);
  // The jobs themselves; they run on the queue only.
  void warmUpOnQueue();
  void unloadOnQueue();
  Expected<TranscriptionResult, EngineFailure> decodeOnQueue(const std::optional<QString>& audioPath,
                                                             std::vector<float> samples, const LanguageProfile& profile,
                                                             const std::optional<QString>& initialPrompt,
                                                             const std::stop_token& cancellation);

  PellumarConfiguration configuration_;
  std::unique_ptr<WhisperTranscriber> transcriber_;
  // Declared last: destroyed first, so the jobs already queued run before the transcriber goes.
  SerialDispatchQueue queue_;
};

}  // namespace pellumar
