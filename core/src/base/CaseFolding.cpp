/*
 * Prepares a text for many caseless searches and rules out absent literals cheaply. Construction
 * folds the text and sets a bit for each pair of adjacent units; a query tests the literal's pairs
 * first and searches only if all are set. A text with a character that folds to more answers yes
 * to everything, leaving the decision to the real match.
 */
#include "base/CaseFolding.h"

#include <QList>

#include <unicode/uchar.h>
#include <unicode/ustring.h>
#include <unicode/utf16.h>

namespace pellumar::casefolding {

namespace {

// Whether the full case folding of `c` is other than its simple folding (U+00DF, U+FB01 ...).
bool foldsToMore(UChar32 c) {
  UChar source[2];
  int32_t length = 0;
  U16_APPEND_UNSAFE(source, length, c);
  UChar full[8];
  UErrorCode status = U_ZERO_ERROR;
  const int32_t foldedLength = u_strFoldCase(full, 8, source, length, U_FOLD_CASE_DEFAULT, &status);
  // A failure counts as folding to more, which costs only a needless search, while the opposite
  // could hide a match.
  if (U_FAILURE(status)) return true;
  UChar simple[2];
  int32_t simpleLength = 0;
  U16_APPEND_UNSAFE(simple, simpleLength, u_foldCase(c, U_FOLD_CASE_DEFAULT));
  return foldedLength != simpleLength || u_strncmp(full, simple, simpleLength) != 0;
}

}  // namespace

bool expandsWhenFolded(const QString& text) {
  const auto* units = reinterpret_cast<const char16_t*>(text.utf16());
  const int32_t size = static_cast<int32_t>(text.size());
  for (int32_t at = 0; at < size;) {
    if (units[at] < 0x80) {
      ++at;
      continue;
    }
    UChar32 c = 0;
    U16_NEXT(units, at, size, c);
    if (foldsToMore(c)) return true;
  }
  return false;
}

FoldedText::FoldedText(const QString& text) {
  // Most texts are ASCII: folded, their pairs marked and found to expand nowhere in one walk.
  const qsizetype size = text.size();
  const auto* in = reinterpret_cast<const char16_t*>(text.constData());
  QString ascii(size, Qt::Uninitialized);
  auto* out = reinterpret_cast<char16_t*>(ascii.data());
  qsizetype at = 0;
  for (; at < size && in[at] < 0x80; ++at) {
    const char16_t unit = in[at];
    out[at] = unit >= u'A' && unit <= u'Z' ? static_cast<char16_t>(unit + (u'a' - u'A')) : unit;
    if (at > 0) pairs_.set(pairBit(QChar(out[at - 1]), QChar(out[at])));
  }
  if (at == size) {
    folded_ = std::move(ascii);
    return;
  }
  folded_ = caseFolded(text);
  // The ASCII walk stopped part-way, so its pairs are dropped and the whole folded text is counted
  // afresh.
  pairs_.reset();
  for (qsizetype i = 1; i < folded_.size(); ++i) pairs_.set(pairBit(folded_[i - 1], folded_[i]));
  expands_ = expandsWhenFolded(text);
}

bool FoldedText::mayContain(QStringView foldedLiteral) const {
  if (expands_) return true;
  // Different pairs can share a bit, so a clear bit proves absence but a set one proves nothing.
  // The text "cab" sets "ca" and "ab", so "abc" fails at "bc" without a search. A literal of one
  // unit has no pairs and goes straight to the search.
  for (qsizetype at = 1; at < foldedLiteral.size(); ++at) {
    if (!pairs_.test(pairBit(foldedLiteral[at - 1], foldedLiteral[at]))) return false;
  }
  return folded_.contains(foldedLiteral);
}

bool FoldedText::mayContainEvery(QStringView foldedPhrase) const {
  // Words are checked separately, so they may lie apart or in another order: a yes does not mean
  // the phrase is there.
  for (const QStringView word : foldedPhrase.split(u' ')) {
    if (!mayContain(word)) return false;
  }
  return true;
}

}  // namespace pellumar::casefolding
