#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "pellumar/storage/history/DictationRecord.h"

namespace pellumar::app {

// Which half of the history the screens list: the standard history, or the Recovery Inbox of
// dictations that failed or were kept only in part (a partial dictation is a recovery record even
// when its text was inserted).
enum class HistoryScope { all, recovery };

namespace HistoryScopes {

// "All" and "Recovery Inbox", which are also what the scope picker shows.
QString toString(HistoryScope scope);
std::optional<HistoryScope> fromString(const QString& rawValue);

bool contains(HistoryScope scope, const storage::DictationRecord& record);
// The records of `records` in the scope, in their order.
std::vector<storage::DictationRecord> filter(const std::vector<storage::DictationRecord>& records, HistoryScope scope);

}  // namespace HistoryScopes

}  // namespace pellumar::app
