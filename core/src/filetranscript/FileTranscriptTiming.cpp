/*
 * Moves the times an engine reports within one window of audio to their place in the whole
 * recording, and builds transcript segments from them. The engine's own segments take precedence,
 * each given the words that fall inside it. Without them the words are grouped at pauses, sentence
 * ends and a span limit, and without words the plain text becomes one segment over the window.
 * Engine times go through rebasedSpan, which clips them to the window before it adds the window's
 * offset.
 */
#include "pellumar/core/filetranscript/FileTranscriptTiming.h"

#include <cmath>

#include "pellumar/core/filetranscript/FileTranscriptText.h"

namespace pellumar::FileTranscriptTiming {
namespace {

struct Span {
  double start;
  double end;
};

// A time that is not a number carries no position: it counts as the window's start.
double known(double seconds) { return std::isnan(seconds) ? 0.0 : seconds; }

Span rebasedSpan(double engineStart, double engineEnd, double offset, std::optional<double> limit) {
  double end = known(engineEnd);
  // The order of these steps keeps start <= end: the end is cut to the limit first, then the start
  // is pulled back to the end, then both are raised to 0. With a limit of 30 and an offset of 60,
  // a span of 29.5 to 31 becomes 89.5 to 90, and one of 31 to 32 becomes 90 to 90.
  if (limit && *limit < end) end = *limit;
  double start = known(engineStart);
  if (end < start) start = end;
  if (start < 0) start = 0;
  if (end < 0) end = 0;
  return {start + offset, end + offset};
}

// White space other than line breaks, trimmed from both ends.
QString trimmedExceptLineBreaks(const QString& text) {
  // A line break also stops the trim, so the white space behind it stays.
  const auto trims = [](QChar c) { return c.isSpace() && c != QLatin1Char('\n') && c != QLatin1Char('\r'); };
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && trims(text.at(start))) ++start;
  while (end > start && trims(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// Looks at the last character alone: "e.g." ends a sentence here, and a full stop followed by a
// closing quote does not.
bool endsSentence(const QString& text) {
  if (text.isEmpty()) return false;
  const QChar last = text.back();
  return last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!');
}

}  // namespace

FileTranscriptSegment rebased(const TranscriptSegment& segment, double offset, std::optional<double> limit) {
  const Span span = rebasedSpan(segment.startSeconds, segment.endSeconds, offset, limit);
  return FileTranscriptSegment{segment.text, span.start, span.end, {}, SubtitleTimingSource::segment};
}

FileTranscriptWord rebased(const TranscriptWord& word, double offset, std::optional<double> limit) {
  const Span span = rebasedSpan(word.startSeconds, word.endSeconds, offset, limit);
  return FileTranscriptWord{word.text, span.start, span.end};
}

std::vector<FileTranscriptSegment> grouped(const std::vector<FileTranscriptWord>& words) {
  std::vector<FileTranscriptSegment> segments;
  std::vector<FileTranscriptWord> group;
  // Turns the pending words into one segment. The braces are evaluated from left to right, so the
  // first and last times are read before the group is moved away.
  const auto close = [&] {
    if (group.empty()) return;
    QStringList texts;
    for (const auto& word : group) texts.push_back(word.text);
    segments.push_back(FileTranscriptSegment{texts.join(QLatin1Char(' ')), group.front().startSeconds,
                                             group.back().endSeconds, std::move(group), std::nullopt});
    // A moved-from vector has no promised contents; clearing it makes it usable for the next
    // group.
    group.clear();
  };
  for (const auto& word : words) {
    // The first test measures the silence before this word and closes at exactly
    // groupPauseSeconds. The second measures the span the group would have with this word, and
    // exactly groupSpanSeconds still fits. A single word longer than that gets a group of its own,
    // as an empty group is never tested.
    if (!group.empty() && (word.startSeconds - group.back().endSeconds >= groupPauseSeconds ||
                           word.endSeconds - group.front().startSeconds > groupSpanSeconds)) {
      close();
    }
    group.push_back(word);
    // Closing after the word is added keeps the punctuation with its own sentence.
    if (endsSentence(word.text)) close();
  }
  close();
  return segments;
}

std::vector<FileTranscriptSegment> segments(const TranscriptionResult& result, const QString& text, double windowStart,
                                            double windowDuration) {
  std::vector<FileTranscriptWord> timedWords;
  for (const auto& word : result.words) {
    const QString trimmed = trimmedExceptLineBreaks(word.text);
    if (trimmed.isEmpty()) continue;
    FileTranscriptWord rebasedWord = rebased(word, windowStart, windowDuration);
    rebasedWord.text = trimmed;
    timedWords.push_back(std::move(rebasedWord));
  }

  // Once the engine gave segments, their result stands, even an empty one when no segment has text
  // left after cleaning.
  if (!result.segments.empty()) {
    std::vector<FileTranscriptSegment> built;
    for (const auto& engineSegment : result.segments) {
      const QString segmentText = FileTranscriptText::cleaned(engineSegment.text);
      if (segmentText.isEmpty()) continue;
      FileTranscriptSegment segment = rebased(engineSegment, windowStart, windowDuration);
      segment.text = segmentText;
      for (const auto& word : timedWords) {
        // The whole word must lie inside the segment, give or take wordMarginSeconds at each end,
        // so small differences between word and segment times do not lose it.
        if (word.startSeconds >= segment.startSeconds - wordMarginSeconds &&
            word.endSeconds <= segment.endSeconds + wordMarginSeconds) {
          segment.words.push_back(word);
        }
      }
      segment.timingSource = segment.words.empty() ? SubtitleTimingSource::segment : result.wordTimingSource;
      built.push_back(std::move(segment));
    }
    return built;
  }

  if (!timedWords.empty()) {
    std::vector<FileTranscriptSegment> groups = grouped(timedWords);
    // grouped leaves the timing source unset, because only the result knows where the word times
    // came from.
    for (auto& group : groups) group.timingSource = result.wordTimingSource;
    return groups;
  }

  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return {};
  // A negative duration, or one that is not a number, fails the comparison and counts as 0, so the
  // end never comes before the start.
  const double length = windowDuration > 0 ? windowDuration : 0.0;
  return {FileTranscriptSegment{trimmed, windowStart, windowStart + length, {}, SubtitleTimingSource::estimated}};
}

}  // namespace pellumar::FileTranscriptTiming
