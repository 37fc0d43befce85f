#include "pellumar/parakeetruntime/longaudio/CtcMerge110M.h"

#include <algorithm>

namespace pellumar::parakeetruntime::longaudio110m {

CtcMerge::CtcMerge(int64_t blankId, bool keepValues, int64_t estimatedSampleCount) : blankId_(blankId), lastClass_(blankId) {
  if (!keepValues) return;
  values_.emplace();
  // The estimate is what the file claims, not what it holds: a one-second file may claim weeks.
  // The reservation covers a few minutes at most and the values grow past it as windows arrive.
  constexpr int64_t mostReservedValues = int64_t{1} << 22;
  const int64_t melFrames = std::clamp<int64_t>(estimatedSampleCount, 0, mostReservedValues * 1280) / 160;
  values_->reserve(static_cast<size_t>(
      std::min<int64_t>((melFrames + 7) / 8 * Parakeet110MEncoder::classes, mostReservedValues)));
}

void CtcMerge::append(const Parakeet110MEncoder::Window& window, int64_t from, int64_t to) {
  from = std::clamp<int64_t>(from, 0, window.frames);
  to = std::clamp<int64_t>(to, from, window.frames);
  frameCount_ += to - from;
  if (values_ && window.values) {
    const auto begin = window.values->begin();
    values_->insert(values_->end(), begin + from * Parakeet110MEncoder::classes, begin + to * Parakeet110MEncoder::classes);
  }
  for (int64_t i = from; i < to; ++i) {
    const int64_t c = window.ctcTokens[static_cast<size_t>(i)];
    if (c != lastClass_ && c != blankId_) tokens_.push_back(c);
    lastClass_ = c;
  }
}

}  // namespace pellumar::parakeetruntime::longaudio110m
