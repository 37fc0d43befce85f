#include "pellumar/core/insertion/InsertableText.h"

namespace pellumar::InsertableText {

namespace {

bool isRemovedControl(char16_t unit) {
  if (unit == u'\t' || unit == u'\n' || unit == u'\r') return false;
  return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f);
}

}  // namespace

QString withoutControlCharacters(const QString& text) {
  // Control characters are single code units, never halves of a surrogate pair.
  QString kept;
  kept.reserve(text.size());
  for (const QChar character : text) {
    if (!isRemovedControl(character.unicode())) kept.append(character);
  }
  return kept;
}

bool isLineBreak(QChar character) { return character == u'\n' || character == u'\r'; }

QString withoutTrailingLineBreaks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && isLineBreak(text.at(end - 1))) --end;
  return text.left(end);
}

}  // namespace pellumar::InsertableText
