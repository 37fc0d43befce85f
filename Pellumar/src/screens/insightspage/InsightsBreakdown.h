#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <cstddef>
#include <optional>
#include <vector>

#include "pellumar/core/design/VornColor.h"
#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/insights/DateInterval.h"
#include "pellumar/storage/insights/InsightsReport.h"

namespace pellumar::app {

// The "Where you dictate" card of the Insights page: where the words of the range went, by
// application or by category, as ranked rows with a share bar, the word count and the share of
// all words. Plain values worked out from the report; the page hands them to its QML.
namespace InsightsBreakdown {

// A list this long or longer is cut to `keptApplications` rows and a line for the rest; a list
// of exactly seven shows them all rather than a line for none.
inline constexpr std::size_t cutApplicationsFrom = 8;
inline constexpr std::size_t keptApplications = 7;

struct Row {
  // The application's id (as the history recorded it) or the category's raw value.
  QString id;
  QString name;
  qint64 wordCount = 0;
  // Of all words of the range, 0 to 100.
  int percent = 0;
  // The bar's length against the top row, 0 to 1.
  double fraction = 0;
  // Zero-based place in the list; its colour is the rank colour of that place.
  std::size_t rank = 0;
  VornColor hue;
  // The category's symbol; empty for an application.
  QString systemImage;
  // What the hand-off into History narrows by: the application's id, or the category.
  std::optional<QString> bundleIdentifier;
  std::optional<storage::DictationCategory> category;
};

// How many of `count` applications get a row.
std::size_t shownApplicationCount(std::size_t count);
// The word count a full bar stands for: the top row's, but never below 1.
double barScale(std::optional<qint64> topWordCount);
// `count` as a share of `total` in whole percent, rounded half away from zero; 0 when the range
// has no words.
int percent(qint64 count, qint64 total);

std::vector<Row> applicationRows(const storage::InsightsReport& report);
std::vector<Row> categoryRows(const storage::InsightsReport& report);
// The applications left out of the rows.
qint64 applicationsNotShown(const storage::InsightsReport& report);

// The card's subtitle: every entry of the list shown, not only the rows drawn.
QString applicationsSubtitle(const storage::InsightsReport& report);
QString categoriesSubtitle(const storage::InsightsReport& report);
// "and 2 more apps"; empty when every application has a row.
QString moreApplicationsLine(const storage::InsightsReport& report);
QString emptyText();

QString categorySymbol(storage::DictationCategory category);
QString wordCountText(qint64 words, const QLocale& locale);
QString percentText(int percent);
QString spokenValue(const Row& row, const QLocale& locale);
QString tooltip(const Row& row);
// The letter tile of an application without an icon: its name's first character upper-cased,
// "?" for no name.
QString initial(const QString& name);

// The dates the History list is narrowed to for a row: the range's window, or from the epoch to
// `now` for all time.
storage::DateInterval handOffInterval(const std::optional<storage::DateInterval>& selectedInterval, const QDateTime& now);

}  // namespace InsightsBreakdown

}  // namespace pellumar::app
