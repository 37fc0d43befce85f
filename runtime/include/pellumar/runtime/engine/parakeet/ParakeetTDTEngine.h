#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/LiveTranscriptionStream.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/engine/RecognitionAlternative.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/core/engine/TranscriptAlternative.h"
#include "pellumar/core/engine/TranscriptWord.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"

namespace pellumar {

namespace platform {
class MediaReader;
}
class ParakeetContext;
struct ParakeetLibrary;

// The speech engine of one Parakeet preset over whisper.cpp's Parakeet library. The model is
// loaded on first use (or prepare()), only after its file matched the verified catalogue's size
// and digest, and warmed up with one second of silence where a dictation will follow (a load by
// prepare(); a load for a decode goes straight on to that decode); release()
// drops it after the jobs already queued. Every model operation is one job on the engine's own serial queue, labelled by the
// preset, so the jobs of one engine never overlap while different engines decode side by side.
class ParakeetTDTEngine final : public SpeechEngine, public PCMPreviewEngine {
 public:
  using Configuration = ParakeetTDTConfiguration;
  using Outcome = Expected<TranscriptionResult, EngineFailure>;

  // Everything the engine reaches outside itself; the assembly sets every entry.
  struct Dependencies {
    const ParakeetLibrary* library = nullptr;  // the native table in the product
    // The pinned entry of an engine identifier (the verified engine catalogue in the product).
    RequiredHook<std::optional<VerifiedEngine>(const QString& engineID)> catalogue{
        "ParakeetTDTEngine::Dependencies.catalogue"};
    // Digest verdicts shared with every other engine, so that an unchanged file is hashed once.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // Reads the recordings handed to transcribe(), as 16 kHz mono samples.
    std::shared_ptr<const platform::MediaReader> mediaReader;
    // The raw text, or an alternative's text that swaps uncertain words for vocabulary terms.
    RequiredHook<QString(const QString& rawTranscript, std::span<const TranscriptWord> words,
                         std::span<const TranscriptAlternative> alternatives, const QStringList& vocabulary)>
        selectAlternative{"ParakeetTDTEngine::Dependencies.selectAlternative"};
    // Whether a load by prepare() ends with a decode of one second of silence, which moves the
    // library's first-run costs out of the first dictation. A program that decodes one recording and
    // ends has no dictation to spare them: its first decode pays them once, and the silence is only
    // time. A load that a decode itself asks for never warms up.
    bool warmUpAfterLoad = true;
  };

  // The longest recording whose transcription may ask for alternatives: 30 s at 16 kHz.
  static constexpr std::size_t alternativesSampleLimit = 480'000;
  // The text of refused beam-search options.
  static const QString beamSearchOptionsText;

  ParakeetTDTEngine(Configuration configuration, QString modelPath, Dependencies dependencies);
  ~ParakeetTDTEngine() override;
  ParakeetTDTEngine(const ParakeetTDTEngine&) = delete;
  ParakeetTDTEngine& operator=(const ParakeetTDTEngine&) = delete;

  const Configuration& configuration() const { return configuration_; }
  const QString& modelPath() const { return modelPath_; }
  const QString& queueLabel() const { return queue_->label(); }

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return configuration_.languageCapability; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return false; }
  // Whether the model file exists; nothing is verified or loaded.
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;

  // Whether a model is loaded, as the queue last left it; never waits for the queue, so it may be
  // asked from a job on it or while a long decode runs.
  bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }

  // Loads the model now; the token is not consulted once the job runs.
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  // Drops the model after the jobs already queued have run.
  QFuture<void> release() override;

  // A stretch of the recording so far (16 kHz mono); a partial result, no vocabulary.
  QFuture<Outcome> enqueuePreview(std::vector<float> samples, const LanguageProfile& profile,
                                  std::stop_token cancellation) override;

  // Up to four ranked readings of a recording; Parakeet TDT presets only.
  QFuture<Expected<std::vector<TranscriptAlternative>, EngineFailure>> rankedAlternatives(const QUrl& audioURL,
                                                                                          const LanguageProfile& profile);
  // Beam-search readings with chosen options: 1 ≤ beamSize ≤ 16, 1 ≤ maximumAlternatives ≤ beamSize.
  QFuture<Expected<std::vector<RecognitionAlternative>, EngineFailure>> transcriptionAlternatives(
      const QUrl& audioURL, const LanguageProfile& profile, int beamSize, int maximumAlternatives);

  // A live stream on this engine's queue; the streaming preset only.
  QFuture<Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>> beginLiveStream(
      const LanguageProfile& profile);

  // No language for the automatic profile, its input code otherwise.
  static std::optional<QString> languageHint(const LanguageProfile& profile);

 private:
  using Context = std::shared_ptr<ParakeetContext>;

  // Why the model is loaded: ahead of the dictations (prepare()), or for the decode that asked.
  enum class LoadPurpose { ahead, forDecode };

  // Run on the queue only.
  Expected<Context, EngineFailure> loadContextIfNeeded(LoadPurpose purpose);
  Expected<Context, EngineFailure> loadedContext(const std::stop_token* cancellation);
  Outcome transcribeOnQueue(const QString& audioPath, const LanguageProfile& profile,
                            const std::optional<QString>& initialPrompt);
  Outcome previewOnQueue(const std::vector<float>& samples, const LanguageProfile& profile,
                         const std::stop_token& cancellation);

  bool fileExists() const;

  const Configuration configuration_;
  const QString modelPath_;
  const Dependencies dependencies_;
  Context context_;  // touched on the queue only
  std::atomic<bool> loaded_{false};
  // Set as the engine goes: loads still queued then fail (or, for prepare, end) without loading.
  std::atomic<bool> discarding_{false};
  // Shared with the live streams the engine opens; declared last, so the jobs already queued run
  // before the members above go.
  std::shared_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar
