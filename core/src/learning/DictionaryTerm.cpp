#include "pellumar/core/learning/DictionaryTerm.h"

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
  static const QString timeMarker = QStringLiteral("\\s*(?:[ap]\\.?m\\.?)$");
  static const QString numberOrTime = QStringLiteral("^[\\d\\s:.,/%+\\-]+$");
  const QString bare = Regex::replacingMatches(RegexCache::expression(timeMarker), folded, QString()).trimmed();
  if (!holdsNumericCharacter(bare)) return false;
  return Regex::matchesWhole(RegexCache::expression(numberOrTime), bare);
}

}  // namespace pellumar
