#pragma once

#include <QString>

namespace pellumar {

// Whether a finished dictation is completed from its committed segments or transcribed again
// from the whole recording.
enum class DictationCompletionStrategy { wholeRecording, segments };

namespace DictationCompletionStrategies {

inline DictationCompletionStrategy resolve(bool usesLivePreview, bool hasInsertedPreviewText) {
  return usesLivePreview && hasInsertedPreviewText ? DictationCompletionStrategy::segments
                                                   : DictationCompletionStrategy::wholeRecording;
}

inline QString toString(DictationCompletionStrategy strategy) {
  return strategy == DictationCompletionStrategy::segments ? QStringLiteral("segments") : QStringLiteral("wholeRecording");
}

}  // namespace DictationCompletionStrategies

}  // namespace pellumar
