#include "pellumar/core/insertion/PastedSpellingMatcher.h"

#include <QStringList>
#include <algorithm>
#include <vector>

#include "base/Graphemes.h"
#include "base/TextRuns.h"

namespace pellumar::PastedSpellingMatcher {

namespace {

constexpr qsizetype longestSpelling = 40;
constexpr qsizetype mostWords = 3;
constexpr qsizetype fewestLetters = 3;

// The text lower-cased, with only its letters and numbers.
QString letters(const QString& text) {
  QString kept;
  for (const QString& character : graphemes::of(text.toLower())) {
    if (graphemes::isLetterOrNumber(character)) kept += character;
  }
  return kept;
}

bool isHeardPunctuation(QChar c) {
  return QStringLiteral(",.;:!?\"'()").contains(c);
}

QStringList heardWordsOf(const QString& transcript) {
  QStringList words;
  for (const QString& piece : textruns::blankSeparatedWords(transcript)) {
    qsizetype start = 0;
    qsizetype end = piece.size();
    while (start < end && isHeardPunctuation(piece.at(start))) ++start;
    while (end > start && isHeardPunctuation(piece.at(end - 1))) --end;
    if (end > start) words.append(piece.mid(start, end - start));
  }
  return words;
}

bool isSpelling(const QString& spelling) {
  if (spelling.isEmpty() || graphemes::count(spelling) > longestSpelling) return false;
  if (spelling.contains(QLatin1Char('\n'))) return false;
  const qsizetype words = spelling.split(QLatin1Char(' '), Qt::SkipEmptyParts).size();
  if (words == 0 || words > mostWords) return false;
  const QStringList characters = graphemes::of(spelling);
  if (std::none_of(characters.cbegin(), characters.cend(), graphemes::isLetter)) return false;
  return !spelling.contains(QStringLiteral("://")) && !spelling.contains(QLatin1Char('@'));
}

}  // namespace

int editDistance(const QString& a, const QString& b) {
  const QStringList left = graphemes::of(a);
  const QStringList right = graphemes::of(b);
  if (left.isEmpty()) return static_cast<int>(right.size());
  if (right.isEmpty()) return static_cast<int>(left.size());
  std::vector<int> previous(right.size() + 1);
  for (std::size_t j = 0; j < previous.size(); ++j) previous[j] = static_cast<int>(j);
  std::vector<int> current(previous.size());
  for (qsizetype i = 0; i < left.size(); ++i) {
    current[0] = static_cast<int>(i + 1);
    for (qsizetype j = 0; j < right.size(); ++j) {
      const int substitution = previous[j] + (left[i] == right[j] ? 0 : 1);
      current[j + 1] = std::min({previous[j + 1] + 1, current[j] + 1, substitution});
    }
    std::swap(previous, current);
  }
  return previous.back();
}

std::optional<QString> heardWords(const QString& pasted, const QString& transcript) {
  const QString spelling = pasted.trimmed();
  if (!isSpelling(spelling)) return std::nullopt;
  const QStringList heard = heardWordsOf(transcript);
  const QString target = letters(spelling);
  const qsizetype targetLength = graphemes::count(target);
  if (targetLength < fewestLetters) return std::nullopt;
  const int accepted = static_cast<int>(targetLength / 3);

  std::optional<QString> best;
  int bestDistance = 0;
  for (qsizetype length = 1; length <= mostWords; ++length) {
    for (qsizetype start = 0; start + length <= heard.size(); ++start) {
      const QString candidate = heard.mid(start, length).join(QLatin1Char(' '));
      if (candidate == spelling) return std::nullopt;
      const int distance = editDistance(letters(candidate), target);
      if (distance <= accepted && (!best || distance < bestDistance)) {
        best = candidate;
        bestDistance = distance;
      }
    }
  }
  return best;
}

}  // namespace pellumar::PastedSpellingMatcher
