/*
 * Picks the stretch of audio before a phrase that serves as its context, and later takes that
 * context's words back out of the transcription, moving the remaining times to the phrase's own
 * zero. A separate helper turns finalized words into plain preview text.
 */
#include "pellumar/core/live/LivePhraseContext.h"
#include "pellumar/core/live/LivePreviewSamples.h"
#include "pellumar/core/live/StreamingPreviewText.h"

#include <QStringList>
#include <algorithm>
#include <cmath>

namespace pellumar {

namespace LivePhraseContext {

// The window shortens near the start of the recording: with before at 8000 and a context of 16000
// samples it is 0 to 8000. A negative before gives 0 to 0.
SampleRange range(long long before, double sampleRate) {
  const long long end = std::max(before, 0LL);
  const long long start = std::max(end - std::max(0LL, live::samplesFor(sampleRate, seconds)), 0LL);
  return {start, end};
}

TranscriptionResult removingContext(const TranscriptionResult& result, double contextSeconds) {
  // Written as a negation so that NaN, like zero or less, returns the result untouched.
  if (!(contextSeconds > 0) || !std::isfinite(contextSeconds)) return result;
  std::vector<TranscriptWord> kept;
  QStringList texts;
  for (const TranscriptWord& word : result.words) {
    // A word that lies mostly in the context belongs to it.
    if ((word.startSeconds + word.endSeconds) / 2 < contextSeconds) continue;
    texts.push_back(word.text);
    // With a context of 2 s, a word from 1.8 to 2.4 s has its midpoint at 2.1, stays, and becomes
    // 0 to about 0.4 s.
    kept.emplace_back(word.text, std::max(word.startSeconds - contextSeconds, 0.0),
                      std::max(word.endSeconds - contextSeconds, 0.0), word.confidence);
  }
  const QString text = texts.join(u' ');
  return TranscriptionResult(text, text, 0, result.isPartial, result.modelID, result.processingDurationSeconds, {}, 0,
                             std::move(kept), {}, false, false, SubtitleTimingSource::word);
}

}  // namespace LivePhraseContext

namespace StreamingPreviewText {

QString finalizedWords(const std::vector<TranscriptWord>& words) {
  static const QString tags[] = {QStringLiteral("<en-US>"), QStringLiteral("<en>"), QStringLiteral("<EOU>"),
                                 QStringLiteral("<EOB>")};
  QStringList texts;
  for (const TranscriptWord& word : words) {
    QString text = word.text;
    // Tags go before trimming, so a word that was only a tag ends up empty and adds no extra
    // space.
    for (const QString& tag : tags) text.remove(tag, Qt::CaseSensitive);
    text = text.trimmed();
    if (!text.isEmpty()) texts.push_back(text);
  }
  return texts.join(u' ');
}

}  // namespace StreamingPreviewText

}  // namespace pellumar
