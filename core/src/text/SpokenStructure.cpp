/*
 * Joins timed transcript segments into paragraphs, breaking where a sentence has ended and the
 * pause after it is long for this speaker. Pauses come either from silences measured in the audio
 * samples or, without audio, from the gaps between segment times. Both ways share one threshold
 * rule based on the median pause and drop blank segments before joining.
 */
#include "pellumar/core/text/SpokenStructure.h"

#include <algorithm>
#include <cmath>

#include "pellumar/core/audio/SpeechActivityDetector.h"

namespace pellumar::SpokenStructure {

namespace {

constexpr double kShortestPauseSeconds = 0.05;
constexpr double kBoundaryReachSeconds = 0.35;

// The threshold follows the speaker's pace: a multiple of the median pause, held between the two
// limits. An even count takes the upper middle value, so 0.2, 0.4, 0.6 and 0.8 give 0.6. With no
// pauses the lower limit applies.
double thresholdFrom(std::vector<double> pauses) {
  if (pauses.empty()) return minimumParagraphGapSeconds;
  std::sort(pauses.begin(), pauses.end());
  const double median = pauses[pauses.size() / 2];
  return std::clamp(median * paragraphGapMultiple, minimumParagraphGapSeconds, maximumParagraphGapSeconds);
}

bool endsSentence(const QString& text) {
  // The last character compared is the danda, which ends sentences in Hindi and related scripts.
  return text.endsWith('.') || text.endsWith('!') || text.endsWith('?') || text.endsWith(QChar(0x0964));
}

std::vector<TranscriptSegment> spoken(const std::vector<TranscriptSegment>& segments) {
  std::vector<TranscriptSegment> kept;
  for (const auto& segment : segments) {
    const QString trimmed = segment.text.trimmed();
    if (!trimmed.isEmpty()) kept.emplace_back(trimmed, segment.startSeconds, segment.endSeconds);
  }
  return kept;
}

}  // namespace

// Returns silences in seconds, each closed by the speech that follows it; one still open when the
// samples end is not reported. Windows must be fed in order, because one detector serves them all.
std::vector<Silence> silences(std::span<const float> samples, double sampleRate, int window) {
  std::vector<Silence> found;
  // Written as a negated comparison so that a NaN sample rate is refused too.
  if (samples.empty() || window < 1 || !(sampleRate > 0) || !std::isfinite(sampleRate)) return found;
  SpeechActivityDetector detector(SpeechInputMode::standard);
  bool open = false;
  size_t silenceStart = 0;
  for (size_t start = 0; start < samples.size(); start += static_cast<size_t>(window)) {
    // The last window may be shorter, so its real length is used for the average and the duration.
    const size_t count = std::min(static_cast<size_t>(window), samples.size() - start);
    double squares = 0;
    float peak = 0;
    for (size_t i = start; i < start + count; ++i) {
      squares += static_cast<double>(samples[i]) * samples[i];
      peak = std::max(peak, std::fabs(samples[i]));
    }
    // The floor keeps log10 away from zero; digital silence comes out as -120 dB.
    const double average = std::max(std::sqrt(squares / static_cast<double>(count)), 0.000001);
    const double peakLevel = std::max(static_cast<double>(peak), 0.000001);
    const bool speech = detector.isSpeech(static_cast<float>(20 * std::log10(average)),
                                          static_cast<float>(20 * std::log10(peakLevel)),
                                          static_cast<double>(count) / sampleRate);
    // A sum of window lengths in seconds can land a hair below the whole sample count: round it.
    const auto reclassified = static_cast<size_t>(std::llround(detector.takeReclassifiedSeconds() * sampleRate));
    // Steady noise first taken for speech: the silence began where that noise began.
    if (!open && reclassified > 0) silenceStart = start > reclassified ? start - reclassified : 0;
    if (speech) {
      // Reclassified noise counts as a silence even if speech returns in this same window, before
      // any silence was opened.
      if (open || reclassified > 0) {
        found.emplace_back(static_cast<double>(silenceStart) / sampleRate, static_cast<double>(start) / sampleRate);
      }
      silenceStart = 0;
      open = false;
    } else if (!open) {
      open = true;
      // Otherwise silenceStart was already moved back above and must not be overwritten.
      if (reclassified == 0) silenceStart = start;
    }
  }
  return found;
}

std::vector<double> gaps(const std::vector<TranscriptSegment>& segments) {
  std::vector<double> result;
  for (size_t i = 1; i < segments.size(); ++i) {
    // Overlapping segments would give a negative gap; it counts as no pause.
    result.push_back(std::max(0.0, segments[i].startSeconds - segments[i - 1].endSeconds));
  }
  return result;
}

double paragraphGap(const std::vector<TranscriptSegment>& segments) {
  std::vector<double> pauses;
  for (double gap : gaps(segments)) {
    if (gap > articulatoryFloorSeconds) pauses.push_back(gap);
  }
  return thresholdFrom(std::move(pauses));
}

QString text(const std::vector<TranscriptSegment>& segments, const std::vector<Silence>& silenceList) {
  const auto kept = spoken(segments);
  if (kept.empty()) return QString();
  std::vector<double> pauses;
  for (const auto& [start, end] : silenceList) {
    if (end - start > kShortestPauseSeconds) pauses.push_back(end - start);
  }
  const double threshold = thresholdFrom(std::move(pauses));
  QString joined = kept.front().text;
  for (size_t i = 1; i < kept.size(); ++i) {
    const double previousEnd = kept[i - 1].endSeconds;
    double longest = 0;
    for (const auto& [start, end] : silenceList) {
      // Segment times and measured silences rarely line up exactly, so a silence counts if it
      // touches the reach around the segment's end. For an end at 10.0 that is 9.65 to 10.35, and
      // the silence's full length is compared, not just the part inside.
      if (start <= previousEnd + kBoundaryReachSeconds && end >= previousEnd - kBoundaryReachSeconds) {
        longest = std::max(longest, end - start);
      }
    }
    joined += (endsSentence(kept[i - 1].text) && longest >= threshold) ? QStringLiteral("\n\n") : QStringLiteral(" ");
    joined += kept[i].text;
  }
  return joined;
}

QString text(const std::vector<TranscriptSegment>& segments) {
  const auto kept = spoken(segments);
  if (kept.empty()) return QString();
  // Computed from the kept segments, so the threshold and the gaps compared with it below come
  // from the same neighbours.
  const double threshold = paragraphGap(kept);
  QString joined = kept.front().text;
  for (size_t i = 1; i < kept.size(); ++i) {
    const double gap = std::max(0.0, kept[i].startSeconds - kept[i - 1].endSeconds);
    joined += (endsSentence(kept[i - 1].text) && gap >= threshold) ? QStringLiteral("\n\n") : QStringLiteral(" ");
    joined += kept[i].text;
  }
  return joined;
}

}  // namespace pellumar::SpokenStructure
