/*
 * Checks what the insights model publishes, and when, as loads, computations, switches and day
 * changes overlap. A load waits in the scripted store until the test answers it; a good answer
 * updates the snapshot and queues a report computation, which runs only through Rig::compute and
 * reaches the model through the event loop. Holding both steps back lets a test finish them in the
 * wrong order and show that stale results are dropped. The clock, the time zone and the day timer
 * are moved by hand too.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSignalSpy>

#include "dictation/support/DictationTestDoubles.h"
#include "screens/insights/InsightsViewModel.h"
#include "insights/ScriptedInsightsStore.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/FakeSystemTimeZone.h"

namespace pellumar::app {
namespace {

using storage::InsightsRange;
using testing::ScriptedInsightsStore;

// In April Berlin is at UTC+2 and New York at UTC-4, six hours apart; the expected dates and timer
// lengths below rest on that.
const QTimeZone berlin("Europe/Berlin");
const QTimeZone newYork("America/New_York");

storage::DictationInsightEvent event(const QDateTime& startedAt, qint64 words) {
  storage::DictationInsightEvent e;
  e.startedAt = startedAt;
  e.durationSeconds = 10;
  e.wordCount = words;
  e.metricsVersion = 1;
  return e;
}

// The snapshot's count follows the number of events, so tests can tell by it which load was
// published. It is read from the result because the parameter has already been moved from.
InsightsStore::Loaded loaded(std::vector<storage::DictationInsightEvent> events, bool retained = false) {
  InsightsStore::Loaded result;
  result.events = std::move(events);
  result.snapshot.dictationCount = static_cast<qint64>(result.events.size());
  result.retainedUsageEnabled = retained;
  return result;
}

// A model over scripted store calls, a clock the test sets and report computations that run
// only when the test lets them, in the order it picks.
struct Rig {
  explicit Rig(QDateTime clock = QDateTime(QDate(2024, 4, 10), QTime(15, 0), berlin)) : now(std::move(clock)) {}

  // Separate from the constructor so that a test can first set the stored range, the clock or the
  // zone, which the model reads as it is built. The Rig owns the model behind the returned
  // reference.
  InsightsViewModel& make() {
    InsightsViewModel::Services services{history};
    services.now = [this] { return now; };
    services.defaults = &defaults;
    services.timeZone = zone;
    auto timer = std::make_unique<platform::FakeOneShotTimer>();
    // The model takes over the timer, so this pointer is good only as long as that model lives.
    dayTurn = timer.get();
    services.dayTurn = std::move(timer);
    services.background = [this](std::function<void()> work) { computations.push_back(std::move(work)); };
    services.store = store;
    model = std::make_unique<InsightsViewModel>(std::move(services));
    return *model;
  }
  // Runs the `index`-th waiting computation and hands its result to the main thread.
  void compute(std::size_t index) {
    // Taken out of the queue before it runs, which moves the later ones down by one: with three
    // waiting, compute(2) followed by compute(0) twice runs the newest, then the oldest, then the
    // middle one.
    auto work = std::move(computations.at(index));
    computations.erase(computations.begin() + static_cast<std::ptrdiff_t>(index));
    work();
    // The result arrives as a queued call; without this the model would still hold its previous
    // report.
    QCoreApplication::processEvents();
  }

  QDateTime now;
  InMemorySettingsStore defaults;
  testing::TemporaryHistoryAccess history;
  std::shared_ptr<ScriptedInsightsStore> store = std::make_shared<ScriptedInsightsStore>();
  std::shared_ptr<platform::FakeSystemTimeZone> zone = std::make_shared<platform::FakeSystemTimeZone>(berlin);
  platform::FakeOneShotTimer* dayTurn = nullptr;
  std::deque<std::function<void()>> computations;
  // Declared last and therefore destroyed first, while the store, the zone, the history and the
  // settings it uses still exist.
  std::unique_ptr<InsightsViewModel> model;
};

TEST(InsightsViewModel, TheRangeIsRestoredFromItsKeyAndAMonthOtherwise) {
  struct Case {
    std::optional<QString> stored;
    InsightsRange range;
  } cases[] = {{std::nullopt, InsightsRange::month},
               {QStringLiteral("quarter"), InsightsRange::quarter},
               {QStringLiteral("allTime"), InsightsRange::allTime},
               {QStringLiteral("year"), InsightsRange::month}};
  for (const Case& c : cases) {
    Rig rig;
    // Has to be written before make(), since the range is restored during construction. "year"
    // names no range and falls back to the month.
    if (c.stored) rig.defaults.setString(QStringLiteral("insights.range"), *c.stored);
    EXPECT_EQ(rig.make().range(), c.range) << c.stored.value_or(QStringLiteral("(nothing)")).toStdString();
    EXPECT_EQ(rig.store->loadCount, 1) << "construction starts the first load";
  }
}

TEST(InsightsViewModel, ThreeQuickRangeChangesPublishOnlyTheLast) {
  Rig rig;
  InsightsViewModel& model = rig.make();
  rig.store->answer(0, loaded({event(rig.now.addDays(-3), 10)}));
  ASSERT_EQ(rig.computations.size(), 1u);
  rig.compute(0);
  // Created after the first report has arrived, so it counts only what the three changes bring.
  QSignalSpy reports(&model, &InsightsViewModel::reportChanged);

  model.select(InsightsRange::week);
  model.select(InsightsRange::quarter);
  model.select(InsightsRange::allTime);
  EXPECT_EQ(rig.store->loadCount, 1) << "the store is not asked again";
  EXPECT_EQ(rig.defaults.stringValue(QStringLiteral("insights.range")), QStringLiteral("allTime"));
  ASSERT_EQ(rig.computations.size(), 3u);
  // Runs the all-time computation, the newest, before the two older ones.
  rig.compute(2);
  EXPECT_EQ(model.report().range, InsightsRange::allTime);
  rig.compute(0);
  rig.compute(0);
  EXPECT_EQ(reports.count(), 1) << "the two older results that finished later are dropped";
  EXPECT_EQ(model.report().range, InsightsRange::allTime);
  EXPECT_EQ(model.report().allTimeWords, 10);

  const qint64 generation = model.generation();
  // With the key gone, a write by the next select() would bring it back, so its absence below
  // shows that nothing was stored.
  rig.defaults.removeObject(QStringLiteral("insights.range"));
  model.select(InsightsRange::allTime);
  EXPECT_EQ(model.generation(), generation) << "the range already chosen costs nothing";
  EXPECT_FALSE(rig.defaults.contains(QStringLiteral("insights.range")));
  EXPECT_TRUE(rig.computations.empty());
}

TEST(InsightsViewModel, OfOverlappingLoadsOnlyTheNewestIsPublished) {
  Rig rig;
  InsightsViewModel& model = rig.make();
  // The load started by construction is still waiting, so this makes a second one that overlaps
  // it.
  model.refresh();
  ASSERT_EQ(rig.store->loads.size(), 2u);
  QSignalSpy snapshots(&model, &InsightsViewModel::snapshotChanged);
  // The newer load is answered first, with two events of 7 words that give the 14 expected below;
  // the older one would have given a count of 1 and 3 words.
  rig.store->answer(1, loaded({event(rig.now.addDays(-1), 7), event(rig.now.addDays(-2), 7)}, true));
  rig.store->answer(0, loaded({event(rig.now.addDays(-1), 3)}, false));
  EXPECT_EQ(snapshots.count(), 1);
  EXPECT_EQ(model.snapshot().dictationCount, 2) << "the older load landed last and was dropped";
  EXPECT_TRUE(model.retainedUsageEnabled());
  ASSERT_EQ(rig.computations.size(), 1u) << "a dropped load starts no computation";
  rig.compute(0);
  EXPECT_EQ(model.report().allTimeWords, 14);
}

TEST(InsightsViewModel, AFailedLoadPublishesOnlyItsMessage) {
  Rig rig;
  InsightsViewModel& model = rig.make();
  rig.store->answer(0, loaded({event(rig.now.addDays(-1), 5)}, true));
  rig.compute(0);
  const qint64 generation = model.generation();

  // The store fails this load after a good one, so each value checked below must still be that of
  // the first load: one dictation, retention on and 5 words.
  model.refresh();
  // The events and snapshot were read, the retention switch then failed: nothing of it shows.
  rig.store->answer(0, unexpected(QStringLiteral("Pellumar history database failed: disk I/O error")));
  EXPECT_EQ(model.errorMessage(), QStringLiteral("Pellumar history database failed: disk I/O error"));
  EXPECT_EQ(model.snapshot().dictationCount, 1);
  EXPECT_TRUE(model.retainedUsageEnabled());
  EXPECT_EQ(model.report().allTimeWords, 5);
  EXPECT_EQ(model.generation(), generation) << "no computation starts";
  EXPECT_TRUE(rig.computations.empty());

  model.refresh();
  rig.store->answer(0, loaded({}, false));
  EXPECT_FALSE(model.errorMessage()) << "a successful load clears it";
  EXPECT_FALSE(model.retainedUsageEnabled());
}

TEST(InsightsViewModel, TheRetentionSwitch) {
  Rig rig;
  InsightsViewModel& model = rig.make();
  rig.store->answer(0, loaded({}, false));
  rig.compute(0);

  // A failure: the message, the old state, no reload.
  model.setRetentionEnabled(true);
  EXPECT_TRUE(model.isUpdatingRetention());
  rig.store->answerSwitch(unexpected(QStringLiteral("Pellumar history database failed: database is locked")));
  EXPECT_FALSE(model.isUpdatingRetention());
  EXPECT_EQ(model.retentionError(), QStringLiteral("Pellumar history database failed: database is locked"));
  EXPECT_FALSE(model.retainedUsageEnabled());
  EXPECT_EQ(rig.store->loadCount, 1);

  // A second switch while one is applied is ignored.
  model.setRetentionEnabled(true);
  EXPECT_FALSE(model.retentionError()) << "cleared when a switch starts";
  // Asks for the opposite value, so had it got through there would be two switches waiting instead
  // of one.
  model.setRetentionEnabled(false);
  EXPECT_EQ(rig.store->switches.size(), 1u);
  EXPECT_TRUE(rig.store->switches.front().enabled);

  // Success: the new state before the switch ends, and a full reload.
  std::vector<std::pair<bool, bool>> seen;
  // Connected after the switch has started, so it records only the signals of its end. The single
  // pair {true, false} means that whoever hears that updating is over already reads the new state.
  QObject::connect(&model, &InsightsViewModel::retentionChanged,
                   [&] { seen.emplace_back(model.retainedUsageEnabled(), model.isUpdatingRetention()); });
  rig.store->answerSwitch(Done{});
  EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>>{{true, false}}));
  EXPECT_EQ(rig.store->loadCount, 2);
}

TEST(InsightsViewModel, MidnightAndATimeZoneChangeReloadOnceEach) {
  // One hour before local midnight: 3600 seconds and the extra one make the 3601 expected from the
  // timer.
  Rig rig(QDateTime(QDate(2024, 4, 10), QTime(23, 0), berlin));
  InsightsViewModel& model = rig.make();
  rig.store->answer(0, loaded({}));
  ASSERT_TRUE(rig.dayTurn->armedSeconds());
  EXPECT_EQ(*rig.dayTurn->armedSeconds(), 3601) << "a second past local midnight";

  // The clock and the timer are independent. The clock moves first because the reload that the
  // timer sets off reads it, and must find 00:00:01 on 11 April.
  rig.now = rig.now.addSecs(3601);
  rig.dayTurn->advance(3601);
  EXPECT_EQ(rig.store->loadCount, 2);
  EXPECT_EQ(rig.store->loads.back().now.date(), QDate(2024, 4, 11));
  EXPECT_EQ(*rig.dayTurn->armedSeconds(), 86400) << "armed again for the next day";

  // 00:00:01 in Berlin is 18:00:01 the day before in New York.
  rig.zone->change(newYork);
  EXPECT_EQ(rig.store->loadCount, 3);
  EXPECT_EQ(rig.store->loads.back().zone, newYork);
  // The test's clock still carries Berlin time, so the earlier date shows that the model converts
  // it to the new zone before loading.
  EXPECT_EQ(rig.store->loads.back().now.date(), QDate(2024, 4, 10));
  // From 18:00:01 to midnight is 6 * 3600 - 1 seconds, and one more goes past it: 21600.
  EXPECT_EQ(*rig.dayTurn->armedSeconds(), 6 * 3600 - 1 + 1);
  (void)model;
}

TEST(InsightsViewModel, TheSelectedIntervalStartsAtMidnightCalendarDaysBack) {
  // Today counts as a day of the range: a week on 10 April goes back 6 days to 4 April, and a
  // quarter 89 days to 12 January. In the March case 144 hours before midnight would be 23:00 on 5
  // March, since one of those days had only 23 hours.
  struct Case {
    InsightsRange range;
    QDateTime now;
    std::optional<QDateTime> start;
  } cases[] = {
      {InsightsRange::week, QDateTime(QDate(2024, 4, 10), QTime(0, 30), newYork),
       QDateTime(QDate(2024, 4, 4), QTime(0, 0), newYork)},
      // Across the clocks going forward on 10 March: still midnight, not a fixed 144 hours back.
      {InsightsRange::week, QDateTime(QDate(2024, 3, 12), QTime(0, 30), newYork),
       QDateTime(QDate(2024, 3, 6), QTime(0, 0), newYork)},
      {InsightsRange::quarter, QDateTime(QDate(2024, 4, 10), QTime(9, 0), newYork),
       QDateTime(QDate(2024, 1, 12), QTime(0, 0), newYork)},
      {InsightsRange::allTime, QDateTime(QDate(2024, 4, 10), QTime(9, 0), newYork), std::nullopt},
  };
  for (const Case& c : cases) {
    Rig rig(c.now);
    // The Rig starts in Berlin, so the zone has to change before make() for the model to count its
    // days in New York.
    rig.zone->change(newYork);
    rig.defaults.setString(QStringLiteral("insights.range"), storage::toString(c.range));
    const auto interval = rig.make().selectedInterval();
    ASSERT_EQ(interval.has_value(), c.start.has_value());
    // All time has no start, so there is no interval to compare.
    if (!interval) continue;
    EXPECT_EQ(interval->start, *c.start);
    // The interval ends at the current moment, not at the end of the day.
    EXPECT_EQ(interval->end, c.now);
  }
}

}  // namespace
}  // namespace pellumar::app
