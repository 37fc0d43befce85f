/*
 * Finds when each word of a known text was spoken, by a Viterbi search through CTC
 * log-probabilities, one row per frame. The words are cleaned, split into token ids and checked
 * against the frames; a forward pass then fills scores and back pointers, and a walk back from the
 * last frame gives each word its frames and confidence. The result is all or nothing: a word
 * without pieces, a missing path, a noticed cancellation or a single word of low confidence yields
 * nullopt for the whole text.
 */
#include "pellumar/core/filetranscript/CTCWordAlignment.h"

#include <cmath>
#include <cstdint>
#include <algorithm>
#include <limits>

#include <QRegularExpression>

namespace pellumar::CTCWordAlignment {
namespace {

constexpr float minusInfinity = -std::numeric_limits<float>::infinity();
// How often the forward pass looks at the cancellation.
constexpr long long cancellationStride = 64;

// Each value is the number of states to step back, so the walk back can subtract it directly.
enum BackPointer : std::uint8_t { stayed = 0, fromPrevious = 1, skippedBlank = 2 };

// Letters, numerals and the straight apostrophe, lower-cased; typographic apostrophes go.
QString encodable(const QString& word) {
  QString kept;
  const QString lower = word.toLower();
  for (qsizetype i = 0; i < lower.size(); ++i) {
    // A surrogate pair is judged as one character. A lone surrogate is neither letter nor number
    // and is dropped.
    const char32_t scalar = lower.at(i).isHighSurrogate() && i + 1 < lower.size()
                                ? QChar::surrogateToUcs4(lower.at(i), lower.at(i + 1))
                                : lower.at(i).unicode();
    const qsizetype units = scalar > 0xFFFF ? 2 : 1;
    if (QChar::isLetter(scalar) || QChar::isNumber(scalar) || scalar == U'\'') kept += lower.mid(i, units);
    i += units - 1;
  }
  return kept;
}

}  // namespace

std::optional<std::vector<TranscriptWord>> align(const QString& text, const WordCheckFrames& frames,
                                                 const WordPieces& pieces, std::stop_token cancellation) {
  if (!std::isfinite(frames.frameSeconds) || frames.frameSeconds <= 0) return std::nullopt;
  if (!std::isfinite(frames.startSeconds) || frames.startSeconds < 0) return std::nullopt;

  // Any Unicode white space: without Unicode properties \s knows only the ASCII spaces, and a
  // no-break space would join two words into one that has no pieces.
  static const QRegularExpression whiteSpace(QStringLiteral("\\s+"), QRegularExpression::UseUnicodePropertiesOption);
  const QStringList words = text.split(whiteSpace, Qt::SkipEmptyParts);
  std::vector<qint64> tokens;
  // Runs parallel to tokens and names the word each token came from, so that several pieces end up
  // in one span.
  std::vector<size_t> tokenWord;
  for (qsizetype w = 0; w < words.size(); ++w) {
    const QString kept = encodable(words[w]);
    // A word of punctuation alone, such as "-", leaves nothing to align and ends the whole
    // alignment.
    if (kept.isEmpty()) return std::nullopt;
    const auto ids = pieces.encodeKnown(kept);
    if (!ids) return std::nullopt;
    for (const qint64 id : *ids) {
      tokens.push_back(id);
      tokenWord.push_back(static_cast<size_t>(w));
    }
  }

  const long long width = frames.width;
  if (width <= 0) return std::nullopt;
  const long long frameCount = frames.count();
  const auto tokenCount = static_cast<long long>(tokens.size());
  // Every token needs at least one frame of its own. Empty text also ends here, so the code below
  // can rely on a first token.
  if (tokenCount < 1 || tokenCount > frameCount) return std::nullopt;
  // The model has a class for every entry of its vocabulary, duplicates included, and the blank.
  if (width != pieces.slotCount() + 1) return std::nullopt;
  // A token id must name a class of the frames, and never the blank.
  for (const qint64 id : tokens) {
    if (id < 0 || id >= width - 1) return std::nullopt;
  }
  // Blanks stand before, between and after the tokens: two tokens give blank, first, blank,
  // second, blank, which is 5 states. An odd state s is token s / 2, an even one is a blank.
  const long long states = 2 * tokenCount + 1;
  // The back pointer table takes one byte per frame and state. Dividing the limit instead of
  // multiplying the sizes keeps this check from overflowing.
  if (maximumTableBytes / states < frameCount) return std::nullopt;

  const long long blank = width - 1;
  const float* lp = frames.logProbabilities.data();
  const auto labelOf = [&](long long state) { return state % 2 == 0 ? blank : tokens[static_cast<size_t>(state / 2)]; };

  std::vector<float> scores(static_cast<size_t>(states), minusInfinity);
  std::vector<float> next(static_cast<size_t>(states), minusInfinity);
  std::vector<std::uint8_t> back(static_cast<size_t>(frameCount * states), stayed);
  // A path may begin only in the leading blank or the first token; all other states start at minus
  // infinity.
  scores[0] = lp[blank];
  if (states > 1) scores[1] = lp[tokens[0]];

  for (long long t = 1; t < frameCount; ++t) {
    if (t % cancellationStride == 0 && cancellation.stop_requested()) return std::nullopt;
    const float* frame = lp + t * width;
    std::uint8_t* pointers = back.data() + t * states;
    next[0] = scores[0] + frame[blank];
    pointers[0] = stayed;
    for (long long s = 1; s < states; ++s) {
      float best = scores[static_cast<size_t>(s)];
      std::uint8_t from = stayed;
      // The comparison is strict, so on a tie the path stays where it is.
      if (scores[static_cast<size_t>(s - 1)] > best) {
        best = scores[static_cast<size_t>(s - 1)];
        from = fromPrevious;
      }
      // The blank between two tokens may be skipped only when they differ. CTC merges equal
      // neighbours, so the ids 5, 5 without a blank between them would read as a single 5.
      if (s >= 2 && s % 2 == 1 && tokens[static_cast<size_t>(s / 2)] != tokens[static_cast<size_t>(s / 2 - 1)] &&
          scores[static_cast<size_t>(s - 2)] > best) {
        best = scores[static_cast<size_t>(s - 2)];
        from = skippedBlank;
      }
      next[static_cast<size_t>(s)] = best + frame[labelOf(s)];
      pointers[s] = from;
    }
    // The old row needs no clearing, because the next frame overwrites every state of it.
    scores.swap(next);
  }

  // A complete path ends in the last token or the blank after it; a tie goes to the token.
  long long state = scores[static_cast<size_t>(states - 1)] > scores[static_cast<size_t>(states - 2)] ? states - 1 : states - 2;
  // No path reached the end. Two equal tokens in two frames pass the count check above but need
  // three: token, blank, token.
  if (!std::isfinite(scores[static_cast<size_t>(state)])) return std::nullopt;

  struct WordSpan {
    long long firstFrame;
    long long lastFrame = -1;
    double sum = 0;
    long long count = 0;
  };
  // The first frame starts past the end, so the first minimum taken always replaces it.
  std::vector<WordSpan> spans(static_cast<size_t>(words.size()), WordSpan{frameCount});
  for (long long t = frameCount - 1; t >= 0; --t) {
    if (state % 2 == 1) {
      const auto k = static_cast<size_t>(state / 2);
      auto& span = spans[tokenWord[k]];
      span.firstFrame = std::min(span.firstFrame, t);
      span.lastFrame = std::max(span.lastFrame, t);
      // Only token frames count towards the confidence; blanks inside a word lengthen its span but
      // not its sum.
      span.sum += lp[t * width + tokens[k]];
      span.count += 1;
    }
    if (t > 0) state -= back[static_cast<size_t>(t * states + state)];
  }

  std::vector<TranscriptWord> aligned;
  aligned.reserve(spans.size());
  for (size_t w = 0; w < spans.size(); ++w) {
    const auto& span = spans[w];
    if (span.count == 0) return std::nullopt;
    // The geometric mean of the frame probabilities: 0.5 and 0.125 give 0.25.
    const double confidence = std::exp(span.sum / static_cast<double>(span.count));
    if (!std::isfinite(confidence) || confidence < minimumConfidence) return std::nullopt;
    // The word keeps its original spelling, not the cleaned one. Its end is the end of its last
    // frame: frames 3 to 5 of 0.02 seconds, starting at 10, give 10.06 to 10.12.
    aligned.emplace_back(words[static_cast<qsizetype>(w)],
                         frames.startSeconds + frames.frameSeconds * static_cast<double>(span.firstFrame),
                         frames.startSeconds + frames.frameSeconds * static_cast<double>(span.lastFrame + 1), confidence);
  }
  return aligned;
}

}  // namespace pellumar::CTCWordAlignment
