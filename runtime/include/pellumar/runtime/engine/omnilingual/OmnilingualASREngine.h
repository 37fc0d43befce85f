#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <atomic>
#include <memory>
#include <optional>
#include <span>
#include <utility>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/core/engine/PCMPreviewEngine.h"
#include "pellumar/core/engine/SpeechEngine.h"
#include "pellumar/platform/onnx/OnnxSession.h"

namespace pellumar {

namespace platform {
class MediaReader;
}

struct OmnilingualError {
  enum class Kind { invalidTokens, decodeFailed };
  Kind kind;
  QString description() const;
};

// The Omnilingual CTC model on ONNX Runtime: recordings cut into chunks of at most 30 s at the
// quietest tenth of a second, each chunk's frames reduced to their best entry and collapsed into
// text. A chunk that fails leaves the others standing: the result is then marked partial and
// carries the chunk's error (`partialFailure`); only when every chunk fails does the recording fail.
class OmnilingualASREngine final : public SpeechEngine, public PCMPreviewEngine {
 public:
  using Outcome = Expected<TranscriptionResult, EngineFailure>;

  struct Dependencies {
    // The engine's own runtime: shut down when the engine goes.
    std::shared_ptr<platform::OnnxEnvironment> onnx;
    std::shared_ptr<const platform::MediaReader> mediaReader;
    // The model file and the character list with their pinned digests and sizes.
    RequiredHook<std::vector<ModelArtifactVerifier::BundleFile>()> pinnedFiles{
        "OmnilingualASREngine::Dependencies.pinnedFiles"};
    // The run's verdicts on model files over the record of earlier runs: the model is hashed
    // once, not at every load or start, and again once a file of it changed. Without them the
    // engine keeps its own for as long as it lives.
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications;
  };

  static const QString engineID;
  static const QString queueLabel;

  OmnilingualASREngine(QString modelsDirectory, Dependencies dependencies);
  ~OmnilingualASREngine() override;

  EngineDescriptor descriptor() const override;
  ModelLanguageCapability languageCapability() const override { return ModelLanguageCapability::multilingual; }
  bool transformsSpokenLanguage() const override { return false; }
  bool detectsLanguageAutomatically() const override { return true; }
  bool isAvailable() const override;
  using SpeechEngine::isAvailable;
  bool isLoaded() const { return loaded_.load(std::memory_order_acquire); }
  const QString& directory() const { return directory_; }

  QFuture<Status<EngineFailure>> prepare(std::stop_token cancellation) override;
  QFuture<Outcome> transcribe(const QUrl& audioURL, const LanguageProfile& profile,
                              const std::optional<QString>& initialPrompt, std::stop_token cancellation) override;
  QFuture<Outcome> enqueuePreview(std::vector<float> samples, const LanguageProfile& profile,
                                  std::stop_token cancellation) override;
  QFuture<void> release() override;

  // The character list: ids 0 to the largest, empty where no line names an id. Ids at or beyond
  // the file's line count are refused, so that one huge id cannot size the table.
  static Expected<QStringList, OmnilingualError> readTokens(const QString& text);
  static std::vector<std::pair<std::size_t, std::size_t>> chunkRanges(std::span<const float> samples, int sampleRate);
  static QString greedyText(std::span<const std::int64_t> ids, const QStringList& tokens);

  struct Decoded {
    QString text;
    bool partial = false;  // a chunk failed; its error is kept
    std::optional<QString> chunkError;
  };

 private:
  Expected<std::shared_ptr<platform::OnnxSession>, EngineFailure> loadOnQueue();
  Expected<Decoded, EngineFailure> decode(const std::vector<float>& samples, platform::OnnxSession& session);
  Expected<QString, platform::OnnxError> decodeChunk(std::span<const float> chunk, platform::OnnxSession& session);
  Outcome result(const Decoded& decoded, bool preview, double seconds) const;

  const QString modelsDirectory_;
  const QString directory_;
  const Dependencies dependencies_;
  std::shared_ptr<platform::OnnxSession> session_;  // on the queue only
  QStringList tokens_;
  QString inputName_ = QStringLiteral("x");
  QString outputName_ = QStringLiteral("logits");
  std::atomic<bool> loaded_{false};
  std::unique_ptr<SerialDispatchQueue> queue_;  // last: queued jobs run before the rest goes
};

}  // namespace pellumar
