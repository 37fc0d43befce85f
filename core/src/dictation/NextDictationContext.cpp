#include "pellumar/core/dictation/NextDictationContext.h"

namespace pellumar::NextDictationContext {

QString sanitized(const QString& text) {
  QString spaced = text;
  spaced.replace(QStringLiteral("<|"), QStringLiteral(" "));
  spaced.replace(QStringLiteral("|>"), QStringLiteral(" "));
  for (QChar& c : spaced) {
    if (c.unicode() < 32 || c.unicode() == 127) c = QLatin1Char(' ');
  }
  QString collapsed;
  collapsed.reserve(spaced.size());
  for (const QChar c : spaced) {
    if (c == QLatin1Char(' ') && (collapsed.isEmpty() || collapsed.back() == QLatin1Char(' '))) continue;
    collapsed.append(c);
  }
  while (!collapsed.isEmpty() && collapsed.back() == QLatin1Char(' ')) collapsed.chop(1);
  // Characters, not UTF-16 units: a cut never splits a surrogate pair.
  qsizetype kept = 0;
  qsizetype characters = 0;
  while (kept < collapsed.size() && characters < maximumCharacterCount) {
    kept += (collapsed[kept].isHighSurrogate() && kept + 1 < collapsed.size() && collapsed[kept + 1].isLowSurrogate()) ? 2 : 1;
    ++characters;
  }
  return collapsed.left(kept);
}

}  // namespace pellumar::NextDictationContext
