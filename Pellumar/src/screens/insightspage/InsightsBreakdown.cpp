/*
 * Shapes an insights report into the ranked rows and texts of the usage card. The application and
 * category lists go through one shared row builder, which measures each entry twice: against all
 * words of the range for the percentage, and against the first entry for the bar. Applications are
 * cut to a limited number of rows, and the subtitle and the remainder line count from the full
 * list. Nothing is kept between calls, so the results follow from the arguments and the text
 * lookups alone.
 */
#include "screens/insightspage/InsightsBreakdown.h"

#include <QTimeZone>
#include <cmath>

#include "screens/insightspage/InsightsTexts.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app::InsightsBreakdown {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;
using storage::DictationCategory;

// The two shares have different bases: with 300 words of a total of 1200 and a scale of 600,
// percent is 25 and fraction is 0.5. The scale must not be zero, which barScale ensures.
Row row(QString id, QString name, qint64 words, qint64 total, double scale, std::size_t rank) {
  Row out;
  out.id = std::move(id);
  out.name = std::move(name);
  out.wordCount = words;
  out.percent = percent(words, total);
  out.fraction = static_cast<double>(words) / scale;
  out.rank = rank;
  out.hue = VornDesign::Insights::rankColor(rank);
  return out;
}

QString count(std::size_t n) { return QString::number(static_cast<qulonglong>(n)); }
}  // namespace

// The cut starts one above the kept number: 7 applications give 7 rows, while 8 give 7 rows and
// leave 1 for the remainder line.
std::size_t shownApplicationCount(std::size_t count) {
  return count >= cutApplicationsFrom ? keptApplications : count;
}

// The floor of 1 keeps the division in row defined for an empty list or a top entry without words.
double barScale(std::optional<qint64> topWordCount) {
  if (!topWordCount || *topWordCount < 1) return 1;
  return static_cast<double>(*topWordCount);
}

int percent(qint64 count, qint64 total) {
  if (total < 1) return 0;
  // Each row is rounded by itself, so a column need not add up to 100: three equal shares show 33,
  // 33 and 33.
  return static_cast<int>(std::round(static_cast<double>(count) / static_cast<double>(total) * 100.0));
}

std::vector<Row> applicationRows(const storage::InsightsReport& report) {
  const auto& applications = report.applications;
  const std::size_t shown = shownApplicationCount(applications.size());
  // The first entry is taken as the largest without sorting here, so fractions stay within 0 to 1
  // only while the report lists applications by descending word count.
  const double scale = barScale(applications.empty() ? std::nullopt : std::optional(applications.front().wordCount));
  std::vector<Row> rows;
  rows.reserve(shown);
  for (std::size_t i = 0; i < shown; ++i) {
    const auto& application = applications[i];
    Row r = row(application.bundleIdentifier, application.displayName, application.wordCount, report.current.words(),
                scale, i);
    r.bundleIdentifier = application.bundleIdentifier;
    rows.push_back(std::move(r));
  }
  return rows;
}

std::vector<Row> categoryRows(const storage::InsightsReport& report) {
  const auto& categories = report.categories;
  const double scale = barScale(categories.empty() ? std::nullopt : std::optional(categories.front().wordCount));
  std::vector<Row> rows;
  rows.reserve(categories.size());
  for (std::size_t i = 0; i < categories.size(); ++i) {
    const auto& category = categories[i];
    // The pointer from qPrintable lasts only until the end of this full expression, so the text
    // call has to stay inside it.
    Row r = row(storage::toString(category.category), text(qPrintable(storage::displayName(category.category))),
                category.wordCount, report.current.words(), scale, i);
    r.systemImage = categorySymbol(category.category);
    r.category = category.category;
    rows.push_back(std::move(r));
  }
  return rows;
}

qint64 applicationsNotShown(const storage::InsightsReport& report) {
  const std::size_t all = report.applications.size();
  // The unsigned subtraction cannot wrap, because the shown count is at most the full count.
  return static_cast<qint64>(all - shownApplicationCount(all));
}

QString applicationsSubtitle(const storage::InsightsReport& report) {
  return fill("%lld apps", {count(report.applications.size())});
}

QString categoriesSubtitle(const storage::InsightsReport& report) {
  return fill("%lld categories", {count(report.categories.size())});
}

QString moreApplicationsLine(const storage::InsightsReport& report) {
  const qint64 rest = applicationsNotShown(report);
  return rest > 0 ? fill("and %lld more apps", {QString::number(rest)}) : QString();
}

QString emptyText() { return text("No dictations in this range yet."); }

QString categorySymbol(DictationCategory category) {
  switch (category) {
    case DictationCategory::documents: return QStringLiteral("doc.text");
    case DictationCategory::email: return QStringLiteral("envelope");
    case DictationCategory::workMessages: return QStringLiteral("briefcase");
    case DictationCategory::personalMessages: return QStringLiteral("message");
    case DictationCategory::aiPrompts: return QStringLiteral("sparkles");
    case DictationCategory::notes: return QStringLiteral("note.text");
    case DictationCategory::development: return QStringLiteral("terminal");
    case DictationCategory::other: return QStringLiteral("ellipsis");
  }
  // Reached only by a value outside the enumerators; the switch has no default, so compilers can
  // warn when a new category lacks a case.
  return QStringLiteral("ellipsis");
}

QString wordCountText(qint64 words, const QLocale& locale) {
  QLocale grouped = locale;
  // Clears the option that drops group separators, which the C locale sets by default, so 12345
  // reads as 12,345 there too.
  grouped.setNumberOptions(grouped.numberOptions() & ~QLocale::OmitGroupSeparator);
  return grouped.toString(words);
}

QString percentText(int percent) { return fill("%lld%%", {QString::number(percent)}); }

QString spokenValue(const Row& row, const QLocale& locale) {
  return fill("%@ words, %lld percent", {wordCountText(row.wordCount, locale), QString::number(row.percent)});
}

QString tooltip(const Row& row) { return fill("Show dictations in %@", {row.name}); }

QString initial(const QString& name) {
  if (name.isEmpty()) return QStringLiteral("?");
  // A character outside the basic plane is two code units; both belong to the letter.
  const qsizetype length = name.at(0).isHighSurrogate() && name.size() > 1 ? 2 : 1;
  return name.left(length).toUpper();
}

storage::DateInterval handOffInterval(const std::optional<storage::DateInterval>& selectedInterval, const QDateTime& now) {
  if (selectedInterval) return *selectedInterval;
  // All time has no window of its own, so it is given a concrete start that the History list can
  // filter by.
  return {QDateTime::fromMSecsSinceEpoch(0, QTimeZone::utc()), now};
}

}  // namespace pellumar::app::InsightsBreakdown
