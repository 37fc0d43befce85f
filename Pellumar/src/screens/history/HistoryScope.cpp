/*
 * Converts history scopes to and from their names and splits records between them.
 */
#include "screens/history/HistoryScope.h"

namespace pellumar::app::HistoryScopes {

QString toString(HistoryScope scope) {
  switch (scope) {
    case HistoryScope::all: return QStringLiteral("All");
    case HistoryScope::recovery: return QStringLiteral("Recovery Inbox");
  }
  return {};
}

std::optional<HistoryScope> fromString(const QString& rawValue) {
  // Compares with toString(), so the two directions cannot drift apart; the match is exact, letter
  // case included.
  for (HistoryScope scope : {HistoryScope::all, HistoryScope::recovery})
    if (toString(scope) == rawValue) return scope;
  return std::nullopt;
}

// Each record is in exactly one scope: a recovery record gives true == false for `all`, so that
// scope leaves it out.
bool contains(HistoryScope scope, const storage::DictationRecord& record) {
  return record.belongsToRecoveryHistory() == (scope == HistoryScope::recovery);
}

std::vector<storage::DictationRecord> filter(const std::vector<storage::DictationRecord>& records, HistoryScope scope) {
  std::vector<storage::DictationRecord> kept;
  for (const auto& record : records)
    if (contains(scope, record)) kept.push_back(record);
  return kept;
}

}  // namespace pellumar::app::HistoryScopes
