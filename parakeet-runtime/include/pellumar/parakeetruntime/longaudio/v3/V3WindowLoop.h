#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <vector>

#include "pellumar/core/base/Expected.h"
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3TokenTrack.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowDecoder.h"

// The loop over the windows of a recording longer than one window: plan, decode, join at the seam
// with the window before, append to the track.
namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

// Where the loop's windows come from. window() is the current window's samples (at most R + 1,
// the extra one telling that audio follows); advance(n) moves the window start on by n samples.
class WindowSource {
 public:
  virtual ~WindowSource() = default;
  virtual std::span<const float> window() const = 0;
  virtual Status<ParakeetFailure> advance(int64_t samples) = 0;
  // Whether the window start has passed the end of the audio.
  virtual bool exhausted() const = 0;
};

// Samples in memory.
class ArrayWindowSource final : public WindowSource {
 public:
  ArrayWindowSource(std::span<const float> samples, int64_t windowSamples) : samples_(samples), windowSamples_(windowSamples) {}
  std::span<const float> window() const override;
  Status<ParakeetFailure> advance(int64_t samples) override;
  bool exhausted() const override { return start_ >= static_cast<int64_t>(samples_.size()); }

 private:
  std::span<const float> samples_;
  int64_t windowSamples_;
  int64_t start_ = 0;
};

// A file read on as the window moves: the buffer holds the current window (R + 1 samples) and
// drops what the window has left behind, so the recording is never in memory whole.
class ReaderWindowSource final : public WindowSource {
 public:
  // `first` is the first piece read (R + 1 samples unless the file is shorter).
  ReaderWindowSource(ParakeetAudio::Reader& reader, std::vector<float> first) : reader_(reader), buffer_(std::move(first)) {}
  std::span<const float> window() const override { return buffer_; }
  Status<ParakeetFailure> advance(int64_t samples) override;
  bool exhausted() const override { return buffer_.empty(); }
  // The largest number of samples the buffer held.
  size_t peakSamples() const { return peak_; }

 private:
  ParakeetAudio::Reader& reader_;
  std::vector<float> buffer_;
  size_t peak_ = 0;
};

// Decodes one planned window; the loop's own decode is the long-window decode, the gap refill's
// the plain one.
using DecodeWindow = std::function<Expected<ParakeetTdtV3Result, ParakeetFailure>(std::span<const float> samples)>;

// The windows of R samples from `source`, joined into one track whose frames count from the first
// sample. `checkCancellation` is asked at the start of every window; any error ends the loop and
// the partial track is dropped.
Expected<TokenTrack, ParakeetFailure> runWindowLoop(WindowSource& source, int64_t windowSamples, const DecodeWindow& decode,
                                                    const CheckCancellation& checkCancellation);

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
