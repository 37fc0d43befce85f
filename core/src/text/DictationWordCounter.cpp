#include "pellumar/core/text/DictationWordCounter.h"

#include <QScopeGuard>

#include <memory>

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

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
  // An alias of the QString's own UTF-16, which outlives the count.
  const icu::UnicodeString unicode(false, reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  // The root locale's rules: the count must not change with the reader's language settings. Each
  // thread keeps its iterator: making one costs more than counting a sentence, and the chain
  // counts its text at several steps.
  thread_local const std::unique_ptr<icu::BreakIterator> kept = [] {
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> made(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
    return U_SUCCESS(status) ? std::move(made) : nullptr;
  }();
  icu::BreakIterator* words = kept.get();
  if (!words) return 0;
  words->setText(unicode);
  // The iterator refers to `unicode`, which goes with this call: it is pointed at nothing when done.
  static const icu::UnicodeString nothing;
  const auto release = qScopeGuard([words] { words->setText(nothing); });
  int found = 0;
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
    if (wordcounter::holdsWordCharacter(unicode, start, end)) ++found;
  }
  return found;
}

}  // namespace pellumar::DictationWordCounter
