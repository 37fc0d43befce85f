#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// The search of the history lists: a record matches when its final transcript, or failing that its
// target application's name, contains the search text with letter case ignored. Accents count
// ("resume" does not find "résumé"), but a letter typed with its accent combined matches the same
// letter stored precomposed. Nothing else of a record is searched; a missing text never matches.
namespace HistorySearch {

// Case-folded (fully: "Straße" and "STRASSE" agree) and canonically composed.
QString fold(const QString& text);
// What a search text looks for: trimmed of white space and line breaks, then folded; empty when
// the text asks for nothing, and every record is listed.
QString needle(const QString& searchText);

// A record's searchable texts, already folded.
struct FoldedRecord {
  std::optional<QString> finalTranscript;
  std::optional<QString> targetAppName;
};
FoldedRecord fold(const storage::DictationRecord& record);
bool matches(const FoldedRecord& record, const QString& needle);

// The matching records in their order, folding each as it goes.
std::vector<storage::DictationRecord> filter(const std::vector<storage::DictationRecord>& records,
                                             const QString& searchText);

}  // namespace HistorySearch

}  // namespace pellumar::app
