#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/BeamSearch.h"
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"
#include "pellumar/parakeetruntime/folder/ModelManifest.h"
#include "pellumar/parakeetruntime/folder/ParakeetModel.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3TokenTrack.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"
#include "pellumar/parakeetruntime/results/ParakeetTdtV3Result.h"
#include "pellumar/parakeetruntime/tensor/TensorStorage.h"

namespace pellumar::parakeetruntime {

// The runtime of the 0.6B TDT v3 model and of the unified English RNN-T model, which share one
// folder: config.json, vocab.json, the Parakeet model file config.json names ("model") and, for
// the unified model, optional CPU decoder weights. Construction checks all of it before any audio
// is accepted.
class ParakeetTdtV3 {
 public:
  struct Window {
    int64_t samples = 0;
    std::optional<QString> function;
  };
  struct CpuDecoder {
    QString file;
    QString dtype;
    std::vector<std::pair<QString, std::vector<int64_t>>> tensors;
  };
  // config.json, keys as written there.
  struct Config {
    QString architecture;
    std::optional<QString> decoder;
    QString precision;
    int64_t sampleRate = 0;
    int64_t windowSamples = 0;
    int64_t blankId = 0;
    int64_t vocabularySize = 0;
    std::optional<std::vector<int64_t>> durations;
    int64_t maxSymbols = 0;
    std::vector<QString> punctuation;
    ModelManifest::Manifest files;
    QString model;  // the Parakeet model file, a manifest path
    std::optional<std::vector<Window>> windows;
    std::optional<std::vector<QString>> encoderStages;
    std::optional<bool> stagedPreprocessor;
    std::optional<CpuDecoder> cpuDecoder;
  };
  struct Contract {
    QString architecture;
    int64_t blank = 0;
    std::vector<int64_t> durations;
    friend bool operator==(const Contract&, const Contract&) = default;

    static Contract tdtV3() { return {QStringLiteral("parakeet-tdt-0.6b-v3"), 8192, {0, 1, 2, 3, 4}}; }
    static Contract unifiedEn() { return {QStringLiteral("parakeet-unified-en-0.6b"), 1024, {}}; }
    // The contract the configuration asks for, or none.
    static std::optional<Contract> resolve(const Config& config);
  };
  struct Options {
    QString directory;
    QString cacheDirectory;  // compiled state and verification markers
    bool allowExperimentalLongAudio = false;
    std::optional<bool> keepsAllWindows;  // absent: true
    // The files the installed model pins (path → digest). The folder's own configuration is not
    // pinned, so its manifest cannot vouch for itself: when given, every file it names must be one
    // of these with the same digest. Empty for a folder no installation pins (a local model).
    ModelManifest::Manifest pinnedFiles = {};
  };

  using Result = ParakeetTdtV3Result;
  using WindowPlan = ParakeetV3LongAudio::WindowPlan;
  using PendingWindow = ParakeetV3LongAudio::PendingWindow;
  using TokenTrack = ParakeetV3LongAudio::TokenTrack;
  using SeamJoin = ParakeetV3LongAudio::SeamJoin;

  static constexpr int64_t defaultWindowSamples = 240000;
  static constexpr int64_t predictorWidth = 640;
  static constexpr int64_t encoderWidth = 1024;
  static constexpr int64_t melBands = 128;

  static Expected<std::unique_ptr<ParakeetTdtV3>, ParakeetFailure> create(const Options& options);
  ~ParakeetTdtV3();
  ParakeetTdtV3(const ParakeetTdtV3&) = delete;
  ParakeetTdtV3& operator=(const ParakeetTdtV3&) = delete;

  // The transcription of 16 kHz mono samples, emission frames counted from the first sample.
  // Audio that fits one window is decoded at once; longer audio (which needs
  // allowExperimentalLongAudio) in overlapping windows joined at their seams. A non-finite sample
  // is "PCM samples must be finite"; a stop request ends the call with CancellationError and no
  // partial result. One call at a time per runtime.
  Expected<Result, ParakeetFailure> transcribe(std::span<const float> samples, std::stop_token stop);
  // The same for an audio file, read as the windows move on: at most one window and one read of
  // samples are held, never the whole recording.
  Expected<Result, ParakeetFailure> transcribe(const QString& file, std::stop_token stop);
  // Loads and runs every configured window once (the longest first), so that the first real call
  // does not pay for it; the request window size is 240,000 afterwards.
  Status<ParakeetFailure> warmUp();
  // A ranked n-best list of one window of audio (at most the window windowSize picks), best first,
  // from a beam search over the TDT head. The refusals are ParakeetBeamSearch::checkRequest's.
  Expected<std::vector<Hypothesis>, ParakeetFailure> alternatives(std::span<const float> samples, int beamSize, int nbest,
                                                                  bool normalizeScores, std::stop_token stop);

