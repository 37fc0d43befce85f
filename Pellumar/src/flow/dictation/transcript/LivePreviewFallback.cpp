/*
 * Packs the saved preview text and its counts into the type a finished dictation uses, without
 * decoding anything.
 */
#include "flow/dictation/transcript/LivePreviewFallback.h"

namespace pellumar::app {

std::optional<ProcessedTranscription> LivePreviewFallback::processed(const QString& fallbackModelID) const {
  // Only the final text is tested: raw text alone still gives nothing.
  if (finalTranscript.isEmpty()) return std::nullopt;
  TranscriptionResult result(rawTranscript, finalTranscript, correctionCount, true,
                             modelID.isEmpty() ? fallbackModelID : modelID, processingDurationSeconds, {}, 0, {}, {},
                             false, false, SubtitleTimingSource::word);
  return ProcessedTranscription{std::move(result), correctionUsages, 0};
}

}  // namespace pellumar::app
