/*
 * Turns raw class numbers into tag values, and a punctuation tag into the text it writes. The
 * casts use a number directly as the enumerator's value, so the order of the enumerators and the
 * limits here have to change together.
 */
#include "pellumar/core/text/formatting/tagger/WordTags.h"

namespace pellumar::WordTagClasses {

QString mark(WordTags::Punctuation punctuation) {
  switch (punctuation) {
    case WordTags::Punctuation::none: return QString();
    case WordTags::Punctuation::comma: return QStringLiteral(",");
    case WordTags::Punctuation::stop: return QStringLiteral(".");
    case WordTags::Punctuation::question: return QStringLiteral("?");
    case WordTags::Punctuation::exclamation: return QStringLiteral("!");
    case WordTags::Punctuation::colon: return QStringLiteral(":");
    case WordTags::Punctuation::semicolon: return QStringLiteral(";");
    case WordTags::Punctuation::hyphen: return QStringLiteral("-");
  }
  return QString();
}

std::optional<WordTags::Punctuation> punctuation(int rawValue) {
  // Casting comes after the range check, so a class number such as 8 yields no value and resolve
  // leaves the tag as it was.
  if (rawValue < 0 || rawValue > 7) return std::nullopt;
  return static_cast<WordTags::Punctuation>(rawValue);
}

std::optional<WordTags::Casing> casing(int rawValue) {
  if (rawValue < 0 || rawValue > 3) return std::nullopt;
  return static_cast<WordTags::Casing>(rawValue);
}

std::optional<WordTags::Deletion> deletion(int rawValue) {
  if (rawValue < 0 || rawValue > 3) return std::nullopt;
  return static_cast<WordTags::Deletion>(rawValue);
}

}  // namespace pellumar::WordTagClasses
