#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/results/ParakeetResult.h"

namespace pellumar::parakeetruntime {

class ParakeetWindowRungs;
class Parakeet110MEncoder;
class TdtDecoder;
namespace longaudio110m {
class RuntimeWindowModels;
struct PlanSettings;
}

// The runtime of the 110M model with a TDT head and a CTC head. Its folder holds config.json,
// vocab.json (1,024 pieces), the Parakeet model file config.json names ("model"), the CTC head
// ("ctc_head": one linear layer over the encoder frames, 32-bit floats, "ctc_w" [1025, width] then
// "ctc_b" [1025]) and optionally the CPU TDT decoder's weights ("tdt_decoder"). No such folder is
// published: it is a user's own conversion.
class ParakeetTdtCtc110M {
 public:
  struct Window {
    QString function;
    double seconds = 0;
    int64_t samples = 0;
  };
  struct LongAudio {
    QString windowFunction;
    double overlapSeconds = 0;
    std::optional<bool> adaptiveLongAudio;
  };
  struct DecoderFile {
    QString file;
    std::optional<QString> sha256;
    std::vector<std::pair<QString, std::vector<int64_t>>> tensors;
  };
  struct Config {
    int64_t blankId = 0;
    int64_t sampleRate = 0;
    std::vector<int64_t> tdtDurations;
    int64_t tdtMaxSymbolsPerFrame = 0;
    int64_t encoderFrameSamples = 0;
    double encoderFrameSeconds = 0;
    std::vector<Window> windows;  // file order
    LongAudio longAudio;
    std::optional<bool> stagedPreprocessor;
    std::optional<DecoderFile> tdtDecoder;
    QString model;
    QString ctcHead;
  };
  struct Options {
    QString directory;
    bool ctcOnly = false;
    std::optional<QString> cacheDirectory;
    bool carryTdtStateAcrossWindows = false;
    std::optional<bool> adaptiveLongAudio;
    std::optional<double> preferredShortWindowSeconds = 4.0;
    int maximumLoadedWindows = 4;
    std::optional<double> ctcLongWindowSeconds;
    std::optional<double> ctcLongOverlapSeconds;
    bool ctcFitLastWindow = true;
    bool ctcPipeline = true;
    bool ctcConsistentJoin = true;
  };

  static constexpr int64_t pieceCount = 1024;
  static constexpr int64_t hidden = 640;

  // Reads and checks the folder, then loads what transcription runs on: the window rungs the
  // loading policy names, the CTC head and, unless CTC-only, the TDT decoder and the encoder
  // projection (derived once into the cache folder from the model file).
  static Expected<std::unique_ptr<ParakeetTdtCtc110M>, ParakeetFailure> create(const Options& options);
  ~ParakeetTdtCtc110M();
  ParakeetTdtCtc110M(const ParakeetTdtCtc110M&) = delete;
  ParakeetTdtCtc110M& operator=(const ParakeetTdtCtc110M&) = delete;

  // Transcribes 16 kHz mono samples: windows of the long-audio length (or the CTC long window in
  // CTC-only mode) with overlaps, joined where both windows read blank. A sample that is not
  // finite fails with invalidAudio("PCM samples must be finite") before any model work; fewer
  // than 320 samples give the empty result. The CTC log-probabilities are kept only when asked
  // for. A stop request fails the call with CancellationError and no partial result, at the
  // latest after the window in progress. One call at a time.
  Expected<ParakeetResult, ParakeetFailure> transcribe(std::span<const float> samples, bool includeCtcLogProbs,
                                                       std::stop_token cancellation);
  // The same for any audio file the runtime's reader decodes; it holds one window and the first
  // minute of samples in memory, never the whole recording. Reader errors are passed on.
  Expected<ParakeetResult, ParakeetFailure> transcribeFile(const QString& path, bool includeCtcLogProbs,
                                                           std::stop_token cancellation);
  static Expected<Config, ParakeetFailure> decodeConfig(const QByteArray& bytes);

  const Config& config() const { return config_; }
  const std::vector<Window>& windowsBySamples() const { return windows_; }
  const std::vector<QString>& pieces() const { return pieces_; }
  bool carryTdtStateAcrossWindows() const { return carryTdtStateAcrossWindows_; }
  bool adaptiveLongAudio() const { return adaptiveLongAudio_; }
  int maximumLoadedWindows() const { return maximumLoadedWindows_; }
  std::optional<int64_t> ctcLongWindowSamples() const { return ctcLongWindowSamples_; }
  // CTC-only: no TDT decoder of any kind.
  bool ctcOnly() const { return ctcOnly_; }
  bool usesCpuDecoder() const { return config_.tdtDecoder.has_value() && !ctcOnly_; }
  bool ctcPipeline() const { return ctcPipeline_; }
  bool ctcConsistentJoin() const { return ctcConsistentJoin_; }
  bool ctcFitLastWindow() const { return ctcFitLastWindow_; }
  std::optional<double> ctcLongOverlapSeconds() const { return ctcLongOverlapSeconds_; }
  // The rungs transcription runs on; null only inside construction.
  ParakeetWindowRungs* rungs() const { return rungs_.get(); }
  // What the window plan of a call is made from.
  longaudio110m::PlanSettings planSettings() const;

 private:
  ParakeetTdtCtc110M() = default;

  Config config_;
  std::vector<Window> windows_;  // ascending by samples
  QString cacheDirectory_;
  int maximumLoadedWindows_ = 1;
  bool carryTdtStateAcrossWindows_ = false;
  bool usesCarriedTdtState_ = false;
  bool adaptiveLongAudio_ = false;
  bool ctcOnly_ = false;
  std::optional<int64_t> ctcLongWindowSamples_;
  std::optional<double> ctcLongOverlapSeconds_;
  bool ctcFitLastWindow_ = true;
  bool ctcPipeline_ = true;
  bool ctcConsistentJoin_ = true;
  std::vector<QString> pieces_;
  std::unique_ptr<ParakeetWindowRungs> rungs_;
  std::unique_ptr<Parakeet110MEncoder> encoder_;
  std::unique_ptr<TdtDecoder> decoder_;  // absent in CTC-only mode
  friend class longaudio110m::RuntimeWindowModels;
};

}  // namespace pellumar::parakeetruntime
