#pragma once

#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/shared/ProcessedTranscription.h"
#include "pellumar/core/engine/SpeechEngine.h"

namespace pellumar::app {

// The text the live preview had shown when the dictation stopped, kept so that a dictation whose
// final decode fails can still complete with it.
struct LivePreviewFallback {
  QString rawTranscript;
  QString finalTranscript;
  int correctionCount = 0;
  double processingDurationSeconds = 0;
  std::vector<CorrectionUsage> correctionUsages;
  // The engine that produced the preview's text, so that the history names the model that really
  // wrote it; empty when the preview cannot tell.
  QString modelID;
  // That engine itself, which decodes the rest after the committed phrases as it decoded them.
  std::shared_ptr<SpeechEngine> engine;

  // At most this many samples (0.1 s) left after the committed phrases are not decoded.
  static constexpr long long minimumRemainderSamples = 1600;

  // The preview's text as a partial transcription, or nothing when it had no final text.
  // `fallbackModelID` names the model only when the preview did not record its engine.
  std::optional<ProcessedTranscription> processed(const QString& fallbackModelID) const;
};

}  // namespace pellumar::app
