#include "pellumar/core/filetranscript/SubtitleCues.h"

#include <unicode/brkiter.h>

#include <algorithm>
#include <cmath>
#include <limits>
#include <memory>

#include "pellumar/core/base/IcuText.h"

namespace pellumar::SubtitleCues {
namespace {

// A full two-line cue.
constexpr qsizetype cueCapacity = maximumLineLength * maximumLines;
// How much longer than the average a piece of a segment without words may grow.
constexpr double pieceSlack = 1.1;

bool finite(double seconds) { return std::isfinite(seconds); }

QStringList collapsedWords(const QString& text) {
  QStringList words;
  qsizetype start = -1;
  for (qsizetype i = 0; i <= text.size(); ++i) {
    const bool space = i == text.size() || text.at(i).isSpace();
    if (space && start >= 0) {
      words.push_back(text.mid(start, i - start));
      start = -1;
    } else if (!space && start < 0) {
      start = i;
    }
  }
  return words;
}

// Printable ASCII characters are each a character of their own, which spares the break iterator
// for most subtitle text.
bool isPlainAscii(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() >= 0x20 && c.unicode() < 0x7F; });
}

// The UTF-16 offsets where the text's user-perceived characters start, with the text's length last.
std::vector<qsizetype> graphemeBoundaries(const QString& text) {
  std::vector<qsizetype> boundaries;
  if (isPlainAscii(text)) {
    boundaries.resize(static_cast<size_t>(text.size()) + 1);
    for (qsizetype i = 0; i <= text.size(); ++i) boundaries[static_cast<size_t>(i)] = i;
    return boundaries;
  }
  // Making an iterator loads its rules; each thread keeps one.
  thread_local std::unique_ptr<icu::BreakIterator> iterator = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    if (U_FAILURE(status)) made.reset();
    return made;
  }();
  if (!iterator) {
    for (qsizetype i = 0; i <= text.size(); ++i) boundaries.push_back(i);
    return boundaries;
  }
  const icu::UnicodeString view = icutext::view(text);
  iterator->setText(view);
  for (int32_t position = iterator->first(); position != icu::BreakIterator::DONE; position = iterator->next()) {
    boundaries.push_back(position);
  }
  return boundaries;
}

}  // namespace

qsizetype characterCount(const QString& text) {
  if (text.isEmpty()) return 0;
  if (isPlainAscii(text)) return text.size();
  return static_cast<qsizetype>(graphemeBoundaries(text).size()) - 1;
}

namespace {

// Where a text is broken into two lines: its length in characters and the space nearest its middle
// (the earlier one on a tie), as a character position and a UTF-16 offset; no space (-1) when the
// text fits one line or has none.
struct LineBreak {
  qsizetype length;
  qsizetype space = -1;
  qsizetype offset = -1;
};

LineBreak lineBreak(const QString& text) {
  const bool ascii = isPlainAscii(text);
  const std::vector<qsizetype> boundaries = ascii ? std::vector<qsizetype>{} : graphemeBoundaries(text);
  LineBreak found{ascii ? text.size() : static_cast<qsizetype>(boundaries.size()) - 1};
  if (found.length <= maximumLineLength) return found;
  const qsizetype middle = found.length / 2;
  for (qsizetype position = 0; position < found.length; ++position) {
    const qsizetype offset = ascii ? position : boundaries[static_cast<size_t>(position)];
    const bool single = ascii || boundaries[static_cast<size_t>(position) + 1] - offset == 1;
    if (!single || text.at(offset) != QLatin1Char(' ')) continue;
    if (found.space < 0 || std::llabs(position - middle) < std::llabs(found.space - middle)) {
      found.space = position;
      found.offset = offset;
    }
  }
  return found;
}

}  // namespace

QStringList lines(const QString& text) {
  const LineBreak found = lineBreak(text);
  if (found.space < 0) return {text};
  return {text.left(found.offset), text.mid(found.offset + 1)};
}

bool fitsTwoLines(const QString& text) {
  const LineBreak found = lineBreak(text);
  if (found.length <= maximumLineLength) return true;
  if (found.space < 0) return false;
  return found.space <= maximumLineLength && found.length - found.space - 1 <= maximumLineLength;
}

