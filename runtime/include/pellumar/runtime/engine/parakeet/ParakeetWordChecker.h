#pragma once

#include <QString>
#include <memory>
#include <mutex>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/wordcheck/WordCheckFrames.h"
#include "pellumar/core/wordcheck/WordCheckWindow.h"
#include "pellumar/core/wordcheck/WordPieces.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/parakeet/ParakeetError.h"
#include "pellumar/platform/parakeet/ParakeetLibrary.h"
#include "pellumar/runtime/wordcheck/WordChecker.h"

namespace pellumar {

// The word check's acoustic evidence from a small Parakeet CTC model: per window of a recording, the
// frame-by-frame log-probabilities of the model's 1,024 word pieces and the blank. The model file's
// GGUF header is checked before the library sees the file, so a file of another kind is refused with
// a clear message instead of whatever the library makes of it. Every call into the library runs
// under the checker's lock.
class ParakeetWordChecker final : public WordChecker {
 public:
  static constexpr int sampleRate = AudioSampleLoader::sampleRate;
  // Hop length 160 samples × subsampling factor 8 ÷ 16,000 samples a second.
  static constexpr double frameSeconds = 0.08;
  // A window shorter than 0.1 s gives the model too little to hear: it is skipped.
  static constexpr qint64 shortestWindowSamples = 1600;
  static constexpr qint64 pieceCount = 1024;

  // Reads and checks the header at `modelPath`, then loads the model through `library`, which must
  // outlive the checker. The error is the user-facing sentence: the file system's own for a file that
  // cannot be opened, else a ParakeetError's.
  static Expected<std::unique_ptr<ParakeetWordChecker>, QString> load(const QString& modelPath,
                                                                      const ParakeetLibrary& library);

  ~ParakeetWordChecker() override;
  ParakeetWordChecker(const ParakeetWordChecker&) = delete;
  ParakeetWordChecker& operator=(const ParakeetWordChecker&) = delete;

  // One entry per window of at least 0.1 s once clamped to the recording, in window order. A window
  // whose bound is not a finite number, or lies beyond what a sample index can hold, gives no entry
  // either. The first failure ends the call, and nothing gathered before it is answered.
  Expected<std::vector<WordCheckFrames>, ParakeetError> framesFor(std::span<const float> samples,
                                                                  const std::vector<WordCheck::Window>& windows);
  // The frames of one stretch of 16 kHz mono samples that begins `startSeconds` into the recording.
  Expected<WordCheckFrames, ParakeetError> framesFor(std::span<const float> samples, double startSeconds);

  // WordChecker: framesFor with the error as its sentence.
  Expected<std::vector<WordCheckFrames>, QString> frames(const std::vector<float>& samples,
                                                         const std::vector<WordCheck::Window>& windows) override;
  const WordPieces& pieces() const override { return pieces_; }

  // A recording as 16 kHz mono samples, through `reader` (the system's when null).
  static Expected<std::vector<float>, AudioSampleLoaderError> samples(
      const QString& path, std::shared_ptr<const platform::MediaReader> reader);

 private:
  ParakeetWordChecker(const ParakeetLibrary& library, parakeet_capi_context* context, WordPieces pieces);

  const ParakeetLibrary& library_;
  // Owned; freed with the checker.
  parakeet_capi_context* context_;
  const WordPieces pieces_;
  std::mutex lock_;
};

}  // namespace pellumar
