/*
 * Cuts text into spans in one forward walk, reading whole code points but recording UTF-16
 * offsets, with each end one past the last unit. The spans can therefore be passed to QString::mid
 * directly, as the word split does.
 */
#include "base/TextRuns.h"

#include <unicode/utf16.h>

namespace pellumar::textruns {

QList<Regex::RegexSpan> nonBlankRuns(const QString& text) {
  QList<Regex::RegexSpan> runs;
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const int32_t size = static_cast<int32_t>(text.size());
  int32_t at = 0;
  // -1 means no run is open. For "ab  c" the first blank closes {0, 2}, the second finds nothing
  // to close, and {4, 5} is added after the loop.
  qsizetype runStart = -1;
  while (at < size) {
    // Kept because U16_NEXT moves past the character, while a run must end before its blank.
    const int32_t here = at;
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    if (isPatternSpace(c)) {
      if (runStart >= 0) runs.append({runStart, here});
      runStart = -1;
    } else if (runStart < 0) {
      runStart = here;
    }
  }
  if (runStart >= 0) runs.append({runStart, size});
  return runs;
}

QStringList blankSeparatedWords(const QString& text) {
  QStringList words;
  for (const Regex::RegexSpan& run : nonBlankRuns(text)) words.append(text.mid(run.start, run.end - run.start));
  return words;
}

QList<Regex::RegexSpan> wordBlankOtherRuns(const QString& text, qsizetype limit) {
  enum class Kind { word, blank, other };
  const auto kindOf = [](UChar32 c) {
    if (c == u'_' || (U_GET_GC_MASK(c) & (U_GC_L_MASK | U_GC_M_MASK | U_GC_N_MASK)) != 0) return Kind::word;
    return isPatternSpace(c) ? Kind::blank : Kind::other;
  };
  QList<Regex::RegexSpan> runs;
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const int32_t size = static_cast<int32_t>(text.size());
  int32_t at = 0;
  // The size never equals a negative limit, so -1 reads everything; 0 gives no runs.
  while (at < size && runs.size() != limit) {
    const int32_t start = at;
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    const Kind kind = kindOf(c);
    while (kind != Kind::other && at < size) {
      // Looks ahead on a copy of the offset, so the character that ends a run starts the next one:
      // "a1, b" gives {0, 2}, {2, 3}, {3, 4} and {4, 5}.
      int32_t next = at;
      U16_NEXT(units, next, size, c);
      if (kindOf(c) != kind) break;
      at = next;
    }
    runs.append({start, at});
  }
  return runs;
}

bool hasDecimalDigit(const QString& text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const int32_t size = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < size;) {
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    if (u_charType(c) == U_DECIMAL_DIGIT_NUMBER) return true;
  }
  return false;
}

}  // namespace pellumar::textruns
