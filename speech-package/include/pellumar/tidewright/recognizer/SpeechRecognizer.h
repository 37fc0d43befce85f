#pragma once

#include <QFuture>
#include <QString>
#include <QStringList>
#include <functional>
#include <memory>
#include <optional>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "pellumar/tidewright/spotting/KeywordHit.h"
#include "pellumar/tidewright/spotting/KeywordSpotter.h"
#include "pellumar/tidewright/store/ModelStore.h"
#include "pellumar/tidewright/types/AsrCapabilities.h"
#include "pellumar/tidewright/types/AsrFailure.h"
#include "pellumar/tidewright/types/AsrRuntime.h"
#include "pellumar/tidewright/types/DecodingMode.h"
#include "pellumar/tidewright/types/DownloadProgress.h"
#include "pellumar/tidewright/types/TensorDiagnostics.h"
#include "pellumar/tidewright/types/Transcript.h"

namespace pellumar {
class SerialDispatchQueue;
}

namespace pellumar::TidewrightAudio {

// The speech package's front door: one model, one runtime adapter, one serial queue
// ("TidewrightAudio.SpeechRecognizer") on which every model call runs, in submission order, never
// two at once. Operations answer futures; the caller's stop token is carried into the queued work,
// and a cancelled caller always gets CancellationError, even when the work finished (its result is
// dropped). Capability checks run on the caller's thread before anything is queued. A failed
// operation leaves the recogniser usable. Share it freely; releasing the last owner releases the
// runtime and its models.
class SpeechRecognizer {
 public:
  template <typename T>
  using Outcome = QFuture<Expected<T, AsrFailure>>;
  using ProgressSink = std::function<void(const DownloadProgress&)>;

  // Over a runtime that is built already (a fake one in tests): reads its mode, capabilities and
  // spotter once.
  static std::shared_ptr<SpeechRecognizer> overRuntime(std::shared_ptr<AsrRuntime> runtime,
                                                       std::optional<AsrModel> model);

  // The observer of the runtime's tensors. Set it before the recogniser is first used or shared:
  // from then on only the recogniser's queue touches the runtime.
  void setTensorDiagnostics(TensorDiagnostics diagnostics) { runtime_->setTensorDiagnostics(std::move(diagnostics)); }

  // A model folder the caller manages: the selection's refusal as it came; a runtime that cannot
  // be built as modelLoadFailed with the rendering of its failure. Blocks while the models load.
  // Without `compiledModelsDirectory`, "TidewrightAudio/CompiledModels" in the user's data folder.
  static Expected<std::shared_ptr<SpeechRecognizer>, AsrFailure> open(
      const QString& directory, const std::optional<AsrModel>& model, DecodingMode mode, ComputeUnits computeUnits,
      const std::optional<QString>& compiledModelsDirectory = std::nullopt);

  // A catalogue model from the store: checked against the selection rules first (nothing is
  // downloaded for a refused or local-only model), downloaded and verified, then opened off the
  // caller's thread. `progress` may be empty; it is called on any thread.
  static Outcome<std::shared_ptr<SpeechRecognizer>> load(const AsrModel& model, DecodingMode mode,
                                                         ComputeUnits computeUnits, std::shared_ptr<ModelStore> store,
                                                         ProgressSink progress, std::stop_token cancellation);

  // A file or recording as 16 kHz mono samples; any failure becomes unsupportedAudio.
  static Expected<std::vector<float>, TidewrightAudioError> loadAudio(const QString& file);

  ~SpeechRecognizer();
  SpeechRecognizer(const SpeechRecognizer&) = delete;
  SpeechRecognizer& operator=(const SpeechRecognizer&) = delete;

  const std::optional<AsrModel>& model() const { return model_; }
  DecodingMode mode() const { return mode_; }
  AsrCapabilities capabilities() const { return capabilities_; }
  const std::optional<KeywordSpotter>& keywordSpotterIfAvailable() const { return keywordSpotterIfAvailable_; }
  // The unavailable spotter where the runtime has none; never absent.
  KeywordSpotter keywordSpotter() const { return keywordSpotterIfAvailable_.value_or(KeywordSpotter::unavailable()); }
  QStringList supportedLanguages() const { return model_ ? model_->supportedLanguages : QStringList(); }

  // `duration` from the file's own length and rate; `processingTime` the runtime call alone.
  Outcome<Transcript> transcribe(const QString& file, bool includeCtcLogProbabilities, std::stop_token cancellation);
  // 16 kHz mono samples; `duration` is their count over 16,000.
  Outcome<Transcript> transcribe(std::vector<float> samples, bool includeCtcLogProbabilities,
                                 std::stop_token cancellation);
  // The keywords heard in the file at or above the threshold, best first.
  Outcome<std::vector<KeywordHit>> spot(const QStringList& keywords, const QString& file, float threshold,
                                        std::stop_token cancellation);
  // Loads and runs the models once; answers the seconds it took.
  Outcome<double> prepare(std::stop_token cancellation);
  // The runtime's beam search, in its ranking order; width and count are the runtime's to check.
  Outcome<std::vector<TranscriptAlternative>> alternatives(std::vector<float> samples, int beamSize, int nbest,
                                                           std::stop_token cancellation);

 private:
  SpeechRecognizer(std::shared_ptr<AsrRuntime> runtime, std::optional<AsrModel> model);

  template <typename T, typename Work>
  Outcome<T> runOnQueue(std::stop_token cancellation, Work work);

  std::optional<AsrModel> model_;
  DecodingMode mode_ = DecodingMode::tdt;
  AsrCapabilities capabilities_;
  std::optional<KeywordSpotter> keywordSpotterIfAvailable_;
  std::shared_ptr<AsrRuntime> runtime_;
  std::unique_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar::TidewrightAudio
