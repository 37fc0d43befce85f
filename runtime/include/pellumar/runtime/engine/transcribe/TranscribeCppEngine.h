#pragma once

#include <QFuture>
#include <QString>
#include <QUrl>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/LiveStreamingEngine.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppConfiguration.h"

namespace pellumar {

namespace platform {
class MediaReader;
}
struct TranscribeLibrary;

// The speech engine of one transcribe.cpp preset: whole recordings, previews of raw samples and
// live streams that commit words while the user speaks. The model is loaded on first use (or
// prepare()), only after its file matched the verified catalogue's size and digest, and warmed up
// with one second of silence. Every model operation is one job on the engine's own serial queue,
// labelled by the preset and shared with the live streams it opens, so a stream step never overlaps
// a transcription. Jobs reach the engine's state weakly: a job still queued when the engine goes
// answers that no engine is available. A release while a stream is open leaves the model to the
// stream; the next job takes it back from there instead of loading a second copy.
class TranscribeCppEngine final : public SpeechEngine, public PCMPreviewEngine, public LiveStreamingEngine {
 public:
  using Configuration = TranscribeCppConfiguration;
  using Outcome = Expected<TranscriptionResult, EngineFailure>;
  using Opened = Expected<std::shared_ptr<LiveTranscriptionStream>, EngineFailure>;

  // Everything the engine reaches outside itself; the assembly sets every entry.
  struct Dependencies {
    const TranscribeLibrary* library = nullptr;  // the native table in the product; outlives the engine
    // The pinned entry of an engine identifier (the verified engine catalogue in the product); it
    // also gives the card.
    RequiredHook<std::optional<VerifiedEngine>(const QString& engineID)> catalogue{
        "TranscribeCppEngine::Dependencies.catalogue"};
    // Digest verdicts shared with every other engine, so that an unchanged file is hashed once.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
    // Reads the recordings handed to transcribe(), as 16 kHz mono samples.
    std::shared_ptr<const platform::MediaReader> mediaReader;
  };

  TranscribeCppEngine(Configuration configuration, QString modelPath, Dependencies dependencies);
  ~TranscribeCppEngine() override;
  TranscribeCppEngine(const TranscribeCppEngine&) = delete;
  TranscribeCppEngine& operator=(const TranscribeCppEngine&) = delete;

  const Configuration& configuration() const { return configuration_; }
  const QString& modelPath() const { return modelPath_; }
  const QString& queueLabel() const { return queue_->label(); }

  // The catalogue entry's card for the preset's identifier.
  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return configuration_.languageCapability; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return configuration_.detectsLanguageAutomatically; }
  // Whether the model file exists; the profile is not consulted, nothing is verified or loaded.
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;
  // Whether the engine holds a model, as the queue last left it; never waits for the queue.
  bool isLoaded() const;

  // Loads the model now and does nothing else.
  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  // The initial prompt is not used: the model takes no context.
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  // A partial result of raw 16 kHz mono samples, without the repetition collapse.
  QFuture<Outcome> enqueuePreview(std::vector<float> samples, const LanguageProfile& profile,
                                  std::stop_token cancellation) override;
  // A TranscribeCppLiveStream on this engine's queue; a model that does not stream is refused.
  QFuture<Opened> beginLiveStream(const LanguageProfile& profile) override;
  // Drops the engine's hold on the model after the jobs already queued; open streams keep it.
  QFuture<void> release() override;

  // Silences the library's log output, the Parakeet library's underneath included.
  static void silenceLogs();

 private:
  struct State;

  bool fileExists() const;

  const Configuration configuration_;
  const QString modelPath_;
  // Shared with the live streams the engine opens; declared before the state, so that the state
  // goes first and the jobs still queued find the engine gone.
  std::shared_ptr<SerialDispatchQueue> queue_;
  std::shared_ptr<State> state_;
};

}  // namespace pellumar