  // The timed words of a result of this runtime.
  std::vector<ParakeetWord> words(const Result& result) const;
  // The vocabulary piece of an id, "" outside the vocabulary.
  QString piece(int id) const;

  static WindowPlan planWindow(std::span<const float> samples, int64_t windowSamples) {
    return ParakeetV3LongAudio::planWindow(samples, windowSamples);
  }
  static SeamJoin join(const Result& previous, int64_t previousStart, size_t previousFirst, const Result& next,
                       int64_t nextStart, int64_t seam) {
    return ParakeetV3LongAudio::join(previous, previousStart, previousFirst, next, nextStart, seam);
  }

  // Decodes config.json's bytes (the JSON reader's error when a key is missing or mistyped).
  static Expected<Config, ParakeetFailure> decodeConfig(const QByteArray& bytes);

  bool decodesRNNT() const { return contract_.durations.empty(); }
  // The window a request of `samples` uses: the first configured window at least that long,
  // 480,000 when none is, 240,000 without windows.
  int64_t windowSize(int64_t samples) const;

  const Config& config() const { return config_; }
  const Contract& contract() const { return contract_; }
  const std::vector<QString>& pieces() const { return pieces_; }
  // The punctuation marks of the vocabulary that close up to the word before them.
  const std::set<QString>& wordPunctuation() const { return wordPunctuation_; }
  // SHA-256 of the config.json this runtime was built from: a catalogue compares it with its
  // pinned value; a folder whose config it has not pinned is local-only, never verified by it.
  const QString& configSha256() const { return configSha256_; }
  bool allowExperimentalLongAudio() const { return allowExperimentalLongAudio_; }
  bool keepsAllWindows() const { return keepsAllWindows_; }
  int64_t requestWindowSamples() const { return requestWindowSamples_; }
  const ParakeetModel& model() const { return *model_; }

  // An observer of the tensors a decode passes through: a feature name ("encoder" for a window's
  // encoder output) and the tensor's values in row-major order, called on the decoding thread.
  // For looking into a model that decodes wrongly; the runtime never sets one itself.
  using Diagnostics = std::function<void(const QString& name, const std::vector<float>& values)>;
  void setDiagnostics(Diagnostics diagnostics) { diagnostics_ = std::move(diagnostics); }
  // Hands a flat copy of a float32 tensor, read through its strides, to the observer; without
  // one it reads and allocates nothing.
  void diagnose(const QString& name, const ParakeetTensors::Tensor& tensor) const;

  // The state tensors of decoding, page-aligned and zero-filled.
  const ParakeetTensors::Tensor& targets() const { return targets_; }
  const ParakeetTensors::Tensor& hidden() const { return hidden_; }
  const ParakeetTensors::Tensor& encoderStep() const { return encoderStep_; }

 private:
  struct Decoding;
  ParakeetTdtV3();
  // Loads what decoding needs beyond the model: the CPU decoder and the window models it reads.
  Status<ParakeetFailure> prepareDecoding(const Options& options);
  // The greedy decode of one window of at most requestWindowSamples() samples.
  Expected<Result, ParakeetFailure> decode(std::span<const float> samples,
                                           const std::function<Status<ParakeetFailure>()>& checkCancellation);
  Expected<Result, ParakeetFailure> transcribeLoaded(std::span<const float> first, ParakeetAudio::Reader* reader,
                                                     std::stop_token stop);

  bool allowExperimentalLongAudio_ = false;
  Config config_;
  Contract contract_;
  std::vector<QString> pieces_;
  std::set<QString> wordPunctuation_;
  QString configSha256_;
  std::shared_ptr<ParakeetModel> model_;
  int64_t requestWindowSamples_ = defaultWindowSamples;
  bool keepsAllWindows_ = true;
  ParakeetTensors::Tensor targets_;
  ParakeetTensors::Tensor hidden_;
  ParakeetTensors::Tensor cell_;
  ParakeetTensors::Tensor candidateHidden_;
  ParakeetTensors::Tensor candidateCell_;
  ParakeetTensors::Tensor decoderStep_;
  ParakeetTensors::Tensor encoderStep_;
  std::unique_ptr<Decoding> decoding_;
  Diagnostics diagnostics_;
};

// The model file's tensors as the contract checks see them: the predictor's and joint's inputs
// and outputs and the front end's mel bands, read from its header.
struct ParakeetModelFeatures {
  ParakeetTensors::FeatureDescriptions inputs;
  ParakeetTensors::FeatureDescriptions outputs;
};
ParakeetModelFeatures modelFeatures(const parakeetcapi::ParakeetModelDescription& model);

}  // namespace pellumar::parakeetruntime
