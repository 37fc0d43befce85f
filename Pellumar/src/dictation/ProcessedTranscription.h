#pragma once

#include <QString>
#include <vector>

#include "pellumar/core/engine/TranscriptionResult.h"

namespace pellumar::app {

// One learned correction rule that fired on a dictation, and how often: the history records it.
struct CorrectionUsage {
  QString ruleID;
  int count = 0;

  friend bool operator==(const CorrectionUsage&, const CorrectionUsage&) = default;
};

// An engine result after refinement and the user's corrections: what the completion flow receives.
// Every pass that changes the text after this point goes through a copy with the new final text.
struct ProcessedTranscription {
  TranscriptionResult result;
  std::vector<CorrectionUsage> correctionUsages;
  // 1 when the correction count was measured by the current counting; 0 when a pass could not
  // count its changes.
  int metricsVersion = 1;
};

}  // namespace pellumar::app
