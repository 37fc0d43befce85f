/*
 * Supplies the word tests that the matching of misheard words is built on. foldedLetters() reduces
 * text to bare lower-case letters, and soundKey() turns such letters into consonant codes, so it
 * expects folded input. isRealWord() folds a word itself when it has to look it up without a
 * spelling test, and isStandalone() decides from the neighbouring characters whether a range may
 * be treated as a word of its own. The functions keep no state apart from constant tables built on
 * first use.
 */
#include <unicode/normalizer2.h>
#include <unicode/uchar.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "base/EditDistance.h"
#include "base/IcuText.h"
#include "learning/SoundAlikeLetters.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/learning/SoundAlikeFix.h"
#include "wordcheck/WordCheckText.h"

namespace pellumar {

namespace DictionaryRepair {

namespace {

// Characters that tie a word into an address, a path or an identifier, so that a part of one is
// not taken for a word.
bool isGlue(char32_t scalar) {
  return scalar == U'@' || scalar == U'/' || scalar == U'\\' || scalar == U'_' || scalar == U'#' || scalar == U'.';
}

bool isLetterOrNumber(char32_t scalar) { return wordchecktext::isLetter(scalar) || wordchecktext::isNumeric(scalar); }

// Needs position > 0, as scalarAt() needs position < text.size(). Both join a surrogate pair into
// one scalar, so that a letter outside the basic plane is recognised, and return a lone surrogate
// as it is.
char32_t scalarBefore(const QString& text, qsizetype position) {
  if (position >= 2 && text[position - 1].isLowSurrogate() && text[position - 2].isHighSurrogate()) {
    return QChar::surrogateToUcs4(text[position - 2], text[position - 1]);
  }
  return text[position - 1].unicode();
}

char32_t scalarAt(const QString& text, qsizetype position) {
  if (position + 1 < text.size() && text[position].isHighSurrogate() && text[position + 1].isLowSurrogate()) {
    return QChar::surrogateToUcs4(text[position], text[position + 1]);
  }
  return text[position].unicode();
}

}  // namespace

// Spaces, digits, apostrophes and hyphens vanish: "Don't" becomes "dont" and "fire base" becomes
// "firebase".
QString foldedLetters(const QString& text) {
  // Plain ASCII, as most dictated words are, folds without the normaliser.
  if (std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x80; })) {
    QString folded;
    folded.reserve(text.size());
    for (const QChar c : text) {
      if (c >= u'a' && c <= u'z') folded.append(c);
      else if (c >= u'A' && c <= u'Z') folded.append(QChar(c.unicode() + (u'a' - u'A')));
    }
    return folded;
  }
  UErrorCode status = U_ZERO_ERROR;
  const icu::Normalizer2* decomposer = icu::Normalizer2::getNFDInstance(status);
  icu::UnicodeString source = icutext::toIcu(text);
  // Decomposition splits "é" into "e" and a mark, which the loop drops. If the normaliser fails,
  // the text is folded undecomposed and the accented letter stays whole.
  if (U_SUCCESS(status) && decomposer) {
    icu::UnicodeString decomposed = decomposer->normalize(source, status);
    if (U_SUCCESS(status)) source = decomposed;
  }
  QString folded;
  for (int32_t index = 0; index < source.length();) {
    const UChar32 scalar = source.char32At(index);
    index += U16_LENGTH(scalar);
    if (u_charType(scalar) == U_NON_SPACING_MARK) continue;  // the diacritics of a decomposed letter
    // Simple folding maps one code point to one, so "ß" stays "ß" and soundKey() then gives no key
    // for the word.
    const UChar32 simple = u_foldCase(scalar, U_FOLD_CASE_DEFAULT);
    if (!wordchecktext::isLetter(static_cast<char32_t>(simple))) continue;
    folded.append(QString::fromUcs4(reinterpret_cast<const char32_t*>(&simple), 1));
  }
  return folded;
}

// Returns nothing for empty input or a letter outside a to z. The key itself can be empty, as for
// "h" alone, so callers must test for that before reading its first code.
std::optional<QString> soundKey(const QString& letters) {
  if (letters.isEmpty()) return std::nullopt;
  for (const QChar letter : letters) {
    if (letter < u'a' || letter > u'z') return std::nullopt;
  }
  QString key;
  const auto append = [&](QChar code) {
    // Repeats merge even across a dropped vowel: "data" gives T twice and the key is just T.
    if (key.isEmpty() || key.back() != code) key.append(code);
  };
  for (qsizetype index = 0; index < letters.size(); ++index) {
    const QChar letter = letters[index];
    const bool first = index == 0;
    const QChar next = index + 1 < letters.size() ? letters[index + 1] : QChar();
    bool consumes = false;
    switch (letter.unicode()) {
      case u'a': case u'e': case u'i': case u'o': case u'u': case u'y':
        if (first) append(u'A');
        break;
      case u'h':
        if (first && !next.isNull() && isVowel(next)) append(u'H');
        break;
      case u'w':
        // A "w" before a consonant is silent, as is "gh" below, so "write" and "right" both become
        // RT.
        if (!next.isNull() && isVowel(next)) append(u'W');
        break;
      case u'p':
        if (next == u'h') { append(u'F'); consumes = true; } else { append(u'P'); }
        break;
      case u'c':
        if (next == u'h') { append(u'X'); consumes = true; }
        else if (next == u'k') { append(u'K'); consumes = true; }
        else if (next == u'e' || next == u'i' || next == u'y') { append(u'S'); }
        else { append(u'K'); }
        break;
      case u's':
        if (next == u'h') { append(u'X'); consumes = true; } else { append(u'S'); }
        break;
      case u't':
        if (next == u'h') { append(u'0'); consumes = true; } else { append(u'T'); }
        break;
      case u'g':
        if (next == u'h') { consumes = true; } else { append(u'K'); }
        break;
      case u'd': append(u'T'); break;
      case u'k': case u'q': append(u'K'); break;
      // The one letter with two codes: "box" gives BKS, the same as "books".
      case u'x': append(u'K'); append(u'S'); break;
      case u'z': append(u'S'); break;
      case u'v': append(u'F'); break;
      default: append(letter.toUpper()); break;  // b, f, j, l, m, n, r
    }
    // Skips the second letter of a pair such as "ph" or "ck", which would otherwise add a code of
    // its own.
    if (consumes) ++index;
  }
  return key;
}

