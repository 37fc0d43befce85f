#include "pellumar/core/learning/DictionaryTerm.h"

#include <algorithm>

#include <unicode/uchar.h>

#include "pellumar/core/base/RegexCache.h"

namespace pellumar {

namespace {

bool holdsNumericCharacter(const QString& text) {
  for (const char32_t scalar : text.toUcs4()) {
    if (u_getNumericValue(static_cast<UChar32>(scalar)) != U_NO_NUMERIC_VALUE) return true;
  }
  return false;
}

}  // namespace

bool DictionaryTerm::isNumberOrTime(const QString& text) {
  // Compatibility composition first, so that full-width digits count as the digits they are.
  const QString folded = text.normalized(QString::NormalizationForm_KC).toLower();
  // Taking the time marker off leaves no numeral that was not there: most words have none and
  // need no pattern.
  if (!holdsNumericCharacter(folded)) return false;
  static const QString timeMarker = QStringLiteral("\\s*(?:[ap]\\.?m\\.?)$");
  static const QString numberOrTime = QStringLiteral("^[\\d\\s:.,/%+\\-]+$");
  // Only a text ending in "m" or "m." (before any last line break) can carry the marker; the
  // patterns are the slow part of a long import, so each runs only where it can change the answer.
  const QString ends = folded.trimmed();
  const bool mayCarryMarker = ends.endsWith(QLatin1Char('m')) || ends.endsWith(QLatin1String("m."));
  const QString bare =
      (mayCarryMarker ? Regex::replacingMatches(RegexCache::expression(timeMarker), folded, QString()) : folded).trimmed();
  if (!holdsNumericCharacter(bare)) return false;
  // A letter is never a digit, a space or one of the marks, so a text holding one is not a number.
  if (std::any_of(bare.cbegin(), bare.cend(), [](QChar unit) { return unit.isLetter(); })) return false;
  return Regex::matchesWhole(RegexCache::expression(numberOrTime), bare);
}

}  // namespace pellumar
