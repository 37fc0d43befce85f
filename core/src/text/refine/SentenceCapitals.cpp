/*
 * Walks the text once, one grapheme at a time, and builds a copy in which letters that open a
 * sentence are upper case. An end mark sets pendingEnd, white space after it turns that into
 * capitalizeNext, and the next letter uses it up.
 */
#include "text/refine/SentenceCapitals.h"

#include <QStringView>

#include <vector>

#include "base/Graphemes.h"

namespace pellumar::SentenceCapitals {

namespace {

bool isSpace(QStringView character) { return QChar::isSpace(graphemes::base(character)); }

bool isClosingQuote(QStringView character) {
  if (character.size() != 1) return false;
  const char16_t c = character.front().unicode();
  return c == u'"' || c == u'\'' || c == 0x201D || c == 0x2019;
}

// Whether a letter after position `index` in the same run of letters is upper case.
bool hasLaterCapital(const std::vector<QStringView>& characters, std::size_t index) {
  for (std::size_t i = index + 1; i < characters.size() && graphemes::isLetter(characters[i]); ++i) {
    const QString c = characters[i].toString();
    // The first test rules out letters without case, which equal both their lower and upper forms.
    if (c != c.toLower() && c == c.toUpper()) return true;
  }
  return false;
}

}  // namespace

const QSet<QString>& nonTerminalAbbreviations() {
  static const QSet<QString> words{"e.g.", "i.e.", "vs.",     "mr.", "mrs.", "ms.",
                                   "dr.",  "prof.", "approx.", "cf.", "a.m.", "p.m."};
  return words;
}

std::int64_t capitalizeSentenceStarts(QString& text) {
  // Each character read in place: only the few that begin a sentence are copied.
  const std::vector<QStringView> characters = graphemes::views(text);

  QString output;
  output.reserve(text.size());
  std::int64_t count = 0;
  bool atStart = true;
  bool pendingEnd = false;
  bool capitalizeNext = false;
  QString word;
  for (std::size_t i = 0; i < characters.size(); ++i) {
    const QStringView c = characters[i];
    const bool letter = graphemes::isLetter(c);
    const bool space = isSpace(c);
    if (letter || c == QLatin1String(".")) {
      word += c;
    } else if (space) {
      word.clear();
    }
    if ((atStart || capitalizeNext) && letter) {
      const QString upper = hasLaterCapital(characters, i) ? c.toString() : c.toString().toUpper();
      output += upper;
      if (upper != c) ++count;
      atStart = pendingEnd = capitalizeNext = false;
      continue;
    }
    output += c;
    if (c == QLatin1String(".")) {
      // The word so far includes its full stops: in «p.m. we» the first one gives «p.» and sets
      // pendingEnd, «m» clears it, and the second gives «p.m.», which ends nothing.
      pendingEnd = !nonTerminalAbbreviations().contains(word.toLower());
    } else if (c == QLatin1String("!") || c == QLatin1String("?")) {
      pendingEnd = true;
    } else if (space) {
      capitalizeNext = capitalizeNext || pendingEnd;
      pendingEnd = false;
    } else if (!isClosingQuote(c)) {
      // Anything else cancels a pending capital, so «v1.5 beta» and «done. 3 cats» stay as they
      // are; atStart survives, so a text beginning «3 cats» becomes «3 Cats».
      pendingEnd = capitalizeNext = false;
    }
  }
  if (count >= 1) text = output;
  return count;
}

}  // namespace pellumar::SentenceCapitals
