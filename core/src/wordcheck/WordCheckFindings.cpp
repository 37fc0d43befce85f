#include <QSet>
#include <algorithm>
#include <cmath>
#include <optional>

#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar::WordCheck {

namespace {

// How much worse per piece a term may score than the heard words and still win: the recogniser
// already preferred the heard spelling, and a longer term spreads its weakest frames over more
// pieces.
constexpr float baseAllowance = 4.5f;
constexpr float bucketWidth = 0.05f;

// trunc(value), or nothing when that is no signed 64-bit integer: converting it would be undefined.
std::optional<qint64> truncated(double value) {
  constexpr double limit = 9223372036854775808.0;  // 2^63
  if (!std::isfinite(value) || value >= limit || value < -limit) return std::nullopt;
  return static_cast<qint64>(std::trunc(value));
}

struct FrameSpan {
  const WordCheckFrames* frames;
  qint64 from;
  qint64 to;
};

// The latest frames that cover the words, and the frames from the words' start to their end with
// `margin` on both sides.
std::optional<FrameSpan> frameSpan(const std::vector<WordCheckFrames>& frames, double start, double end, double margin) {
  for (auto element = frames.rbegin(); element != frames.rend(); ++element) {
    const WordCheckFrames& candidate = *element;
    if (candidate.width < 1 || static_cast<qint64>(candidate.logProbabilities.size()) < candidate.width) continue;
    if (!std::isfinite(candidate.frameSeconds) || candidate.frameSeconds <= 0) continue;
    if (!std::isfinite(candidate.startSeconds) || candidate.startSeconds > start) continue;
    if (end > candidate.startSeconds + candidate.frameSeconds * static_cast<double>(candidate.count())) continue;

    const auto marginFrames = truncated(margin / candidate.frameSeconds);
    const auto first = truncated((start - candidate.startSeconds) / candidate.frameSeconds);
    const auto last = truncated((end - candidate.startSeconds) / candidate.frameSeconds);
    if (!marginFrames || !first || !last) return std::nullopt;
    qint64 from = 0;
    qint64 to = 0;
    if (__builtin_sub_overflow(*first, *marginFrames, &from) || __builtin_add_overflow(*last, *marginFrames, &to)) {
      return std::nullopt;
    }
    from = std::max<qint64>(0, from);
    to = std::min(to, candidate.count());
    if (from >= to) return std::nullopt;
    return FrameSpan{&candidate, from, to};
  }
  return std::nullopt;
}

float allowanceFor(qsizetype termPieces) {
  if (termPieces < 4) return baseAllowance;
  return baseAllowance * (1.0f + 0.3f * std::log2(static_cast<float>(termPieces) / 3.0f));
}

struct Accepted {
  Candidate candidate;
  float bucket;  // similarity in steps of 0.05, halves away from zero
};

}  // namespace

std::vector<WordCheckFinding> findings(const std::vector<Candidate>& candidates,
                                       std::span<const TranscriptWord> words,
                                       const std::vector<WordCheckFrames>& frames, const WordPieces& pieces,
                                       double margin) {
  std::vector<Accepted> accepted;
  for (const Candidate& candidate : candidates) {
    const WordRange range = candidate.words;
    if (range.lowerBound < 0 || range.isEmpty() || range.upperBound > static_cast<qint64>(words.size())) continue;
    // A similarity that is no number could not be ranked against the others.
    if (std::isnan(candidate.similarity)) continue;
    QStringList heardWords;
    for (qint64 index = range.lowerBound; index < range.upperBound; ++index) {
      heardWords.append(words[static_cast<size_t>(index)].text);
    }
    const double start = words[static_cast<size_t>(range.lowerBound)].startSeconds;
    const double end = words[static_cast<size_t>(range.upperBound - 1)].endSeconds;
    if (!std::isfinite(start) || !std::isfinite(end) || !std::isfinite(margin) || margin < 0 || frames.empty()) continue;
    const auto span = frameSpan(frames, start, end, margin);
    if (!span) continue;

    const QString term = wordchecktext::lowerCased(candidate.term);
    QList<qint64> termPieces = pieces.encode(term, true);
    float termScore = spot(termPieces, *span->frames, span->from, span->to);
    // The model may have learned the term inside a word rather than at its start.
    const QList<qint64> inner = pieces.encode(term, false);
    if (!inner.isEmpty() && inner != termPieces) {
      const float innerScore = spot(inner, *span->frames, span->from, span->to);
      if (innerScore > termScore) {
        termPieces = inner;
        termScore = innerScore;
      }
    }
    const QList<qint64> heardPieces = pieces.encode(wordchecktext::lowerCased(heardWords.join(u' ')), true);
    if (termPieces.isEmpty() || heardPieces.isEmpty()) continue;
    const float heardScore = spot(heardPieces, *span->frames, span->from, span->to);
    if (termScore + allowanceFor(termPieces.size()) > heardScore) {
      accepted.push_back(Accepted{candidate, std::round(candidate.similarity / bucketWidth)});
    }
  }

  std::stable_sort(accepted.begin(), accepted.end(), [](const Accepted& left, const Accepted& right) {
    if (left.bucket != right.bucket) return left.bucket > right.bucket;
    if (left.candidate.words.count() != right.candidate.words.count()) {
      return left.candidate.words.count() < right.candidate.words.count();
    }
    return left.candidate.similarity > right.candidate.similarity;
  });

  QSet<qint64> claimed;
  std::vector<WordCheckFinding> result;
  for (const Accepted& entry : accepted) {
    const WordRange range = entry.candidate.words;
    bool touches = false;
    for (qint64 index = range.lowerBound; index < range.upperBound && !touches; ++index) touches = claimed.contains(index);
    if (touches) continue;
    for (qint64 index = range.lowerBound; index < range.upperBound; ++index) claimed.insert(index);
    result.push_back(WordCheckFinding{range, entry.candidate.term});
  }
  std::stable_sort(result.begin(), result.end(), [](const WordCheckFinding& left, const WordCheckFinding& right) {
    return left.words.lowerBound < right.words.lowerBound;
  });
  return result;
}

}  // namespace pellumar::WordCheck