std::vector<Piece> split(const std::vector<FileTranscriptWord>& words) {
  // The pending words: their texts joined with single spaces, the first one's start, the last
  // one's end.
  QString pending;
  double pendingStart = 0;
  double pendingEnd = 0;
  std::vector<Piece> pieces;
  const auto close = [&] {
    if (pending.isEmpty()) return;
    pieces.push_back(Piece{pending, pendingStart, pendingEnd});
    pending.clear();
  };
  for (const auto& word : words) {
    // A word without a usable time cannot be placed on screen.
    if (!finite(word.startSeconds) || !finite(word.endSeconds)) continue;
    // A line break inside a word is made a space: a cue's line holds none, for a subtitle file
    // ends its cue at the first blank line.
    const QString trimmed = collapsedWords(word.text).join(QLatin1Char(' '));
    if (trimmed.isEmpty()) continue;
    if (!pending.isEmpty() && (word.endSeconds - pendingStart > maximumSeconds ||
                               !fitsTwoLines(pending + QLatin1Char(' ') + trimmed))) {
      close();
    }
    if (pending.isEmpty()) {
      pending = trimmed;
      pendingStart = word.startSeconds;
    } else {
      pending += QLatin1Char(' ') + trimmed;
    }
    pendingEnd = word.endSeconds;
    const QChar last = trimmed.back();
    const bool sentenceEnd = last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!');
    if (sentenceEnd && characterCount(pending) >= maximumLineLength) close();
  }
  close();
  return pieces;
}

std::vector<Piece> split(const QString& text, double startSeconds, double endSeconds) {
  const QStringList words = text.split(QLatin1Char(' '), Qt::SkipEmptyParts);
  const double duration = endSeconds - startSeconds >= 0 ? endSeconds - startSeconds : 0.0;
  const qsizetype length = characterCount(text);
  const auto byLength = static_cast<qsizetype>(std::ceil(static_cast<double>(length) / cueCapacity));
  const auto byTime = static_cast<qsizetype>(std::ceil(duration / maximumSeconds));
  qsizetype target = std::max(byLength, byTime);
  if (target < 2 || words.size() < 2) return {Piece{text, startSeconds, endSeconds}};
  target = std::min(target, words.size());
  const double limit = static_cast<double>(length) / static_cast<double>(target) * pieceSlack;

  std::vector<QStringList> groups;
  QStringList current;
  qsizetype currentLength = 0;
  for (qsizetype i = 0; i < words.size(); ++i) {
    const qsizetype wordLength = characterCount(words[i]);
    const qsizetype left = words.size() - i;
    const qsizetype candidate = currentLength + (current.isEmpty() ? 0 : 1) + wordLength;
    const auto closed = static_cast<qsizetype>(groups.size());
    if (!current.isEmpty() && closed < target - 1 &&
        (candidate > cueCapacity || static_cast<double>(candidate) > limit || target - closed - 1 >= left)) {
      groups.push_back(current);
      current.clear();
      currentLength = 0;
    }
    currentLength += wordLength + (current.isEmpty() ? 0 : 1);
    current.push_back(words[i]);
  }
  if (!current.isEmpty()) groups.push_back(current);

  std::vector<QString> texts;
  qsizetype total = 0;
  for (const auto& group : groups) {
    texts.push_back(group.join(QLatin1Char(' ')));
    total += characterCount(texts.back());
  }
  std::vector<Piece> pieces;
  double start = startSeconds;
  for (size_t j = 0; j < texts.size(); ++j) {
    const double share = total > 0 ? static_cast<double>(characterCount(texts[j])) / static_cast<double>(total)
                                    : 1.0 / static_cast<double>(texts.size());
    const double end = j + 1 == texts.size() ? endSeconds : start + duration * share;
    pieces.push_back(Piece{texts[j], start, end});
    start = end;
  }
  return pieces;
}

void applyTiming(std::vector<SubtitleCue>& cues) {
  double previousEnd = -std::numeric_limits<double>::infinity();
  for (size_t i = 0; i < cues.size(); ++i) {
    auto& cue = cues[i];
    // The following cue is not moved yet: its start is still the one it was built with.
    const double next = i + 1 < cues.size() ? cues[i + 1].startSeconds : std::numeric_limits<double>::infinity();
    const double start = std::max(cue.startSeconds, previousEnd);
    const double end = std::min(std::max(next, start + shortestSeconds), std::max(cue.endSeconds, start + minimumSeconds));
    cue.startSeconds = start;
    cue.endSeconds = end;
    previousEnd = end;
  }
}

std::vector<SubtitleCue> cues(const std::vector<FileTranscriptSegment>& segments) {
  std::vector<SubtitleCue> built;
  for (const auto& segment : segments) {
    const QString collapsed = collapsedWords(segment.text).join(QLatin1Char(' '));
    if (collapsed.isEmpty()) continue;
    std::vector<Piece> pieces;
    if (!segment.words.empty()) {
      pieces = split(segment.words);
    } else if (finite(segment.startSeconds) && finite(segment.endSeconds)) {
      pieces = split(collapsed, segment.startSeconds, segment.endSeconds);
    }
    for (auto& piece : pieces) built.push_back(SubtitleCue{piece.startSeconds, piece.endSeconds, lines(piece.text)});
  }
  applyTiming(built);
  return built;
}

}  // namespace pellumar::SubtitleCues
