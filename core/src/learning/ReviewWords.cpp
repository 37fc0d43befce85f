/*
 * Splits a text into words once and cuts runs of them back out as phrases. The constructor fills
 * ranges and keys in the same pass, so one index names the same word in both. phrase() depends on
 * that: it checks its bounds against count(), which measures keys, and then indexes ranges.
 */
#include "learning/ReviewWords.h"

#include "learning/VocabularyText.h"
#include "pellumar/core/learning/DictionaryRepair.h"

namespace pellumar {

namespace {

constexpr qsizetype longestPhrase = 120;

bool isLineBreak(QChar character) {
  switch (character.unicode()) {
    case '\n': case '\v': case '\f': case '\r': case 0x0085: case 0x2028: case 0x2029:
      return true;
    default:
      return false;
  }
}

}  // namespace

ReviewWords::ReviewWords(QString text) : text(std::move(text)) {
  // The parameter was moved from in the initialiser, so the member has to be read here.
  for (const vocabularytext::Word& word : vocabularytext::words(this->text)) {
    ranges.emplace_back(word.start, word.end);
    keys.append(this->text.mid(word.start, word.end - word.start).toLower());
  }
}

std::optional<QString> ReviewWords::phrase(qsizetype from, qsizetype to) const {
  if (from < 0 || to > count() || from >= to) return std::nullopt;
  const auto first = ranges[static_cast<size_t>(from)];
  const auto last = ranges[static_cast<size_t>(to - 1)];
  if (!DictionaryRepair::isStandalone(first.first, last.second, text)) return std::nullopt;
  QString joined = text.mid(first.first, first.second - first.first);
  for (qsizetype index = from + 1; index < to; ++index) {
    const auto previous = ranges[static_cast<size_t>(index - 1)];
    const auto current = ranges[static_cast<size_t>(index)];
    for (qsizetype at = previous.second; at < current.first; ++at) {
      const QChar character = text.at(at);
      // isSpace() accepts line breaks too, so they need their own test to keep a phrase on one
      // line.
      if (!character.isSpace() || isLineBreak(character)) return std::nullopt;
    }
    joined += QLatin1Char(' ') + text.mid(current.first, current.second - current.first);
  }
  if (vocabularytext::characterCount(joined) > longestPhrase) return std::nullopt;
  return joined;
}

}  // namespace pellumar
