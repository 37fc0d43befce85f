/*
 * Finds the sample positions where a pause follows enough speech, in audio that arrives in pieces
 * of any length. Samples are gathered into fixed blocks, the speech detector judges each block,
 * and a boundary is committed at the end of a block. A partial block waits for the next call, so
 * pieces must come in stream order.
 */
#include "pellumar/core/audio/PauseBoundaryTracker.h"

#include <algorithm>
#include <cmath>

namespace pellumar {

std::vector<long long> PauseBoundaryTracker::append(std::span<const float> samples) {
  std::vector<long long> found;
  std::size_t offset = 0;
  while (offset < samples.size()) {
    const std::size_t take = std::min<std::size_t>(blockSize - pendingCount_, samples.size() - offset);
    std::copy_n(samples.begin() + static_cast<std::ptrdiff_t>(offset), take, pending_.begin() + pendingCount_);
    pendingCount_ += static_cast<int>(take);
    offset += take;
    if (pendingCount_ == blockSize) {
      pendingCount_ = 0;
      if (analyseBlock()) found.push_back(boundaries_.back());
    }
  }
  return found;
}

bool PauseBoundaryTracker::analyseBlock() {
  const auto [average, peak] = SpeechActivityDetector::levels(pending_.data(), blockSize);
  const long long end = total_ + blockSize;
  total_ = end;
  if (detector_.isSpeech(average, peak, blockSize / sampleRate_)) lastSpeechSample_ = end;
  const auto reclassified = std::llround(sampleRate_ * detector_.takeReclassifiedSeconds());
  if (reclassified >= 1) {
    // Seconds taken back as steady noise end where this block starts, so the last speech moves
    // before them, but never behind the committed boundary.
    lastSpeechSample_ = std::max(committed_, std::min(end - blockSize - reclassified, lastSpeechSample_));
  }
  // This is a distance, so quiet gaps before the last speech count too. At 16000 Hz a boundary
  // needs about 7200 samples here and 11200 of silence.
  const long long speech = lastSpeechSample_ - committed_;
  const bool enoughSpeech = speech > 0 && speech >= static_cast<long long>(0.45 * sampleRate_);
  const bool enoughSilence = end - lastSpeechSample_ >= static_cast<long long>(0.7 * sampleRate_);
  if (!enoughSpeech || !enoughSilence) return false;
  committed_ = end;
  boundaries_.push_back(end);
  return true;
}

}  // namespace pellumar
