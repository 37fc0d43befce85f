#include "pellumar/core/insertion/TextBeforeCaret.h"

#include <algorithm>

namespace pellumar::TextBeforeCaret {

QString window(const QString& value, qsizetype caret, qsizetype limit) {
  const qsizetype end = std::clamp<qsizetype>(caret, 0, value.size());
  const qsizetype start = std::max<qsizetype>(0, end - std::max<qsizetype>(0, limit));
  QString result = value.mid(start, end - start);
  // Repair what the cut (or the source) left unpaired, as a UTF-16 decoder would.
  for (qsizetype i = 0; i < result.size(); ++i) {
    const QChar unit = result.at(i);
    if (unit.isHighSurrogate()) {
      if (i + 1 < result.size() && result.at(i + 1).isLowSurrogate()) {
        ++i;
        continue;
      }
      result[i] = QChar::ReplacementCharacter;
    } else if (unit.isLowSurrogate()) {
      result[i] = QChar::ReplacementCharacter;
    }
  }
  return result;
}

}  // namespace pellumar::TextBeforeCaret