// Edits are counted over scalars, so a letter stored as a surrogate pair counts once.
int distance(const QString& a, const QString& b, int limit) {
  return editdistance::bounded(wordchecktext::scalars(a), wordchecktext::scalars(b), limit);
}

bool isRealWord(const QString& word, const QSet<QString>& commonWords, const WordTest& spelling) {
  qsizetype letters = 0;
  bool allUpper = true;
  for (const char32_t scalar : wordchecktext::scalars(word)) {
    if (!wordchecktext::isLetter(scalar)) continue;
    ++letters;
    allUpper = allUpper && QChar::isUpper(scalar);
  }
  // The minimum of two keeps "I" and "A", and text without letters, from passing as acronyms.
  if (letters >= 2 && allUpper) return true;  // an acronym: NASA, API
  // A given spelling test has the last word, and commonWords is not consulted. What follows is the
  // fallback without one.
  if (spelling) return spelling(word);

  const QString folded = foldedLetters(word);
  QStringList candidates{folded};
  struct Ending {
    const char* suffix;
    std::vector<const char*> replacements;
  };
  static const std::vector<Ending> endings{{"ies", {"y"}}, {"ied", {"y"}}, {"es", {"", "e"}}, {"s", {""}},
                                           {"ed", {"", "e"}}, {"ing", {"", "e"}}, {"er", {"", "e"}}, {"ly", {""}}};
  for (const Ending& ending : endings) {
    const QLatin1String suffix(ending.suffix);
    // More than two letters must remain, or short words would lose an ending that is part of them.
    if (!folded.endsWith(suffix) || folded.size() - suffix.size() <= 2) continue;
    const QString stem = folded.left(folded.size() - suffix.size());
    for (const char* replacement : ending.replacements) candidates.append(stem + QLatin1String(replacement));
    // A doubled final consonant: running → runn → run.
    if (stem.size() >= 2 && stem[stem.size() - 1] == stem[stem.size() - 2]) candidates.append(stem.chopped(1));
  }
  static const std::vector<std::pair<QLatin1String, QLatin1String>> british{
      {QLatin1String("re"), QLatin1String("er")},
      {QLatin1String("our"), QLatin1String("or")},
      {QLatin1String("ise"), QLatin1String("ize")},
      {QLatin1String("yse"), QLatin1String("yze")}};
  // Endings and British spellings work together: "organised" loses "ed" and gains "e", and
  // "organise" is then looked up as "organize".
  for (const QString& candidate : candidates) {
    if (commonWords.contains(candidate)) return true;
    for (const auto& [from, to] : british) {
      if (candidate.endsWith(from) && commonWords.contains(candidate.chopped(from.size()) + to)) return true;
    }
  }
  return false;
}

bool isStandalone(qsizetype start, qsizetype end, const QString& text) {
  // An empty range inside the text is accepted here, so callers that need a word must check for
  // that themselves.
  if (start < 0 || end > text.size() || start > end) return false;
  if (start > 0) {
    const char32_t before = scalarBefore(text, start);
    // A dot in front refuses the range whatever comes before it, so the "js" of "node.js" is not
    // standalone.
    if (isLetterOrNumber(before) || isGlue(before)) return false;
  }
  // Has to come before scalarAt(), which would read past the end.
  if (end == text.size()) return true;
  const char32_t after = scalarAt(text, end);
  if (isLetterOrNumber(after)) return false;
  if (after == U'.') {
    const qsizetype next = end + 1;
    // A sentence end, not a continuation such as ".io" or ".5".
    return next >= text.size() || !isLetterOrNumber(scalarAt(text, next));
  }
  return !isGlue(after);
}

// Stored in folded form, without apostrophes, so look them up with the result of foldedLetters().
const QSet<QString>& negations() {
  static const QSet<QString> words{"no", "not", "never", "none", "nor", "dont", "cant", "wont", "isnt"};
  return words;
}

}  // namespace DictionaryRepair

// The heard side ignores case, spaces and punctuation, so "Fire base" and "firebase" share a key.
// The arrow is no letter and cannot occur in the folded part, which keeps the two sides apart.
QString SoundAlikeFix::key() const {
  return DictionaryRepair::foldedLetters(heard) + QChar(0x2192) + wordchecktext::lowerCased(written);
}

}  // namespace pellumar
