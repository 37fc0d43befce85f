/*
 * Converts a History tab to its stored text and back, and to the scope it lists; reading back
 * compares against the same text that writing produces, so the two directions cannot differ.
 */
#include "screens/historypage/HistoryTabs.h"

namespace pellumar::app::HistoryTabs {

QString rawValue(HistoryTab tab) {
  switch (tab) {
    case HistoryTab::dictations:
      return QStringLiteral("dictations");
    case HistoryTab::recovery:
      return QStringLiteral("recovery");
    case HistoryTab::audio:
      return QStringLiteral("audio");
  }
  return QStringLiteral("dictations");
}

std::optional<HistoryTab> fromRawValue(const QString& raw) {
  // A new tab must be added to this list by hand: left out, its stored text would restore as
  // Dictations.
  for (HistoryTab tab : {HistoryTab::dictations, HistoryTab::recovery, HistoryTab::audio}) {
    if (raw == rawValue(tab)) return tab;
  }
  return std::nullopt;
}

HistoryTab restored(const std::optional<QString>& stored) {
  return stored ? fromRawValue(*stored).value_or(HistoryTab::dictations) : HistoryTab::dictations;
}

std::optional<HistoryScope> scope(HistoryTab tab) {
  switch (tab) {
    case HistoryTab::dictations:
      return HistoryScope::all;
    case HistoryTab::recovery:
      return HistoryScope::recovery;
    case HistoryTab::audio:
      return std::nullopt;
  }
  return std::nullopt;
}

}  // namespace pellumar::app::HistoryTabs
