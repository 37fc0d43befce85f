/*
 * Finds history records by text, with query and record passed through the same fold() so that a
 * plain substring test can compare them. needle() prepares the query once, and filter() folds each
 * record before matches() looks at it.
 */
#include "screens/history/HistorySearch.h"

#include <unicode/normalizer2.h>
#include <unicode/unistr.h>

namespace pellumar::app::HistorySearch {

QString fold(const QString& text) {
  icu::UnicodeString unicode(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
  unicode.foldCase(U_FOLD_CASE_DEFAULT);
  UErrorCode status = U_ZERO_ERROR;
  // Composing comes after case folding, so "E" with a combining acute ends as the single letter
  // "é". If ICU reports a failure, the case-folded text is used uncomposed.
  const icu::Normalizer2* composed = icu::Normalizer2::getNFCInstance(status);
  if (U_SUCCESS(status)) {
    icu::UnicodeString normalized = composed->normalize(unicode, status);
    if (U_SUCCESS(status)) unicode = std::move(normalized);
  }
  // The length is passed because ICU's buffer need not end in a null; QString copies the
  // characters before `unicode` goes away.
  return QString(reinterpret_cast<const QChar*>(unicode.getBuffer()), unicode.length());
}

QString needle(const QString& searchText) {
  const QString trimmed = searchText.trimmed();
  return trimmed.isEmpty() ? QString() : fold(trimmed);
}

FoldedRecord fold(const storage::DictationRecord& record) {
  FoldedRecord folded;
  // A missing text stays nullopt, which matches() skips.
  if (record.finalTranscript) folded.finalTranscript = fold(*record.finalTranscript);
  if (record.targetAppName) folded.targetAppName = fold(*record.targetAppName);
  return folded;
}

bool matches(const FoldedRecord& record, const QString& needle) {
  if (needle.isEmpty()) return true;
  return (record.finalTranscript && record.finalTranscript->contains(needle)) ||
         (record.targetAppName && record.targetAppName->contains(needle));
}

std::vector<storage::DictationRecord> filter(const std::vector<storage::DictationRecord>& records,
                                             const QString& searchText) {
  const QString wanted = needle(searchText);
  if (wanted.isEmpty()) return records;
  std::vector<storage::DictationRecord> kept;
  for (const auto& record : records)
    if (matches(fold(record), wanted)) kept.push_back(record);
  return kept;
}

}  // namespace pellumar::app::HistorySearch
