#pragma once

#include <QFuture>
#include <QString>
#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/platform/qwen3asr/Qwen3AsrRuntime.h"

namespace pellumar {

namespace platform {
class MediaReader;
}

// The Qwen3-ASR 0.6B speech model (6-bit): multilingual, detects the spoken language itself when
// the profile asks for automatic detection, never translates. The model is loaded once, shared by
// every caller that needs it while it loads, and kept until release().
//
// Two queues of its own. The engine's state (the loaded model, the load in progress, the load
// generation, the transcriptions in flight) lives on the first and changes one step at a time;
// the model work (verifying and loading, transcribing, clearing the runtime's cache) runs on the
// second, one job at a time and each at the process's one model gate (shared with the text models),
// so a job that has started always runs to its end whatever happens to its caller. A caller stopped through its token hears the cancellation at once; its job, when it
// has not started yet, never runs.
class Qwen3ASREngine final : public SpeechEngine {
 public:
  using Outcome = Expected<TranscriptionResult, EngineFailure>;

  struct Dependencies {
    std::shared_ptr<platform::Qwen3AsrRuntime> runtime;
    std::shared_ptr<const platform::MediaReader> mediaReader;
    // The five files with their digests and sizes (pinnedFiles() in the product).
    RequiredHook<std::vector<ModelArtifactVerifier::BundleFile>()> pinnedFiles{
        "Qwen3ASREngine::Dependencies.pinnedFiles"};
    // The run's verdicts on model files over the record of earlier runs: the weights are hashed
    // once, not at every load or start, and again once a file of them changed. Without them the
    // engine keeps its own for as long as it lives.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
  };

  static const QString engineID;
  static const QString directoryName;
  static const QString queueLabel;
  static constexpr int maximumTokens = 4096;

  // The verified catalogue's five files, in the order they are checked.
  static std::vector<ModelArtifactVerifier::BundleFile> pinnedFiles();
  // Every file present at its pinned size in the models folder's model folder; nothing is hashed.
  static bool isInstalled(const QString& modelsDirectory);
  static bool isInstalled(const QString& modelsDirectory, const std::vector<ModelArtifactVerifier::BundleFile>& files);
  // The English name of the profile's language for the model; none for automatic detection and for
  // a code the language catalogue does not list, so that the model detects the language.
  static std::optional<QString> modelLanguage(const LanguageProfile& profile);

  Qwen3ASREngine(QString modelsDirectory, Dependencies dependencies);
  ~Qwen3ASREngine() override;

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return true; }
  // The runtime runs here and the files are installed; read afresh on every call, from any thread.
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;
  // Why the engine cannot run on this system at all; none when its runtime runs here.
  std::optional<QString> unavailableReason() const { return dependencies_.runtime->unavailableReason(); }
  const QString& modelDirectory() const { return modelDirectory_; }

  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  // Drops the model and cancels the callers waiting for a load. The runtime's cache is cleared at
  // once when no transcription runs, otherwise when the last one in flight ends.
  QFuture<void> release() override;

 private:
  using Model = std::shared_ptr<platform::Qwen3AsrModel>;
  using LoadOutcome = Expected<Model, EngineFailure>;
  using LoadWaiter = std::function<void(const LoadOutcome&)>;
  struct LoadTask;
  struct Job;

  // On the state queue: hands `then` the loaded model or why there is none, at once or when the
  // load in progress ends.
  void prepareOnState(LoadWaiter then);
  void finishLoad(const std::shared_ptr<LoadTask>& task, std::uint64_t generation, const LoadOutcome& outcome);
  void endTranscription();
  // Runs `work` on the model jobs queue; each job takes its own turn at the model gate.
  void postJob(std::function<void()> work);
  LoadOutcome loadOnJobs(const LoadTask& task);
  Outcome transcribeOnJobs(platform::Qwen3AsrModel& model, const QString& path, const platform::Qwen3AsrOptions& options,
                           const LanguageProfile& profile);

  const QString modelsDirectory_;
  const QString modelDirectory_;
  const Dependencies dependencies_;

  // On the state queue only.
  Model stt_;
  std::shared_ptr<LoadTask> loadTask_;
  std::uint64_t loadGeneration_ = 0;
  int transcribesInFlight_ = 0;
  // A release came while transcriptions ran: the last of them to end clears the cache.
  bool cacheClearOwed_ = false;

  // Model jobs posted and not yet handed back to the state queue; the destructor waits for none.
  std::atomic<int> jobsOutstanding_{0};
  std::unique_ptr<SerialDispatchQueue> jobs_;
  std::unique_ptr<SerialDispatchQueue> state_;  // last: its queued steps run before the rest goes
};

}  // namespace pellumar
