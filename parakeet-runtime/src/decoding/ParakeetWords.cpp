/*
 * Turns a decoded token sequence into timed words with a confidence each. group() first builds raw
 * text, cleaned text, start frame and end frame per token, then walks the tokens once, collecting
 * indices in an open word until a token starts a new one. A leading meta space is what marks a
 * word start, and it is seen as a difference between the raw and the cleaned text. Punctuation
 * never starts a word unless nothing precedes it.
 */
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"

#include <algorithm>
#include <optional>

namespace pellumar::parakeetruntime::ParakeetWords {

namespace wordgrouping {

const QChar kMetaSpace(0x2581);

bool isStandardPunctuation(QChar c) {
  static const QString marks = QStringLiteral("!\"#%&'()*,-./:;?@[\\]_{}");
  return marks.contains(c);
}

bool isWhitespaceOnly(const QString& text) {
  return std::all_of(text.begin(), text.end(), [](QChar c) { return c.isSpace(); });
}

QString pieceOf(int id, const std::vector<QString>& pieces) {
  return id >= 0 && static_cast<size_t>(id) < pieces.size() ? pieces[static_cast<size_t>(id)] : QString();
}

// Only one leading space goes: "▁the" becomes "the", "▁" becomes empty and "▁▁" becomes a single
// space, a case group() treats as a pure separator.
QString cleaned(const QString& raw) {
  QString text = raw;
  text.replace(kMetaSpace, QLatin1Char(' '));
  if (text.startsWith(QLatin1Char(' '))) text.remove(0, 1);
  return text;
}

}  // namespace wordgrouping

std::set<QString> punctuation(const std::vector<QString>& pieces) {
  std::set<QString> marks;
  for (const QString& piece : pieces) {
    if (piece.isEmpty() || wordgrouping::isWhitespaceOnly(piece)) continue;
    const bool special = (piece.startsWith(QLatin1Char('[')) && piece.endsWith(QLatin1Char(']'))) ||
                         (piece.startsWith(QLatin1Char('<')) && piece.endsWith(QLatin1Char('>'))) ||
                         piece.startsWith(QStringLiteral("##")) || piece.startsWith(wordgrouping::kMetaSpace);
    // Bracketed pieces, "##" continuations and pieces that begin a word add no marks. The others
    // are searched character by character, so "..." adds a single "." to the set.
    if (special) continue;
    for (const QChar c : piece) {
      if (wordgrouping::isStandardPunctuation(c)) marks.insert(QString(c));
    }
  }
  return marks;
}

QString detokenize(std::span<const int> ids, const std::vector<QString>& pieces) {
  QString text;
  for (const int id : ids) text += wordgrouping::pieceOf(id, pieces);
  return wordgrouping::cleaned(text);
}

std::vector<ParakeetWord> group(const ParakeetTdtV3Result& result, const std::vector<QString>& pieces,
                                const std::set<QString>& punctuation, bool refinePunctuation) {
  const size_t n = result.tokenIDs.size();
  // The four lists are read by the same index below, so unequal lengths give no words at all.
  if (n == 0 || result.emissionFrames.size() != n || result.durations.size() != n || result.confidences.size() != n) {
    return {};
  }
  std::vector<QString> raw(n);
  std::vector<QString> clean(n);
  std::vector<int> frames(n);
  std::vector<int> ends(n);
  for (size_t i = 0; i < n; ++i) {
    raw[i] = wordgrouping::pieceOf(result.tokenIDs[i], pieces);
    clean[i] = wordgrouping::cleaned(raw[i]);
    frames[i] = result.emissionFrames[i];
    ends[i] = result.emissionFrames[i] + result.durations[i];
  }
  if (refinePunctuation && n > 1 && !punctuation.empty()) {
    for (size_t i = 1; i < n; ++i) {
      // A token starting with a mark is given no time of its own. If the previous token ends at
      // frame 14 and a comma was emitted at 20, the comma starts and ends at 14, and a second mark
      // after it lands on 14 too.
      if (!clean[i].isEmpty() && clean[i][0] != QLatin1Char(' ') && punctuation.count(QString(clean[i][0]))) {
        frames[i] = ends[i - 1];
        ends[i] = ends[i - 1];
      }
    }
  }

  std::vector<ParakeetWord> words;
  std::vector<size_t> open;
  size_t startToken = 0;
  // Closes the open word, which must not be empty. Its confidence is the lowest of its tokens, and
  // its end is that of the last token.
  const auto finish = [&](size_t start) {
    std::vector<int> ids;
    float confidence = result.confidences[open.front()];
    for (const size_t k : open) {
      ids.push_back(result.tokenIDs[k]);
      if (result.confidences[k] < confidence) confidence = result.confidences[k];
    }
    words.push_back({detokenize(ids, pieces), frames[start] * frameSeconds, ends[open.back()] * frameSeconds, confidence});
    open.clear();
  };
  for (size_t i = 0; i < n; ++i) {
    const bool isMark = !clean[i].isEmpty() && clean[i] != QStringLiteral(" ") && punctuation.count(clean[i]);
    if (isMark && !open.empty()) {
      const QString& last = raw[open.back()];
      if (last == QStringLiteral(" ") || last == QStringLiteral("_") || last == QString(wordgrouping::kMetaSpace)) {
        open.pop_back();
      }
      open.push_back(i);
    } else if (isMark && words.empty()) {
      open = {i};
      startToken = i;
    } else if (isMark) {
      // The previous word is already closed, as after a separator token, so the mark is appended
      // to its text, its end is moved and its confidence can only fall.
      ParakeetWord& word = words.back();
      QString text = word.text;
      if (text.endsWith(QLatin1Char(' '))) text.chop(1);
      word.text = text + clean[i];
      word.end = ends[i] * frameSeconds;
      word.confidence = std::min(word.confidence, result.confidences[i]);
    } else if (clean[i] == raw[i]) {
      if (open.empty()) startToken = i;
      open.push_back(i);
    } else {
      if (!open.empty()) finish(startToken);
      if (clean[i] == QStringLiteral(" ")) {
        open.clear();
      } else {
        open = {i};
        startToken = i;
      }
    }
  }
  if (words.empty()) {
    // Nothing is open here when the tokens were separators alone.
    if (open.empty()) return {};
    finish(0);
    return words;
  }
  // The first word starts at the first token's frame, even if a separator came before it.
  words.front().start = frames[0] * frameSeconds;
  if (!open.empty()) finish(startToken);
  return words;
}

}  // namespace pellumar::parakeetruntime::ParakeetWords
