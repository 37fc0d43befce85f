#include "pellumar/core/insertion/InsertableText.h"

#include <algorithm>

namespace pellumar::InsertableText {

namespace {

bool isBidirectionalControl(char16_t unit) {
  return unit == 0x061c || unit == 0x200e || unit == 0x200f || (unit >= 0x202a && unit <= 0x202e) ||
         (unit >= 0x2066 && unit <= 0x2069);
}

bool isRemovedControl(char16_t unit) {
  if (unit == u'\t' || unit == u'\n' || unit == u'\r') return false;
  return unit < 0x20 || (unit >= 0x7f && unit <= 0x9f) || isBidirectionalControl(unit);
}

}  // namespace

QString withoutControlCharacters(const QString& text) {
  // Control characters, bidirectional ones too, are single code units, never halves of a
  // surrogate pair.
  QString kept;
  kept.reserve(text.size());
  for (const QChar character : text) {
    if (!isRemovedControl(character.unicode())) kept.append(character);
  }
  return kept;
}

bool isInsertableAsIs(const QString& text) {
  return std::none_of(text.begin(), text.end(), [](QChar character) { return isRemovedControl(character.unicode()); });
}

bool isLineBreak(QChar character) { return character == u'\n' || character == u'\r'; }

QString withoutTrailingLineBreaks(const QString& text) {
  qsizetype end = text.size();
  while (end > 0 && isLineBreak(text.at(end - 1))) --end;
  return text.left(end);
}

}  // namespace pellumar::InsertableText
