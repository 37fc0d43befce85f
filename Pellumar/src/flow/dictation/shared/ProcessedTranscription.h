#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/core/engine/TranscriptionResult.h"
#include "pellumar/core/learning/CorrectionApplication.h"
#include "pellumar/core/text/refine/InstantRefineResult.h"

namespace pellumar::app {

// An engine result after refinement and the user's corrections: what the completion flow receives.
// Every pass that changes the text after this point goes through a copy with the new final text.
struct ProcessedTranscription {
  TranscriptionResult result;
  // The correction rules that fired on the dictation, and how often: the history records them.
  std::vector<CorrectionUsage> correctionUsages;
  // 1 when the correction count was measured by the current counting; 0 when a pass could not
  // count its changes.
  int metricsVersion = 1;

  // The engine's result with the refined (and corrected) text. A result that neither changed nor
  // counted a fix is kept whole, segments included, since its timings still fit its text.
  static ProcessedTranscription combining(const TranscriptionResult& result, const InstantRefineResult& refinement,
                                          const std::optional<CorrectionApplication>& corrections);

  // A copy with another final text. `additionalFixes` is what the pass counted; a pass that could
  // not count gives none, and the dictation's counts are then no longer comparable.
  ProcessedTranscription replacingFinalTranscript(const QString& text, std::optional<int> additionalFixes) const;
};

}  // namespace pellumar::app
