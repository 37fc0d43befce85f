#pragma once

#include <QFuture>
#include <QSet>
#include <QString>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/runtime/engine/cohere/CohereTokenizer.h"

namespace pellumar {

namespace platform {
class MediaReader;
}

struct CohereError {
  enum class Kind { modelNotAvailable, encoderOutputMissing, decoderOutputMissing, unsupportedLanguage };
  Kind kind;
  QString description() const;
};

// The Cohere Transcribe encoder-decoder on ONNX Runtime: the whole recording encoded at once, then
// text tokens chosen greedily with the decoder's key-value caches kept in the runtime, until the
// end token, a repetition loop, the token budget or the caller's stop (heard between two steps).
// Loads lazily, after verifying its five files; every model operation runs on its own serial queue.
class CohereTranscribeEngine final : public SpeechEngine {
 public:
  using Outcome = Expected<TranscriptionResult, EngineFailure>;

  struct Dependencies {
    // The engine's own runtime: shut down when the engine goes.
    std::shared_ptr<platform::OnnxEnvironment> onnx;
    std::shared_ptr<const platform::MediaReader> mediaReader;
    // The five files with their pinned digests and sizes (the verified catalogue in the product).
    RequiredHook<std::vector<ModelArtifactVerifier::BundleFile>()> pinnedFiles{
        "CohereTranscribeEngine::Dependencies.pinnedFiles"};
    // The run's verdicts on model files over the record of earlier runs: the five files are
    // hashed once, not at every load or start, and again once one of them changed. Without them
    // the engine keeps its own for as long as it lives.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
  };

  static const QString engineID;
  static const QString queueLabel;
  static constexpr int maxDecoderContextTokens = 1024;
  static constexpr double tokensPerAudioSecond = 12.0;
  static const QStringList supportedLanguageCodes;

  CohereTranscribeEngine(QString modelsDirectory, Dependencies dependencies);
  ~CohereTranscribeEngine() override;

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  // The prompt names the language; nothing is detected, and the output mode is not applied.
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return false; }
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;
  bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }

  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  QFuture<void> release() override;

  static std::vector<std::int64_t> cacheShape() { return {8, 1, 8, maxDecoderContextTokens, 128}; }
  static int maxNewTokens(int promptTokenCount, double audioSeconds);
  static bool isLooping(std::span<const std::int64_t> generated);
  // The nine prompt ids for a supported language code.
  static std::vector<std::int64_t> prompt(const CohereTokenizer& tokenizer, const QString& languageCode);

 private:
  struct Loaded {
    std::shared_ptr<platform::OnnxSession> encoder;
    std::shared_ptr<platform::OnnxSession> decoder;
  };
  struct Decoded {
    QString text;
    bool truncated = false;
  };

  Expected<Loaded, EngineFailure> loadOnQueue();
  Outcome transcribeOnQueue(const QString& path, const QString& languageCode, const std::stop_token& stop);
  Expected<Decoded, EngineFailure> greedyDecode(const std::vector<float>& samples, const QString& languageCode,
                                                const Loaded& loaded, const std::stop_token& stop);
  // A runner that stopped took the sessions with it: the next use loads them again.
  EngineFailure dropIfStopped(const platform::OnnxError& error);

  const QString modelsDirectory_;
  const Dependencies dependencies_;
  std::optional<Loaded> sessions_;            // on the queue only
  std::optional<CohereTokenizer> tokenizer_;  // on the queue only; kept over a release
  std::atomic<bool> loaded_{false};
  std::unique_ptr<SerialDispatchQueue> queue_;  // last: the jobs still queued run before the rest goes
};

}  // namespace pellumar
