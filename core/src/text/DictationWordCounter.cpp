#include "pellumar/core/text/DictationWordCounter.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <memory>

namespace pellumar::DictationWordCounter {

namespace wordcounter {

bool holdsWordCharacter(const icu::UnicodeString& text, int32_t start, int32_t end) {
  for (int32_t i = start; i < end;) {
    const UChar32 c = text.char32At(i);
    if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) return true;
    i += U16_LENGTH(c);
  }
  return false;
}

}  // namespace wordcounter

int count(const QString& text) {
  if (text.isEmpty()) return 0;
  // An alias of the QString's own UTF-16, which outlives the iterator.
  const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  // The root locale's rules: the count must not change with the reader's language settings.
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status) || !words) return 0;
  words->setText(unicode);
  int found = 0;
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
    if (wordcounter::holdsWordCharacter(unicode, start, end)) ++found;
  }
  return found;
}

}  // namespace pellumar::DictationWordCounter
