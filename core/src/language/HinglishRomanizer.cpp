#include "pellumar/core/language/HinglishRomanizer.h"

#include <QList>

#include "base/TextTransforms.h"

namespace pellumar::HinglishRomanizer {

namespace {

bool isDevanagariScalar(char32_t scalar) { return scalar >= 0x0900 && scalar <= 0x0963; }

bool isConsonant(char32_t scalar) {
  return (scalar >= 0x0915 && scalar <= 0x0939) || (scalar >= 0x0958 && scalar <= 0x095F);
}

bool isNasalSign(char32_t scalar) { return scalar == 0x0901 || scalar == 0x0902; }

bool belongsToDevanagariWord(const QString& character) {
  for (const char32_t scalar : character.toUcs4()) {
    if (isDevanagariScalar(scalar)) return true;
  }
  return false;
}

QString romanizeWord(const QString& word) {
  const QList<uint> scalars = word.toUcs4();
  // A nasal sign reads as a final "n": write it as the letter na with a virama.
  QString rewritten;
  for (const char32_t scalar : scalars) {
    if (isNasalSign(scalar)) {
      rewritten += QChar(0x0928);
      rewritten += QChar(0x094D);
    } else {
      rewritten += QString::fromUcs4(&scalar, 1);
    }
  }

  QString latin = texttransforms::toLatin(rewritten).value_or(rewritten);
  latin.replace(QChar(0x0101), QLatin1String("aa"));
  latin.replace(QChar(0x016B), QLatin1String("oo"));
  latin.replace(QChar(0x015B), QLatin1String("sh"));
  latin.replace(QChar(0x1E63), QLatin1String("sh"));
  latin.remove(QLatin1Char('\''));
  QString result = texttransforms::strippingDiacritics(latin).value_or(latin).toLower();

  // A word ending in a bare consonant drops the transliteration's inherent final vowel; a long
  // final "aa" is written with one "a".
  if (!scalars.isEmpty() && isConsonant(scalars.last()) && result.endsWith(QLatin1Char('a'))) {
    result.chop(1);
  } else if (result.endsWith(QLatin1String("aa"))) {
    result.chop(1);
  }
  return result;
}

}  // namespace

bool containsDevanagari(const QString& text) {
  for (qsizetype i = 0; i < text.size(); ++i) {
    // Devanagari lies in the basic plane, so each code unit is a whole scalar here.
    if (isDevanagariScalar(text[i].unicode())) return true;
  }
  return false;
}

QString romanize(const QString& text) {
  if (!containsDevanagari(text)) return text;
  QString output;
  QString word;
  const auto flush = [&] {
    if (word.isEmpty()) return;
    output += romanizeWord(word);
    word.clear();
  };
  texttransforms::forEachCharacter(text, [&](const QString& character) {
    if (belongsToDevanagariWord(character)) {
      word += character;
      return;
    }
    flush();
    output += character;
  });
  flush();
  return output;
}

}  // namespace pellumar::HinglishRomanizer
