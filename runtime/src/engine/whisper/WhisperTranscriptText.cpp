/*
 * Turns the library's times into seconds of the recording, and cleans a transcript paragraph by
 * paragraph while counting the words cut as runaway repetition.
 */
#include "pellumar/runtime/engine/whisper/WhisperTranscriptText.h"

#include <QStringList>
#include <algorithm>

#include "pellumar/core/text/TranscriptCleaner.h"
#include "pellumar/core/text/TranscriptRepetition.h"

namespace pellumar::WhisperTranscriptText {

double secondsFromLibraryTime(long long hundredths, double leadInSeconds) {
  // With a lead-in of 1 s, 250 gives 1.5 s; 40 would give -0.6 s and becomes 0.
  return std::max(0.0, static_cast<double>(hundredths) / 100.0 - leadInSeconds);
}

CleanedText cleanParagraphs(const QString& text, const QString& languageCode, const TranscriptCleaner& cleaner) {
  CleanedText result;
  QStringList kept;
  for (const QString& paragraph : text.split(QStringLiteral("\n\n"))) {
    const RunawayCollapse collapse = TranscriptRepetition::collapsingRunawayReporting(paragraph);
    result.wordsCut += collapse.wordsCut;
    const QString cleaned = cleaner.clean(collapse.text, languageCode);
    // A paragraph cleaned to nothing is dropped, so the join leaves no doubled break.
    if (!cleaned.isEmpty()) kept.append(cleaned);
  }
  result.text = kept.join(QStringLiteral("\n\n"));
  return result;
}

}  // namespace pellumar::WhisperTranscriptText
