#include "pellumar/core/insertion/Graphemes.h"

#include <QList>
#include <memory>
#include <unicode/brkiter.h>
#include <unicode/unistr.h>

namespace pellumar::Graphemes {

std::vector<QString> split(const QString& text) {
  std::vector<QString> characters;
  if (text.isEmpty()) return characters;
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> breaks(icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !breaks) {
    for (const uint scalar : text.toUcs4()) {
      const char32_t character = scalar;
      characters.push_back(QString::fromUcs4(&character, 1));
    }
    return characters;
  }
  const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()), text.size());
  breaks->setText(unicode);
  for (int32_t start = breaks->first(), end = breaks->next(); end != icu::BreakIterator::DONE;
       start = end, end = breaks->next()) {
    characters.push_back(text.mid(start, end - start));
  }
  return characters;
}

}  // namespace pellumar::Graphemes
