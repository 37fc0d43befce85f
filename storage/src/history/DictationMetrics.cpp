#include "pellumar/storage/history/DictationMetrics.h"

#include <unicode/brkiter.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace pellumar::storage::DictationMetrics {

qint64 wordCount(const QString& text) {
  if (text.isEmpty()) return 0;
  const icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::BreakIterator> words(icu::BreakIterator::createWordInstance(icu::Locale::getRoot(), status));
  if (U_FAILURE(status)) return 0;
  words->setText(unicode);
  qint64 count = 0;
  int32_t start = words->first();
  for (int32_t end = words->next(); end != icu::BreakIterator::DONE; start = end, end = words->next()) {
    for (int32_t i = start; i < end;) {
      const UChar32 c = unicode.char32At(i);
      if (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) {
        ++count;
        break;
      }
      i += U16_LENGTH(c);
    }
  }
  return count;
}

double wordsPerMinute(qint64 wordCount, double durationSeconds) {
  if (wordCount < 0) return 0;
  if (!std::isfinite(durationSeconds) || durationSeconds <= 0) return 0;
  return static_cast<double>(wordCount) / (durationSeconds / 60.0);
}

}  // namespace pellumar::storage::DictationMetrics
