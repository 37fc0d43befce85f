/*
 * Looks up the card's texts in the application's translations and fills in a single argument.
 */
#include "screens/sharecard/ShareCardTexts.h"

#include <QCoreApplication>

namespace pellumar::app::ShareCardTexts {

QString text(const char* key) { return QCoreApplication::translate("ShareHighlightCard", key); }

QString text(const char* key, const QString& argument) {
  QString pattern = text(key);
  for (const QLatin1String placeholder : {QLatin1String("%lld"), QLatin1String("%@")}) {
    const qsizetype at = pattern.indexOf(placeholder);
    // Only one placeholder is replaced, and the inserted argument isn't searched, so percent signs
    // in it survive.
    if (at >= 0) return pattern.replace(at, placeholder.size(), argument);
  }
  return pattern;
}

}  // namespace pellumar::app::ShareCardTexts
