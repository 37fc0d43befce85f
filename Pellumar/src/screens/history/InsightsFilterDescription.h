#pragma once

#include <QDateTime>
#include <QString>
#include <QTimeZone>
#include <optional>
#include <unicode/locid.h>

#include "pellumar/storage/history/DictationCategory.h"

namespace pellumar::app {

// The line that says what the insights page narrowed the history to: "Mar 1, 2026 – Mar 7, 2026",
// then " · " and the category, then " · " and the application (its name as the first listed record
// gives it, else its bundle identifier), or " · Not inserted or unattributed" for dictations
// attributed to no application. The end is exclusive, so a window ending at midnight names the day
// before.
namespace InsightsFilterDescription {

struct Filter {
  QDateTime start;
  QDateTime end;
  std::optional<storage::DictationCategory> category;
  // The empty text stands for dictations attributed to no application.
  std::optional<QString> bundleIdentifier;
  // The target application name of the first listed record, if it has one.
  std::optional<QString> firstRecordAppName;
};

QString describe(const Filter& filter, const icu::Locale& locale, const QTimeZone& zone);

}  // namespace InsightsFilterDescription

}  // namespace pellumar::app
