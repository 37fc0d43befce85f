/*
 * Merges an engine result with its refinement and corrections, and later swaps in other final
 * texts. Both paths drop the segments and fall back to word timing whenever they set a text, since
 * the old segments describe the old wording.
 */
#include "flow/dictation/shared/ProcessedTranscription.h"

namespace pellumar::app {

ProcessedTranscription ProcessedTranscription::combining(const TranscriptionResult& result,
                                                         const InstantRefineResult& refinement,
                                                         const std::optional<CorrectionApplication>& corrections) {
  QString candidate = refinement.text;
  long long fixes = refinement.correctionCount;
  // The corrected text replaces the refined one whole, while the counts add up: 2 refinements and
  // 1 correction on a result that already counts 4 give 7.
  if (corrections) {
    candidate = corrections->text;
    fixes += corrections->correctionCount();
  }
  // Both conditions matter: a counted fix that leaves the text equal still has to reach the
  // correction count.
  if (candidate == result.finalTranscript && fixes < 1) return ProcessedTranscription{result, {}, 1};
  TranscriptionResult changed = result;
  changed.finalTranscript = candidate;
  changed.correctionCount += static_cast<int>(fixes);
  changed.segments.clear();
  changed.wordTimingSource = SubtitleTimingSource::word;
  return ProcessedTranscription{changed, corrections ? corrections->usages : std::vector<CorrectionUsage>{}, 1};
}

ProcessedTranscription ProcessedTranscription::replacingFinalTranscript(const QString& text,
                                                                        std::optional<int> additionalFixes) const {
  ProcessedTranscription copy = *this;
  copy.result.finalTranscript = text;
  copy.result.correctionCount += additionalFixes.value_or(0);
  copy.result.segments.clear();
  copy.result.wordTimingSource = SubtitleTimingSource::word;
  // No count differs from a count of 0: both add nothing, but only the missing one sets the
  // version to 0, and no later pass raises it again.
  if (!additionalFixes) copy.metricsVersion = 0;
  return copy;
}

}  // namespace pellumar::app
