/*
 * Feeds audio from a source through a decoder window by window and merges the tokens into one
 * track. Where a window's tokens end depends on the window after it, so each result is held as
 * pending until the next one is decoded and join has settled the switch. The array source slices
 * samples already in memory; the reader source keeps a buffer that it refills as it advances.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowLoop.h"

#include <algorithm>
#include <optional>

#include "pellumar/parakeetruntime/longaudio/v3/V3WindowPlan.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {

std::span<const float> ArrayWindowSource::window() const {
  const auto count = static_cast<int64_t>(samples_.size());
  if (start_ >= count) return {};
  // Offers one sample more than a window, which is how planWindow and the loop can tell that audio
  // follows. Exactly windowSamples remaining makes this the last window.
  return samples_.subspan(static_cast<size_t>(start_), static_cast<size_t>(std::min(count - start_, windowSamples_ + 1)));
}

Status<ParakeetFailure> ArrayWindowSource::advance(int64_t samples) {
  start_ += samples;
  return Done{};
}

Status<ParakeetFailure> ReaderWindowSource::advance(int64_t samples) {
  peak_ = std::max(peak_, buffer_.size());
  // The step may be longer than what is buffered, and erasing past the end would be undefined.
  const auto dropped = static_cast<size_t>(std::min<int64_t>(samples, static_cast<int64_t>(buffer_.size())));
  buffer_.erase(buffer_.begin(), buffer_.begin() + static_cast<std::ptrdiff_t>(dropped));
  auto more = reader_.read(samples);
  if (!more) return unexpected(more.error());
  buffer_.insert(buffer_.end(), more.value().begin(), more.value().end());
  peak_ = std::max(peak_, buffer_.size());
  return Done{};
}

Expected<TokenTrack, ParakeetFailure> runWindowLoop(WindowSource& source, int64_t windowSamples, const DecodeWindow& decode,
                                                    const CheckCancellation& checkCancellation) {
  TokenTrack track;
  std::optional<PendingWindow> pending;
  int64_t start = 0;
  while (true) {
    if (auto cancelled = checkCancellation(); !cancelled) return unexpected(cancelled.error());
    const std::span<const float> window = source.window();
    const WindowPlan plan = planWindow(window, windowSamples);
    // For a window that is not the last, plan.end leaves the extra sample out of the decode.
    const auto decodedCount = std::min(static_cast<int64_t>(window.size()), plan.end);
    auto decoded = decode(window.first(static_cast<size_t>(decodedCount)));
    if (!decoded) return unexpected(decoded.error());
    ParakeetTdtV3Result& result = decoded.value();

    size_t nextBegin = 0;
    if (pending) {
      const SeamJoin seam = join(pending->result, pending->start, pending->first, result, start, pending->seam);
      nextBegin = seam.nextBegin;
      track.append(pending->result, pending->first, seam.previousEnd, static_cast<int>(pending->start / frameSamples));
    }
    const auto frameOffset = static_cast<int>(start / frameSamples);
    if (windowSamples >= static_cast<int64_t>(window.size())) {
      track.append(result, nextBegin, result.tokenIDs.size(), frameOffset);
      return track;
    }
    if (auto moved = source.advance(plan.advance); !moved) return unexpected(moved.error());
    // With nothing left after the step no further window can be joined, so this result is taken to
    // its end.
    if (source.exhausted()) {
      track.append(result, nextBegin, result.tokenIDs.size(), frameOffset);
      return track;
    }
    // The seam becomes a position in the whole audio, and nextBegin records which leading tokens
    // the previous window already supplied. The result is moved from here.
    pending = PendingWindow{std::move(result), start, nextBegin, start + plan.seam};
    start += plan.advance;
  }
}

}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
