/*
 * Translates the key first and then fills the result in one left-to-right pass, so arguments
 * follow the order of the placeholders in the translated text.
 */
#include "screens/insightspage/InsightsTexts.h"

#include <QCoreApplication>

namespace pellumar::app::InsightsTexts {

QString text(const char* key) { return QCoreApplication::translate("InsightsScreen", key); }

QString fill(const char* key, const QStringList& arguments) {
  const QString pattern = text(key);
  QString out;
  qsizetype next = 0;
  for (qsizetype i = 0; i < pattern.size(); ++i) {
    if (pattern[i] == u'%') {
      const QStringView rest = QStringView(pattern).mid(i);
      // Taking the pair whole makes "%%@" come out as "%@" without using an argument.
      if (rest.startsWith(u"%%")) {
        out += u'%';
        i += 1;
        continue;
      }
      const qsizetype length = rest.startsWith(u"%@") ? 2 : rest.startsWith(u"%lld") ? 4 : 0;
      if (length > 0) {
        // A placeholder with no argument left vanishes; surplus arguments are ignored.
        if (next < arguments.size()) out += arguments[next++];
        i += length - 1;
        continue;
      }
    }
    out += pattern[i];
  }
  return out;
}

}  // namespace pellumar::app::InsightsTexts
