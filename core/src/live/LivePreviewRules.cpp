/*
 * Holds the rules that decide what a live preview transcribes, when a pause ends a phrase and
 * which words are steady enough to show. Sample positions are clamped first, so that a committed
 * index beyond the audio gives an empty stretch and not a negative one. On the text side, words
 * are compared by a normalized key while the text returned keeps its own spelling. Only the tail
 * agreement carries state from one call to the next.
 */
#include "pellumar/core/live/LivePhraseContext.h"
#include "pellumar/core/live/LivePreviewSamples.h"
#include "pellumar/core/live/LivePreviewWindow.h"
#include "pellumar/core/live/LiveTailAgreement.h"
#include "pellumar/core/live/LiveTranscriptPreview.h"
#include "pellumar/core/audio/StablePauseDetector.h"
#include "pellumar/core/live/StableTranscriptComposer.h"

#include "text/TextTrimming.h"

#include <algorithm>

namespace pellumar {

namespace {

QString normalizedWord(const QString& word) {
  QString trimmed = text::trimPunctuationAndSymbols(word, text::TrimWhitespace::no);
  // A token made only of punctuation keeps its characters, so that «?» and «!» still compare as
  // different.
  if (trimmed.isEmpty()) trimmed = word;
  return trimmed.toLower();
}

}  // namespace

namespace LivePreviewWindow {

std::optional<SampleRange> range(long long committedSampleIndex, long long totalSamples, long long minimumSamples,
                                 double sampleRate) {
  long long start = std::max(0LL, std::min(committedSampleIndex, totalSamples));
  // The minimum is tested on everything uncommitted, before the cap below shortens it.
  if (totalSamples - start < minimumSamples) return std::nullopt;
  // Keeps the newest audio: with 0 committed, 50 samples in total and a maximum of 30, the range
  // is 20 to 50.
  start = std::max(start, totalSamples - live::samplesFor(sampleRate, maximumSeconds));
  return SampleRange{start, totalSamples};
}

std::vector<float> withTrailingSilence(std::span<const float> samples, double sampleRate) {
  const long long silence = std::max(0LL, live::samplesFor(sampleRate, trailingSilenceSeconds));
  std::vector<float> padded;
  padded.reserve(samples.size() + static_cast<std::size_t>(silence));
  padded.assign(samples.begin(), samples.end());
  padded.resize(samples.size() + static_cast<std::size_t>(silence), 0.0f);
  return padded;
}

}  // namespace LivePreviewWindow

namespace LivePhraseContext {

SampleRange range(long long before, double sampleRate) {
  const long long end = std::max(before, 0LL);
  const long long start = std::max(end - std::max(0LL, live::samplesFor(sampleRate, seconds)), 0LL);
  return {start, end};
}

}  // namespace LivePhraseContext

namespace StablePauseDetector {

// A phrase of exactly longPhraseDuration already counts as long.
double requiredSilence(long long phraseSamples, double sampleRate) {
  return static_cast<double>(phraseSamples) / sampleRate >= longPhraseDuration ? longPhrasePauseDuration : pauseDuration;
}

bool isStable(long long segmentStart, long long totalSamples, long long lastSpeechSample, double sampleRate,
              double minimumSpeechDuration, double requiredSilenceDuration) {
  const long long start = std::max(0LL, std::min(segmentStart, totalSamples));
  // Speech is measured from the segment start to the last speech sample, so gaps in between count
  // towards it.
  const long long speech = lastSpeechSample - start;
  // The test for zero matters when the minimum duration is zero: a segment without speech would
  // otherwise pass as stable.
  if (speech <= 0 || speech < live::samplesFor(sampleRate, minimumSpeechDuration)) return false;
  return totalSamples - lastSpeechSample >= live::samplesFor(sampleRate, requiredSilenceDuration);
}

}  // namespace StablePauseDetector

// Returns the leading words that this tail shares with the one from the previous call. After «we
// meet Tuesday», the tail «We meet, Wednesday» gives «We meet,».
QString LiveTailAgreement::agreed(const QString& tail) {
  const QStringList words = tail.split(u' ', Qt::SkipEmptyParts);
  QStringList normalized;
  normalized.reserve(words.size());
  for (const QString& word : words) normalized.push_back(normalizedWord(word));
  qsizetype agreedCount = 0;
  const qsizetype limit = std::min(normalized.size(), previous.size());
  while (agreedCount < limit && normalized[agreedCount] == previous[agreedCount]) ++agreedCount;
  // Replaced even when nothing agreed, so the next call compares with this tail alone.
  previous = normalized;
  return words.mid(0, agreedCount).join(u' ');
}

namespace StableTranscriptComposer {

QString appending(const QString& phrase, const QString& committed) {
  const QString trimmedPhrase = phrase.trimmed();
  if (trimmedPhrase.isEmpty()) return committed;
  const QString trimmedCommitted = committed.trimmed();
  if (trimmedCommitted.isEmpty()) return trimmedPhrase;
  return trimmedCommitted + u' ' + trimmedPhrase;
}

}  // namespace StableTranscriptComposer

namespace LiveTranscriptPreview {

// Text within the limit comes back untouched, spacing included; longer text is rejoined with
// single spaces from its last words.
QString visibleWords(const QString& text, int limit) {
  const QStringList words = text.split(u' ', Qt::SkipEmptyParts);
  if (words.size() <= limit) return text;
  return words.mid(words.size() - limit).join(u' ');
}

QString identityKey(const QString& text) { return normalizedWord(text); }

}  // namespace LiveTranscriptPreview

}  // namespace pellumar
