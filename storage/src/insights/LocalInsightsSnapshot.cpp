/*
 * Turns dictation events into one snapshot of usage figures for a period, or for the whole history
 * when no period is given. The bounds of the range, the weeks and the earlier period are settled
 * first, because a single pass over the events then sorts each accepted one into the totals it
 * belongs to. Rows, streaks and peaks are built from those totals afterwards. A shared coverage
 * test decides which days are marked complete and which comparisons are given at all.
 */
#include "pellumar/storage/insights/LocalInsightsSnapshot.h"

#include <QHash>
#include <algorithm>
#include <array>
#include <unordered_map>
#include <unordered_set>

#include "insights/ActivityStreaks.h"
#include "insights/InsightDays.h"
#include "insights/InsightInstants.h"

namespace pellumar::storage {

namespace {

using InsightInstants::epoch;
using InsightInstants::instant;
using InsightInstants::milliseconds;

// Half-open, in milliseconds since 1970: an event that starts exactly at `end` belongs to the next
// span, so adjoining spans never count it twice.
struct Span {
  qint64 start = 0;
  qint64 end = 0;
};

DateInterval interval(const Span& span) { return {instant(span.start), instant(span.end)}; }

bool contains(const std::optional<Span>& span, qint64 time) { return span && span->start <= time && time < span->end; }

struct Totals {
  qint64 effectiveNow = 0;
  std::optional<qint64> coverage;
  // The store holds complete usage data for the whole span, which has already passed.
  bool covered(const Span& span) const {
    // An empty span is never covered, and one that ends exactly now still is. With coverage from
    // the 3rd, a span that starts on the 2nd fails even if the rest of it is covered.
    return coverage && span.end > span.start && *coverage <= span.start && span.end <= effectiveNow;
  }
};

// A null `totals` stands for a day without events and gives a row of zero counts, so quiet days
// keep their place in the list.
DailyActivityInsight dayRow(qint64 day, const InsightTotals* totals, bool complete) {
  static const InsightTotals none;
  const InsightTotals& t = totals ? *totals : none;
  return {instant(day), t.count, t.words, t.duration, t.countedCorrections(), t.wordsPerMinute(), complete};
}

// One row per day from the day of `first` while the day is no later than `last`; each day's
// coverage span is given by `span(day, next)`.
template <class Coverage>
std::vector<DailyActivityInsight> dayRows(const InsightCalendar& calendar, qint64 first, qint64 last,
                                          const std::unordered_map<qint64, InsightTotals>& totals,
                                          const Coverage& complete) {
  std::vector<DailyActivityInsight> rows;
  const auto lastDay = calendar.startOfDay(last);
  auto day = calendar.startOfDay(first);
  if (!lastDay || !day) return rows;
  while (*day <= *lastDay) {
    // Stepping through the calendar rather than by 24 hours keeps each key on a true start of day,
    // which the lookup in `totals` needs to match exactly.
    const auto next = InsightDays::step(calendar, *day, 1);
    // A step that fails or does not move forward ends the rows here; the loop would otherwise
    // never finish.
    if (!next || *next <= *day) break;
    const auto found = totals.find(*day);
    rows.push_back(dayRow(*day, found == totals.end() ? nullptr : &found->second, complete(*day, *next)));
    day = next;
  }
  return rows;
}

using ApplicationTotals = QHash<QString, InsightApplicationTotals>;

std::vector<ApplicationInsight> applicationRows(const ApplicationTotals& totals) {
  std::vector<ApplicationInsight> rows;
  rows.reserve(totals.size());
  for (auto it = totals.cbegin(); it != totals.cend(); ++it) {
    // The empty key gathers events without a bundle identifier. An application that has no
    // recorded name is shown by its identifier.
    const QString displayName = it.key().isEmpty() ? QStringLiteral("Unattributed") : it->name.value_or(it.key());
    rows.push_back({it.key(), displayName, it->count, it->words});
  }
  // QHash has no fixed order, so ties on words are settled by name and then by identifier to keep
  // the list the same from run to run.
  std::stable_sort(rows.begin(), rows.end(), [](const ApplicationInsight& a, const ApplicationInsight& b) {
    if (a.wordCount != b.wordCount) return a.wordCount > b.wordCount;
    if (a.displayName != b.displayName) return insightNameLess(a.displayName, b.displayName);
    return insightNameLess(a.bundleIdentifier, b.bundleIdentifier);
  });
  return rows;
}

std::vector<CategoryInsight> categoryRows(const std::array<InsightTotals, 8>& totals) {
  std::vector<CategoryInsight> rows;
  for (const DictationCategory category : DictationCategories::allCases) {
    // The category's numeric value is the index here and in the event loop, so every category must
    // stay below 8.
    const InsightTotals& t = totals[static_cast<std::size_t>(category)];
    // Tests the count and not the words, so a category whose dictations held no words still gets a
    // row.
    if (t.count > 0) rows.push_back({category, t.count, t.words, t.duration});
  }
  std::stable_sort(rows.begin(), rows.end(), [](const CategoryInsight& a, const CategoryInsight& b) {
    if (a.wordCount != b.wordCount) return a.wordCount > b.wordCount;
    return insightNameLess(toString(a.category), toString(b.category));
  });
  return rows;
}

const QString& applicationKey(const DictationInsightEvent& event) {
  // Static because the function returns a reference, which must outlive the call.
  static const QString none;
  return event.targetBundleID ? *event.targetBundleID : none;
}

}  // namespace

LocalInsightsSnapshot LocalInsightsSnapshot::calculate(const std::vector<DictationInsightEvent>& events,
                                                       const std::optional<DateInterval>& period, const QDateTime& now,
                                                       const InsightCalendar& givenCalendar,
                                                       const std::optional<QDateTime>& coverageStart) {
  // A copy of its own, so that calculations may run side by side over one calendar.
  const InsightCalendar calendar(givenCalendar);
  LocalInsightsSnapshot snapshot;

  Totals rules;
  const auto givenNow = milliseconds(now);
  // A clock that is unreadable or before 1970 becomes the epoch itself; the event loop then
  // accepts nothing, since a start must lie at or after the epoch and before now.
  rules.effectiveNow = givenNow && *givenNow >= epoch ? *givenNow : epoch;
  const qint64 effectiveNow = rules.effectiveNow;

  std::optional<Span> window;
  if (period) {
    const auto start = milliseconds(period->start);
    const auto end = milliseconds(period->end);
    // A period with an unreadable bound becomes an empty span at now. Leaving `window` unset would
    // instead report the whole history.
    window = start && end ? Span{*start, *end} : Span{effectiveNow, effectiveNow};
  }
  const qint64 todayStart = calendar.startOfDay(effectiveNow).value_or(effectiveNow);
  // Clamps the period to between the epoch and now; one that lies wholly in the future shrinks to
  // an empty range at now. Without a period both bounds begin at now, and the event loop pulls the
  // start back.
  qint64 rangeEnd = std::max(std::min(window ? window->end : effectiveNow, effectiveNow), epoch);
  qint64 rangeStart = std::min(std::max(window ? window->start : effectiveNow, epoch), rangeEnd);

  // A coverage start before 1970 or after now is ignored, which leaves every span uncovered.
  if (const auto coverage = coverageStart ? milliseconds(*coverageStart) : std::nullopt;
      coverage && *coverage >= epoch && *coverage <= effectiveNow) {
    rules.coverage = coverage;
  }

  std::optional<Span> previousRange;
  if (window && window->end > window->start && rangeEnd > rangeStart) {
    // Today counts as a whole day in the length, though the range itself stops at now. For a
    // period from Monday to the next Monday, seen on Wednesday at 15:00, the bounded end is
    // Thursday 00:00 and the length is 3 days.
    const qint64 tomorrowStart = InsightDays::step(calendar, todayStart, 1).value_or(effectiveNow);
    const qint64 boundedEnd = std::min(tomorrowStart, window->end);
    const auto firstDay = calendar.startOfDay(rangeStart);
    const auto endDay = calendar.startOfDay(boundedEnd);
    qint64 days = firstDay && endDay ? calendar.daysBetween(*firstDay, *endDay).value_or(0) : 0;
    // A partly covered last day counts.
    if (endDay && boundedEnd > *endDay) days += 1;
    days = std::max<qint64>(days, 1);
    // Both bounds move back by the same number of days, so the earlier range stops at the same
    // time of day as this one. In the example of Monday to Wednesday 15:00 it runs from Friday
    // 00:00 to Sunday 15:00.
    const auto previousStart = calendar.addingDays(rangeStart, -static_cast<int>(days));
    const auto previousEnd = calendar.addingDays(rangeEnd, -static_cast<int>(days));
    if (previousStart && previousEnd && *previousStart < *previousEnd) previousRange = Span{*previousStart, *previousEnd};
  }

  // Six days back plus today makes seven. The previous week likewise ends seven days before now
  // and not at `weekStart`, so a week in progress is compared with an equally long part of the one
  // before.
  const qint64 weekStart = InsightDays::step(calendar, todayStart, -6).value_or(todayStart);
  const Span currentWeek{weekStart, effectiveNow};
  Span previousWeek{InsightDays::step(calendar, weekStart, -7).value_or(weekStart),
                    calendar.addingDays(effectiveNow, -7).value_or(effectiveNow)};
  // With only one bound shifted the two could cross.
  if (previousWeek.start > previousWeek.end) std::swap(previousWeek.start, previousWeek.end);

  InsightTotals todayTotals, rangeTotals, previousTotals, weekTotals, previousWeekTotals;
  std::unordered_map<qint64, InsightTotals> dayTotals, rangeDayTotals;
  std::array<InsightTotals, 8> categoryTotals{};
  ApplicationTotals rangeApplications, todayApplications;
  std::unordered_set<qint64> activeDays;
  std::array<qint64, 24> hourWords{};
  // The calendar begins on the day coverage began, or today without coverage; an earlier event
  // moves it further back.
  qint64 firstDay = rules.coverage ? calendar.startOfDay(*rules.coverage).value_or(todayStart) : todayStart;

  InsightDays::DayLookup days(calendar);
  for (const DictationInsightEvent& event : events) {
    const auto started = milliseconds(event.startedAt);
    // Events without a readable start, outside the time from the epoch up to but not including
    // now, or with a negative word count enter no total.
    if (!started || *started < epoch || *started >= effectiveNow || event.wordCount < 0) continue;
    // A day the calendar cannot form is left out, with its events.
    const auto day = days.dayOf(*started);
    if (!day) continue;
    firstDay = std::min(firstDay, day->start);
    // From here to the window test the totals do not depend on the period: calendar, streaks,
    // today and the weeks stay the same whichever period is asked for. Moving them below the
    // `continue` would tie them to it.
    dayTotals[day->start].add(event);
    // A day whose dictations held no words does not keep a streak alive.
    if (event.wordCount != 0) activeDays.insert(day->start);
    if (day->start == todayStart) {
      todayTotals.add(event);
      todayApplications[applicationKey(event)].add(event);
    }
    if (currentWeek.start <= *started && *started < currentWeek.end) weekTotals.add(event);
    if (contains(previousWeek, *started)) previousWeekTotals.add(event);
    if (contains(previousRange, *started)) previousTotals.add(event);
    if (!window) {
      // The whole history has no lower bound of its own, so the earliest accepted event sets it.
      rangeStart = std::min(rangeStart, *started);
    } else if (!(rangeStart <= *started && *started < rangeEnd)) {
      continue;
    }
    rangeTotals.add(event);
    rangeDayTotals[day->start].add(event);
    categoryTotals[static_cast<std::size_t>(event.category)].add(event);
    rangeApplications[applicationKey(event)].add(event);
    // A calendar whose hours run past 23 (or below 0) counts those words in no hour.
    if (const auto hour = days.hourOf(*started, *day); hour && *hour >= 0 && *hour < 24) {
      hourWords[static_cast<std::size_t>(*hour)] += event.wordCount;
    }
  }

  // Covered days before the first event belong to the whole history too and appear as empty rows.
  if (!window && rules.coverage) rangeStart = std::min(rangeStart, *rules.coverage);
  const Span range{rangeStart, std::max(rangeEnd, rangeStart)};
  snapshot.range = interval(range);

  // The end is exclusive. A range ending at Thursday 00:00 has its last instant on Wednesday, so
  // Thursday gets no row; an empty range still gives the row of its one day.
  const qint64 lastInstant = range.end > range.start ? range.end - 1 : range.start;
  snapshot.recentActivity = dayRows(calendar, range.start, lastInstant, rangeDayTotals, [&](qint64 day, qint64 next) {
    // The first and last day are judged by the part inside the range, so a range that starts at
    // noon does not need coverage for that morning.
    return rules.covered({std::max(range.start, day), std::min(range.end, next)});
  });
  snapshot.activityCalendar = dayRows(calendar, firstDay, todayStart, dayTotals, [&](qint64 day, qint64 next) {
    return rules.covered({day, std::min(effectiveNow, next)});
  });

  snapshot.topApplications = applicationRows(rangeApplications);
  // Events without an application have a row but do not count as an application.
  snapshot.distinctApplicationCount = std::count_if(snapshot.topApplications.begin(), snapshot.topApplications.end(),
                                                    [](const ApplicationInsight& row) { return !row.bundleIdentifier.isEmpty(); });
  snapshot.categories = categoryRows(categoryTotals);

  std::vector<qint64> ascendingDays(activeDays.begin(), activeDays.end());
  // The set has no order, and the streaks are handed their days oldest first.
  std::sort(ascendingDays.begin(), ascendingDays.end());
  const Streaks streaks = ActivityStreaks::of(ascendingDays, todayStart, calendar);
  snapshot.currentStreakDays = streaks.current;
  snapshot.longestStreakDays = streaks.longest;

  // The first of equal hours wins: 120 words at both 9 and 14 give 9. When no hour has words, both
  // fields keep their defaults.
  const auto busiestHour = std::max_element(hourWords.begin(), hourWords.end());
  if (*busiestHour > 0) {
    snapshot.mostUsedHour = static_cast<int>(busiestHour - hourWords.begin());
    snapshot.mostUsedHourWordCount = *busiestHour;
  }
  const DailyActivityInsight* busiestDay = nullptr;
  for (const DailyActivityInsight& row : snapshot.recentActivity) {
    // The strict comparison keeps the earliest of equal days.
    if (!busiestDay || row.wordCount > busiestDay->wordCount) busiestDay = &row;
  }
  if (busiestDay && busiestDay->wordCount > 0) snapshot.mostProductiveDay = *busiestDay;

  snapshot.weeklyCurrent = InsightsPeriodMetrics::from(weekTotals);
  // The previous week is left unset unless both weeks are covered, since missing data would look
  // like a change in use.
  if (rules.covered(currentWeek) && rules.covered(previousWeek)) {
    snapshot.weeklyPrevious = InsightsPeriodMetrics::from(previousWeekTotals);
  }
  if (previousRange) {
    // The earlier range is reported even when its figures are withheld for lack of coverage.
    snapshot.previousPeriodRange = interval(*previousRange);
    if (rules.covered(*previousRange) && rules.covered(range)) {
      snapshot.previousPeriod = InsightsPeriodMetrics::from(previousTotals);
    }
  }

  snapshot.today = {todayTotals.count, todayTotals.words, todayTotals.duration, std::nullopt};
  if (todayTotals.count > 0) {
    const auto todayRows = applicationRows(todayApplications);
    // The rows are sorted by words, so the first is the application with the most words today, not
    // the most dictations.
    if (!todayRows.empty()) snapshot.today.topApplicationName = todayRows.front().displayName;
  }

  snapshot.dictationCount = rangeTotals.count;
  snapshot.totalWordCount = rangeTotals.words;
  snapshot.totalDurationSeconds = rangeTotals.duration;
  // Zero here also stands for a speed that could not be worked out.
  snapshot.weightedWordsPerMinute = rangeTotals.wordsPerMinute().value_or(0);
  snapshot.correctionCount = rangeTotals.corrections;
  snapshot.unknownDurationCount = rangeTotals.unknownDurationCount;
  snapshot.legacyMetricsCount = rangeTotals.legacyCount;
  if (rules.coverage) snapshot.coverageStart = instant(*rules.coverage);
  snapshot.hasCompleteCoverage = rules.covered(range);
  return snapshot;
}

// Calculated once, on the first call, and shared from then on; its range and its row for today
// stay at that moment however long the program runs.
const LocalInsightsSnapshot& LocalInsightsSnapshot::empty() {
  static const LocalInsightsSnapshot snapshot =
      calculate({}, std::nullopt, QDateTime::currentDateTimeUtc(), InsightCalendar::current(), std::nullopt);
  return snapshot;
}

}  // namespace pellumar::storage
