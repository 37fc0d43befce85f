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

// Space separators and the tab; line breaks stay.
bool isSpaceOrTab(QChar c) { return c == QLatin1Char('\t') || c.category() == QChar::Separator_Space; }

QString trimmedSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && isSpaceOrTab(text.at(start))) ++start;
  while (end > start && isSpaceOrTab(text.at(end - 1))) --end;
  return text.mid(start, end - start);
}

// The UTF-16 offsets where the text's user-perceived characters start, with the text's length last.
std::vector<qsizetype> graphemeBoundaries(const QString& text) {
  std::vector<qsizetype> boundaries;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> iterator(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !iterator) {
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
  return static_cast<qsizetype>(graphemeBoundaries(text).size()) - 1;
}

QStringList lines(const QString& text) {
  const std::vector<qsizetype> boundaries = graphemeBoundaries(text);
  const qsizetype length = static_cast<qsizetype>(boundaries.size()) - 1;
  if (length <= maximumLineLength) return {text};
  const qsizetype middle = length / 2;
  qsizetype best = -1;  // the character position of the chosen space
  for (qsizetype position = 0; position < length; ++position) {
    const qsizetype offset = boundaries[position];
    if (boundaries[position + 1] - offset != 1 || text.at(offset) != QLatin1Char(' ')) continue;
    if (best < 0 || std::llabs(position - middle) < std::llabs(best - middle)) best = position;
  }
  if (best < 0) return {text};
  const qsizetype offset = boundaries[best];
  return {text.left(offset), text.mid(offset + 1)};
}

bool fitsTwoLines(const QString& text) {
  const QStringList broken = lines(text);
  return std::all_of(broken.begin(), broken.end(), [](const QString& line) { return characterCount(line) <= maximumLineLength; });
}

std::vector<Piece> split(const std::vector<FileTranscriptWord>& words) {
  struct Pending {
    QString text;
    double start;
    double end;
  };
  std::vector<Pending> pending;
  std::vector<Piece> pieces;
  const auto joinedPending = [&](const QString* extra) {
    QStringList texts;
    for (const auto& word : pending) texts.push_back(word.text);
    if (extra) texts.push_back(*extra);
    return texts.join(QLatin1Char(' '));
  };
  const auto close = [&] {
    if (pending.empty()) return;
    pieces.push_back(Piece{joinedPending(nullptr), pending.front().start, pending.back().end});
    pending.clear();
  };
  for (const auto& word : words) {
    // A word without a usable time cannot be placed on screen.
    if (!finite(word.startSeconds) || !finite(word.endSeconds)) continue;
    const QString trimmed = trimmedSpacesAndTabs(word.text);
    if (trimmed.isEmpty()) continue;
    if (!pending.empty() &&
        (!fitsTwoLines(joinedPending(&trimmed)) || word.endSeconds - pending.front().start > maximumSeconds)) {
      close();
    }
    pending.push_back(Pending{trimmed, word.startSeconds, word.endSeconds});
    const QChar last = trimmed.back();
    const bool sentenceEnd = last == QLatin1Char('.') || last == QLatin1Char('?') || last == QLatin1Char('!');
    if (sentenceEnd && characterCount(joinedPending(nullptr)) >= maximumLineLength) close();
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
