/*
 * Rewrites the non-Latin stretches of a text in Latin letters and copies the rest as it is.
 * latinScript walks the text character by character, gathers neighbouring non-Latin characters in
 * run, and converts the run as a whole once another kind of character or the end of the text
 * closes it.
 */
#include "pellumar/core/language/LocalTransliterator.h"

#include <unicode/uchar.h>

#include <cstring>

#include <QList>

#include "base/TextTransforms.h"

namespace pellumar::LocalTransliterator {

namespace {

bool isNonLatinLetter(char32_t scalar) {
  if (scalar <= 0x7F || !u_hasBinaryProperty(static_cast<UChar32>(scalar), UCHAR_ALPHABETIC)) return false;
  char name[128];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t length = u_charName(static_cast<UChar32>(scalar), U_UNICODE_CHAR_NAME, name, sizeof name, &status);
  // A letter without a name is not known to be Latin.
  if (U_FAILURE(status) || length <= 0) return true;
  // The Unicode name of é contains LATIN, so it stays out of runs and keeps its accent, whereas
  // Cyrillic я joins one.
  return std::strstr(name, "LATIN") == nullptr;
}

bool belongsToNonLatinRun(const QString& character) {
  for (const char32_t scalar : character.toUcs4()) {
    if (isNonLatinLetter(scalar)) return true;
  }
  return false;
}

}  // namespace

QString latinScript(const QString& text) {
  QString output;
  QString run;
  const auto flush = [&] {
    if (run.isEmpty()) return;
    QString latin = texttransforms::toLatin(run).value_or(QString());
    // Each failed or empty conversion falls back to the stage before it, so a run is never lost.
    if (latin.isEmpty()) latin = run;
    QString stripped = texttransforms::strippingDiacritics(latin).value_or(QString());
    if (stripped.isEmpty()) stripped = latin;
    output += stripped;
    run.clear();
  };
  texttransforms::forEachCharacter(text, [&](const QString& character) {
    if (belongsToNonLatinRun(character)) {
      run += character;
      return;
    }
    flush();
    output += character;
  });
  flush();
  return output;
}

}  // namespace pellumar::LocalTransliterator
