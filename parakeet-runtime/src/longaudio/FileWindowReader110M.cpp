/*
 * Gives successive overlapping windows of a file as spans over one buffer that slides forward, so
 * the overlap is not read twice. Samples read before the windows began are used up first, then the
 * reader supplies the rest. Calls must come in order from start 0, and a span holds only until the
 * next call, which edits the buffer.
 */
#include "pellumar/parakeetruntime/longaudio/FileWindowReader110M.h"

#include <algorithm>

namespace pellumar::parakeetruntime::longaudio110m {

Expected<std::optional<std::span<const float>>, ParakeetFailure> FileWindowReader::operator()(int64_t start, int64_t advance,
                                                                                                int64_t length) {
  using Slice = std::optional<std::span<const float>>;
  const auto wanted = static_cast<size_t>(length);
  if (start <= 0) {
    window_.reserve(wanted);
  } else {
    // A window shorter than the length was the end of the file.
    if (window_.size() != wanted) return Slice();
    window_.erase(window_.begin(), window_.begin() + std::min<int64_t>(advance, length));
  }
  const size_t before = window_.size();
  const size_t moved = std::min(pending_.size() - offset_, wanted - window_.size());
  window_.insert(window_.end(), pending_.begin() + static_cast<std::ptrdiff_t>(offset_),
                 pending_.begin() + static_cast<std::ptrdiff_t>(offset_ + moved));
  offset_ += moved;
  if (offset_ == pending_.size()) {
    std::vector<float>().swap(pending_);  // released, not only emptied
    offset_ = 0;
  }
  if (window_.size() < wanted) {
    auto more = reader_.read(static_cast<int64_t>(wanted - window_.size()));
    if (!more) return unexpected(more.error());
    window_.insert(window_.end(), more->begin(), more->end());
  }
  // Only the overlap is left: the window before ended exactly at the file's end and already gave
  // these samples.
  if (start > 0 && window_.size() == before) return Slice();
  return Slice(std::span<const float>(window_));
}

}  // namespace pellumar::parakeetruntime::longaudio110m
