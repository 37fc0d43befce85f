#include "pellumar/storage/insights/InsightsReport.h"

#include <QHash>
#include <algorithm>
#include <cmath>
#include <unordered_map>

#include "insights/ActivityStreaks.h"
#include "insights/InsightDays.h"
#include "insights/InsightsReportSteps.h"

namespace pellumar::storage {

namespace {

using InsightInstants::epoch;
using InsightInstants::milliseconds;

bool isBlank(const std::optional<QString>& name) { return !name || name->trimmed().isEmpty(); }

struct ApplicationGroup {
  qint64 count = 0;
  qint64 words = 0;
  std::optional<QString> name;
};

std::vector<ApplicationInsight> applicationRows(const std::vector<const InsightsReportSteps::DatedEvent*>& windowEvents) {
  QHash<QString, ApplicationGroup> groups;
  for (const InsightsReportSteps::DatedEvent* dated : windowEvents) {
    const DictationInsightEvent& event = *dated->event;
    // An empty identifier is still an application; no identifier is none.
    if (!event.targetBundleID) continue;
    ApplicationGroup& group = groups[*event.targetBundleID];
    group.count += 1;
    group.words += event.wordCount;
    // The first name that says something names the application: one of only spaces would show
    // as a blank row.
    if (!group.name && !isBlank(event.targetAppName)) group.name = event.targetAppName;
  }
  std::vector<ApplicationInsight> rows;
  rows.reserve(groups.size());
  for (auto it = groups.cbegin(); it != groups.cend(); ++it) {
    rows.push_back({it.key(), it->name.value_or(it.key()), it->count, it->words});
  }
  std::sort(rows.begin(), rows.end(), [](const ApplicationInsight& a, const ApplicationInsight& b) {
    if (a.wordCount != b.wordCount) return a.wordCount > b.wordCount;
    if (a.displayName != b.displayName) return insightNameLess(a.displayName, b.displayName);
    // Equal in both keys: any order would do, one that does not change from load to load is kinder.
    return insightNameLess(a.bundleIdentifier, b.bundleIdentifier);
  });
  return rows;
}

std::vector<CategoryInsight> categoryRows(const std::vector<const InsightsReportSteps::DatedEvent*>& windowEvents) {
  std::array<CategoryInsight, DictationCategories::allCases.size()> groups{};
  for (const InsightsReportSteps::DatedEvent* dated : windowEvents) {
    const DictationInsightEvent& event = *dated->event;
    CategoryInsight& group = groups[static_cast<std::size_t>(event.category)];
    group.category = event.category;
    group.dictationCount += 1;
    group.wordCount += event.wordCount;
    if (std::isfinite(event.durationSeconds) && event.durationSeconds > 0) group.durationSeconds += event.durationSeconds;
  }
  std::vector<std::pair<CategoryInsight, QString>> named;
  for (const CategoryInsight& group : groups) {
    if (group.dictationCount > 0) named.emplace_back(group, displayName(group.category));
  }
  std::sort(named.begin(), named.end(), [](const auto& a, const auto& b) {
    if (a.first.wordCount != b.first.wordCount) return a.first.wordCount > b.first.wordCount;
    return insightNameLess(a.second, b.second);
  });
  std::vector<CategoryInsight> rows;
  rows.reserve(named.size());
  for (const auto& [row, name] : named) rows.push_back(row);
  return rows;
}

// The smallest index of the largest value of at least 1.
template <std::size_t N>
std::optional<int> busiest(const std::array<qint64, N>& values) {
  std::optional<int> best;
  for (std::size_t i = 0; i < N; ++i) {
    if (values[i] >= 1 && (!best || values[i] > values[static_cast<std::size_t>(*best)])) best = static_cast<int>(i);
  }
  return best;
}

struct Coverage {
  std::optional<qint64> start;
  qint64 effectiveNow = 0;
  bool covered(qint64 from, qint64 to) const { return start && to > from && *start <= from && to <= effectiveNow; }
};

}  // namespace

InsightsReport InsightsReport::calculate(const std::vector<DictationInsightEvent>& events, InsightsRange range,
                                         const QDateTime& now, const InsightCalendar& givenCalendar,
                                         const std::optional<QDateTime>& coverageStart) {
  using namespace InsightsReportSteps;
  // A copy of its own, so that calculations may run side by side over one calendar.
  const InsightCalendar calendar(givenCalendar);
  InsightsReport report;
  report.range = range;

  const auto givenNow = milliseconds(now);
  const qint64 effectiveNow = givenNow && *givenNow >= epoch ? *givenNow : epoch;
  Coverage coverage{std::nullopt, effectiveNow};
  if (const auto start = coverageStart ? milliseconds(*coverageStart) : std::nullopt;
      start && *start >= epoch && *start <= effectiveNow) {
    coverage.start = start;
  }
  const qint64 today = calendar.startOfDay(effectiveNow).value_or(effectiveNow);

  // Cleaning and the totals of each day.
  std::vector<DatedEvent> accepted;
  accepted.reserve(events.size());
  TotalsByDay totalsByDay;
  std::vector<qint64> activeDays;
  InsightDays::DayLookup days(calendar);
  for (const DictationInsightEvent& event : events) {
    const auto started = milliseconds(event.startedAt);
    if (!started || *started < epoch || *started >= effectiveNow || event.wordCount < 0) continue;
    // A day the calendar cannot form is left out, with its events.
    const auto day = days.dayOf(*started);
    if (!day) continue;
    accepted.push_back({&event, *started, day->start});
    totalsByDay[day->start].add(event);
    report.allTimeWords += event.wordCount;
    if (event.wordCount >= 1) activeDays.push_back(day->start);
  }

  // Every accepted event started before now, so no day lies after today.
  const bool hasHistory = !totalsByDay.empty();
  const qint64 historyStart = hasHistory ? std::min(totalsByDay.begin()->first, today) : today;

  // The window.
  if (const auto count = storage::dayCount(range)) {
    report.dayCount = *count;
  } else {
    const auto between = calendar.daysBetween(historyStart, today);
    report.dayCount = between ? std::max<qint64>(*between + 1, 30) : 30;
  }
  std::vector<qint64> windowDays;
  windowDays.reserve(static_cast<std::size_t>(report.dayCount));
  // Walked forward a day at a time from the first: a step of one day within a stretch of one
  // clock offset is plain arithmetic, where a jump of many days back from today is not.
  if (const auto first = InsightDays::step(calendar, today, static_cast<int>(1 - report.dayCount))) {
    for (std::optional<qint64> day = *first; day && *day <= today;) {
      windowDays.push_back(*day);
      const auto next = InsightDays::step(calendar, *day, 1);
      day = next && *next > *day ? next : std::nullopt;
    }
  }
  if (windowDays.empty() || windowDays.back() != today) {
    // Some day on the way could not be formed: each is then found from today, and those the
    // calendar cannot form are left out.
    windowDays.clear();
    for (qint64 offset = -(report.dayCount - 1); offset <= 0; ++offset) {
      if (const auto day = InsightDays::step(calendar, today, static_cast<int>(offset))) windowDays.push_back(*day);
    }
  }
  const qint64 periodStart = windowDays.empty() ? today : windowDays.front();
  for (const qint64 day : windowDays) {
    if (const auto found = totalsByDay.find(day); found != totalsByDay.end()) report.current += found->second;
  }

  // The comparison: the window before for a range of days, everything before the last 30 days
  // for all time, and the history's own start while it is too young for either.
  const auto ownStart = [&] { return ownStartComparison(accepted, historyStart, today, effectiveNow, calendar); };
  bool cumulative = !storage::dayCount(range).has_value();
  if (hasHistory && !cumulative) {
    const auto previousStart = InsightDays::step(calendar, periodStart, -static_cast<int>(report.dayCount));
    const auto previousEnd = calendar.addingDays(effectiveNow, -static_cast<int>(report.dayCount));
    if (previousStart && previousEnd) {
      InsightsTotals previous;
      for (const DatedEvent& dated : accepted) {
        if (dated.start >= *previousStart && dated.start < *previousEnd) previous.add(*dated.event);
      }
      report.previous = previous;
      report.baseline = historyStart >= periodStart     ? InsightsBaseline::firstPeriod
                        : historyStart > *previousStart ? InsightsBaseline::partialPrevious
                                                        : InsightsBaseline::full;
      const InsightsComparison period{report.current, previous, report.dayCount,
                                      InsightsComparison::Kind::previousPeriod};
      report.comparison = report.baseline == InsightsBaseline::firstPeriod ? ownStart().value_or(period) : period;
    } else {
      cumulative = true;
    }
  }
  if (hasHistory && cumulative) {
    if (const auto cutOff = calendar.addingDays(effectiveNow, -static_cast<int>(cumulativeDays))) {
      InsightsTotals earlier;
      for (const DatedEvent& dated : accepted) {
        if (dated.start < *cutOff) earlier.add(*dated.event);
      }
      const InsightsComparison all{report.current, earlier, cumulativeDays, InsightsComparison::Kind::cumulative};
      report.comparison = earlier.sessions() >= 1 ? all : ownStart().value_or(all);
    }
  }

  report.bucketSize = report.dayCount < 32    ? InsightsBucketSize::day
                      : report.dayCount < 183 ? InsightsBucketSize::week
                                              : InsightsBucketSize::month;
  report.buckets = makeBuckets(windowDays, report.bucketSize, totalsByDay, calendar, effectiveNow, coverage.start);

  // The window's events: applications, categories and the weekday grid.
  std::vector<const DatedEvent*> windowEvents;
  for (const DatedEvent& dated : accepted) {
    if (dated.day >= periodStart && dated.day <= today) windowEvents.push_back(&dated);
  }
  report.applications = applicationRows(windowEvents);
  report.categories = categoryRows(windowEvents);
  std::array<qint64, 8> weekdayWords{};  // by weekday number, 0 unused
  std::array<qint64, 24> hourWords{};
  std::unordered_map<qint64, std::optional<int>> weekdays;
  for (const DatedEvent* dated : windowEvents) {
    // A day has one weekday: it is asked of the calendar once per day.
    auto [known, added] = weekdays.try_emplace(dated->day);
    if (added) known->second = calendar.weekday(dated->day);
    const std::optional<int> weekday = known->second;
    const auto day = days.dayOf(dated->start);
    const std::optional<int> hour = day ? days.hourOf(dated->start, *day) : std::nullopt;
    const qint64 words = dated->event->wordCount;
    const bool validWeekday = weekday && *weekday >= 1 && *weekday <= 7;
    const bool validHour = hour && *hour >= 0 && *hour <= 23;
    if (validWeekday) weekdayWords[static_cast<std::size_t>(*weekday)] += words;
    if (validHour) hourWords[static_cast<std::size_t>(*hour)] += words;
    if (validWeekday && validHour) {
      report.weekdayHourWords[static_cast<std::size_t>(*weekday - 1)][static_cast<std::size_t>(*hour / 2)] += words;
    }
  }
  std::array<qint64, 7> byWeekday{};
  std::copy(weekdayWords.begin() + 1, weekdayWords.end(), byWeekday.begin());
  if (const auto best = busiest(byWeekday)) report.busiestWeekday = *best + 1;
  std::array<qint64, 24> twoHours{};
  for (std::size_t h = 0; h < 24; ++h) twoHours[h] = hourWords[h] + hourWords[(h + 1) % 24];
  report.busiestHour = busiest(twoHours);

  // Streaks over the whole history.
  std::sort(activeDays.begin(), activeDays.end());
  activeDays.erase(std::unique(activeDays.begin(), activeDays.end()), activeDays.end());
  const auto streaks = ActivityStreaks::of(activeDays, today, calendar);
  report.currentStreakDays = streaks.current;
  report.longestStreakDays = streaks.longest;

  // The month that holds today, every day of it.
  if (const auto month = calendar.month(today)) {
    for (std::optional<qint64> day = month->start; day && *day < month->end;) {
      const auto next = InsightDays::step(calendar, *day, 1);
      static const InsightsTotals none;
      const auto found = totalsByDay.find(*day);
      const InsightsTotals& t = found == totalsByDay.end() ? none : found->second;
      report.month.push_back({instant(*day), t.sessions(), t.words(), t.seconds(), t.fixes(), t.wordsPerMinute(),
                              next && coverage.covered(*day, std::min(effectiveNow, *next))});
      day = next && *next > *day ? next : std::nullopt;
    }
  }

  qint64 recentWords = 0;
  qint64 recentDays = 0;
  for (int back = 0; back < 30; ++back) {
    const auto day = InsightDays::step(calendar, today, -back);
    if (!day) continue;
    recentDays += 1;
    if (const auto found = totalsByDay.find(*day); found != totalsByDay.end()) recentWords += found->second.words();
  }
  if (recentDays > 0) report.recentWordsPerDay = static_cast<double>(recentWords) / static_cast<double>(recentDays);

  report.hasCompleteCoverage = coverage.covered(periodStart, effectiveNow);
  report.records = InsightsReportSteps::records(accepted, totalsByDay);
  if (storage::dayCount(range)) {
    const std::optional<qint64> firstDay =
        totalsByDay.empty() ? std::nullopt : std::optional<qint64>(totalsByDay.begin()->first);
    report.standing = InsightsReportSteps::standing(report.current.words(), periodStart, report.dayCount, firstDay, totalsByDay, calendar);
  }
  return report;
}

const InsightsReport& InsightsReport::empty() {
  static const InsightsReport report =
      calculate({}, InsightsRange::month, QDateTime::currentDateTimeUtc(), InsightCalendar::current(), std::nullopt);
  return report;
}

}  // namespace pellumar::storage
