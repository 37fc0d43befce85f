#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <span>
#include <stop_token>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/base/ParakeetError.h"
#include "pellumar/parakeetruntime/decoding/TdtGreedyDecoding.h"
#include "pellumar/parakeetruntime/encoder/Parakeet110MEncoder.h"
#include "pellumar/parakeetruntime/longaudio/LongAudioPlan110M.h"

// The 110M runtime's window loop: the recording cut into overlapping windows by the call's plan,
// each window through the front end and the encoder, a hand-over frame chosen in every overlap,
// the CTC frames merged without gaps or repeats, and the TDT tokens decoded window by window on a
// serial queue of their own ("ParakeetTdtCtc110M.tdt") while the next window is encoded. In
// CTC-only mode with the pipeline on, the next window's front end and the previous window's
// finishing run on a second queue ("ParakeetTdtCtc110M.ctc-pipeline") while the encoder runs; the
// result is the same as the sequential loop's.
namespace pellumar::parakeetruntime::longaudio110m {

// How one window is to be prepared: its first frame (absolute), and the rung choice.
struct WindowOptions {
  int64_t firstFrame = 0;
  bool reuseLargestWindow = false;
  std::optional<int64_t> forcedWindowSamples;
  std::optional<size_t> protecting;  // the rung whose encoder runs meanwhile
  friend bool operator==(const WindowOptions&, const WindowOptions&) = default;
};

// What the loop runs each window through. In the CTC pipeline, prepare and finish run on the
// pipeline queue while runEncoder runs on the calling thread; decodeTdt runs only on the TDT
// queue, one job at a time, in window order.
class WindowModels {
 public:
  virtual ~WindowModels() = default;
  // At the start of every call, before any window: whether the TDT decoder's state runs on from
  // one window into the next during this call. The stop frame of a previous call is forgotten.
  virtual void beginCall(bool usesCarriedTdtState) = 0;
  virtual Expected<Parakeet110MEncoder::Prepared, ParakeetFailure> prepare(std::span<const float> samples,
                                                                          const WindowOptions& options) = 0;
  virtual Expected<Parakeet110MEncoder::Encoded, ParakeetFailure> runEncoder(const Parakeet110MEncoder::Prepared& prepared) = 0;
  virtual Parakeet110MEncoder::Window finish(const Parakeet110MEncoder::Encoded& encoded, bool retainCtcProbabilities) = 0;
  // The TDT tokens of the window's frames keepFrom..<keepTo, with their window-relative frames.
  virtual Expected<TdtGreedyDecoding::Tokens, ParakeetFailure> decodeTdt(const Parakeet110MEncoder::Window& window,
                                                                         int64_t keepFrom, int64_t keepTo) = 0;
};

struct LoopSettings {
  PlanSettings plan;
  bool tdtDecoding = false;  // false: CTC-only mode
  bool carryTdtStateAcrossWindows = false;
  bool ctcPipeline = false;
  bool ctcConsistentJoin = false;
  bool ctcFitLastWindow = false;
  int64_t blankId = 1024;
  double frameSeconds = 0.08;
};

// Hands out the samples of the window starting at `start` (a multiple of the stride `advance`)
// with up to `length` samples, or none when the windows have reached the end. The slice stays
// valid until the next call.
using WindowReader =
    std::function<Expected<std::optional<std::span<const float>>, ParakeetFailure>(int64_t start, int64_t advance, int64_t length)>;

// A reader over samples in memory.
WindowReader samplesReader(std::span<const float> samples);

struct LoopResult {
  Plan plan;
  std::vector<int> tdtTokens;
  std::vector<double> tdtTokenTimes;  // seconds from the start of the audio, one per token
  std::vector<int64_t> ctcTokens;     // the collapsed greedy CTC reading
  int64_t ctcFrameCount = 0;
  std::optional<std::vector<float>> ctcValues;  // 1,025 per merged frame, when asked for
};

// The loop over one recording. `policySampleCount` is what the long-audio decisions look at,
// `estimatedSampleCount` only sizes the kept log-probabilities. Fewer than 320 policy samples
// give the empty result without any model work. The first error (reading, a rung, the encoder,
// a TDT job) ends the call; a stop request ends it with CancellationError before the next window
// or after the current encoder. Either way no TDT job outlives the call and nothing partial is
// returned.
Expected<LoopResult, ParakeetFailure> transcribeWindows(WindowModels& models, const LoopSettings& settings,
                                                        int64_t policySampleCount, int64_t estimatedSampleCount,
                                                        bool includeCtcLogProbs, const WindowReader& readWindow,
                                                        std::stop_token cancellation);

}  // namespace pellumar::parakeetruntime::longaudio110m
