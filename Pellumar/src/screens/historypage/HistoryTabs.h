#pragma once

#include <QString>
#include <optional>

#include "screens/history/HistoryScope.h"

namespace pellumar::app {

// The History section's three tabs, remembered under "history.selectedTab" by raw value.
enum class HistoryTab { dictations, recovery, audio };

namespace HistoryTabs {

inline const QString storageKey = QStringLiteral("history.selectedTab");

QString rawValue(HistoryTab tab);
// Exact match only: any other text, or none, is the Dictations tab.
HistoryTab restored(const std::optional<QString>& stored);
std::optional<HistoryTab> fromRawValue(const QString& rawValue);
// The scope a tab lists; the Audio tab leaves the scope as it was.
std::optional<HistoryScope> scope(HistoryTab tab);

}  // namespace HistoryTabs

}  // namespace pellumar::app
