// Pictures of the Insights page for a look by eye, all in one run: an empty history, a month with
// data drawn as a line and as bars, the chart's tooltip under the pointer, each chart metric, all
// time by months, and the column at 739 and 740 points (the narrow window stacks the metric cards
// in two rows), the "Where you dictate" card by application (nine of them, with icons and letter
// tiles) and by category, the privacy sheet with its confirmation alert, and the streak, when,
// records, milestone and fixes cards, empty and with a month of use, side by side and stacked.
// A test program, never installed; it fails on any QML warning or error and on a
// state that does not show.
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "screens/insightspage/AppIconCache.h"
#include "screens/insightspage/InsightsPrivacySheet.h"
#include "screens/insightspage/InsightsScreen.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/insights/InsightCalendar.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;
using storage::DictationInsightEvent;
using storage::InsightsRange;
using storage::InsightsReport;

const QTimeZone zone = QTimeZone::utc();
const QDateTime now(QDate(2026, 6, 15), QTime(16, 30), zone);

// Two months of a steady user: most days two or three dictations in the morning into one of two
// applications, a few days off, and some dictations without a usable duration.
std::vector<DictationInsightEvent> history() {
  std::vector<DictationInsightEvent> events;
  for (int back = 75; back >= 0; --back) {
    if (back % 9 == 4 || back % 13 == 7) continue;
    const QDate day = now.date().addDays(-back);
    const int count = 2 + (back * 7) % 3;
    for (int i = 0; i < count; ++i) {
      DictationInsightEvent e;
      e.startedAt = QDateTime(day, QTime(8 + i, 10 * i), zone);
      e.wordCount = 60 + (back * 37 + i * 53) % 140 + (back < 30 ? 40 : 0);
      e.durationSeconds = back == 5 && i == 0 ? 0 : e.wordCount * 60.0 / (95 + (back * 13) % 50);
      e.targetBundleID = i % 2 == 0 ? QStringLiteral("org.gnome.TextEditor") : QStringLiteral("org.mozilla.Thunderbird");
      e.targetAppName = i % 2 == 0 ? QStringLiteral("Text Editor") : QStringLiteral("Thunderbird");
      e.metricsVersion = 2;
      e.correctionCount = (back * 5 + i * 3) % 7 == 0 ? 3 : (back + i) % 3;
      events.push_back(e);
    }
  }
  return events;
}

// A month spread over nine applications and every category: the card cuts the list to seven.
std::vector<DictationInsightEvent> manyApplications() {
  const struct {
    const char* id;
    const char* name;
    storage::DictationCategory category;
    int words;
  } apps[] = {
      {"org.gnome.TextEditor", "Text Editor", storage::DictationCategory::documents, 4210},
      {"org.mozilla.Thunderbird", "Thunderbird", storage::DictationCategory::email, 2980},
      {"Slack", "Slack", storage::DictationCategory::workMessages, 1875},
      {"org.telegram.desktop", "Telegram", storage::DictationCategory::personalMessages, 1220},
      {"code-oss", "Code - OSS", storage::DictationCategory::development, 960},
      {"obsidian", "Obsidian", storage::DictationCategory::notes, 640},
      {"firefox-esr", "Firefox ESR", storage::DictationCategory::aiPrompts, 410},
      {"org.gnome.Calculator", "Calculator", storage::DictationCategory::other, 95},
      {"Gimp-2.10", "GNU Image Manipulation Program", storage::DictationCategory::other, 40},
  };
  std::vector<DictationInsightEvent> events;
  int day = 0;
  for (const auto& app : apps) {
    for (int part = 0; part < 4; ++part) {
      DictationInsightEvent e;
      e.startedAt = QDateTime(now.date().addDays(-(day++ % 25)), QTime(9 + part, 15), zone);
      e.wordCount = app.words / 4;
      e.durationSeconds = e.wordCount * 60.0 / 120;
      e.targetBundleID = QString::fromLatin1(app.id);
      e.targetAppName = QString::fromLatin1(app.name);
      e.category = app.category;
      e.metricsVersion = 2;
      events.push_back(e);
    }
  }
  return events;
}

// The text of the tool tip the page shows, empty while none shows. Every attached tool tip of a
// QML engine is one shared pop-up, which the engine keeps once the first one has been asked for.
QString shownToolTip(QQuickWindow* window) {
  QQuickItem* page = findItem(window->contentItem(), QStringLiteral("settingsPage"));
  const QQmlEngine* engine = page ? qmlEngine(page) : nullptr;
  const QObject* tip = engine ? engine->property("_q_QQuickToolTip").value<QObject*>() : nullptr;
  return tip && tip->property("visible").toBool() ? tip->property("text").toString() : QString();
}

// The pointer leaves the window, as a user's would once done with the page: an item that scrolls
// under a pointer left resting on the page would take the hover, and its tool tip would show in
// a picture of a state without one.
void parkPointer(QQuickWindow* window) { QTest::mouseMove(window, QPoint(-40, -40)); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
  pellumar::app::testing::ShotFolder shots(app);
  // A change shows: its motion runs its course on the pictures' clock.
  const auto settle = [&shots] { shots.letPass(120); };
  const auto expect = [&shots](bool holds, const QString& what) {
    if (!holds) shots.fail(what);
  };
  // Only a picture of a hover shows a tool tip.
  const auto saveHovered = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 800); };
  const auto save = [&shots, &expect](QQuickWindow* window, const QString& name) {
    const bool saved = shots.save(window, name, 800);
    const QString tip = shownToolTip(window);
    expect(tip.isEmpty(), QStringLiteral("%1 shows the tool tip \"%2\" where no pointer hovers").arg(name, tip));
    return saved;
  };

  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  const storage::InsightCalendar calendar(zone);
  const auto events = history();
  const auto spread = manyApplications();
  InsightsReport report = InsightsReport::empty();
  const auto show = [&](InsightsRange range, bool empty) {
    report = InsightsReport::calculate(empty ? std::vector<DictationInsightEvent>{} : events, range, now, calendar,
                                       std::nullopt);
  };
  // The shipped icon stands in for one installed application's; the others have none.
  auto entries = std::make_shared<platform::FakeDesktopApplications>();
  entries->add(QStringLiteral("org.gnome.TextEditor"),
               {QStringLiteral("Text Editor"), QString::fromLatin1(PELLUMAR_SHOTS_APP_ICON)});
  auto icons = makeAppIconCache(entries);
  int opened = 0;
  bool retained = true;
  bool updating = false;
  QString retentionError;
  std::function<void(bool)> retentionAnswer;

  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  InsightsScreen::Services pageServices{
      standard, report, QLocale(QLocale::English, QLocale::UnitedStates),
      [&opened](const storage::DateInterval&, const std::optional<QString>&, const std::optional<storage::DictationCategory>&) {
        ++opened;
      },
      icons};
  pageServices.range = [&report] { return report.range; };
  pageServices.errorMessage = [] { return QString(); };
  pageServices.select = [&](InsightsRange range) { show(range, false); };
  pageServices.refresh = [] {};
  pageServices.now = [] { return now; };
  pageServices.selectedInterval = [] { return std::optional<storage::DateInterval>(); };
  InsightsScreen page(std::move(pageServices));
  InsightsPrivacySheet::Services sheet;
  sheet.retainedUsageEnabled = [&retained] { return retained; };
  sheet.isUpdatingRetention = [&updating] { return updating; };
  sheet.retentionError = [&retentionError] { return retentionError; };
  sheet.setRetentionEnabled = [&](bool enabled) {
    updating = true;
    retentionAnswer = [&, enabled](bool fails) {
      updating = false;
      if (fails) retentionError = QStringLiteral("Pellumar history database failed: disk I/O error");
      else retained = enabled;
    };
  };
  page.usePrivacySheet(std::make_unique<InsightsPrivacySheet>(std::move(sheet)));
  SettingsWindowController controller(standard, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.root().setInsightsPage(&page);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  notifications.postShowSettingsSection(QStringLiteral("Insights"));
  settle();
  const auto visible = [window](const char* name) {
    QQuickItem* item = findItem(window->contentItem(), QString::fromLatin1(name));
    return item && item->isVisible();
  };

  // No history at all: no recap, dashes and captions.
  show(InsightsRange::month, true);
  page.reload();
  settle();
  expect(visible("metricCards") && !visible("recapBanner"), QStringLiteral("the empty page shows a recap or no cards"));
  save(window, QStringLiteral("insights-empty"));

  // A month of use, as a line and as bars.
  show(InsightsRange::month, false);
  page.reload();
  settle();
  expect(visible("recapBanner"), QStringLiteral("a month with words has no recap"));
  save(window, QStringLiteral("insights-month-line"));
  page.chooseChartStyle(QStringLiteral("bars"));
  settle();
  save(window, QStringLiteral("insights-month-bars"));

  // The pointer over the chart: the bucket's tooltip.
  if (QQuickItem* chart = findItem(window->contentItem(), QStringLiteral("usageChart"))) {
    // The chart near the top of the view: the page goes on below it.
    pellumar::app::testing::scrollTo(window, QStringLiteral("usageCard"));
    settle();
    const QPointF at = chart->mapToScene(QPointF(chart->width() * 0.62, chart->height() * 0.5));
    // The pointer comes in from the left, as it would.
    QTest::mouseMove(window, at.toPoint() - QPoint(40, 0));
    settle();
    QTest::mouseMove(window, at.toPoint());
    settle();
    expect(visible("usageTooltip"), QStringLiteral("hovering the chart shows no tooltip (bucket %1)")
                                        .arg(chart->property("hovered").toInt()));
    save(window, QStringLiteral("insights-month-bars-hover"));
    page.chooseChartStyle(QStringLiteral("line"));
    settle();
    QTest::mouseMove(window, at.toPoint() + QPoint(1, 0));
    settle();
    expect(visible("usageDot"), QStringLiteral("hovering the line shows no dot"));
    save(window, QStringLiteral("insights-month-line-hover"));
    parkPointer(window);
    if (QQuickItem* flickable = pellumar::app::testing::pageFlickable(window)) flickable->setProperty("contentY", 0);
  } else {
    shots.fail(QStringLiteral("no usage chart"));
  }

  // Each chart metric, over a week and over all time.
  show(InsightsRange::week, false);
  page.reload();
  page.chooseMetric(QStringLiteral("sessions"));
  settle();
  save(window, QStringLiteral("insights-week-sessions"));
  page.chooseMetric(QStringLiteral("minutes"));
  show(InsightsRange::allTime, false);
  page.reload();
  settle();
  save(window, QStringLiteral("insights-alltime-minutes"));
  page.chooseMetric(QStringLiteral("words"));

  // The column at 739 and 740 points: 24 either side of it, and the sidebar.
  show(InsightsRange::month, false);
  page.reload();
  if (QQuickItem* cards = findItem(window->contentItem(), QStringLiteral("metricCards"))) {
    for (const int column : {740, 739, 719}) {
      const double extra = column - cards->width();
      window->resize(window->width() + static_cast<int>(extra), window->height());
      settle();
      expect(std::abs(page.contentWidth() - column) < 0.5,
             QStringLiteral("the column is %1 wide, not %2").arg(page.contentWidth()).arg(column));
      save(window, QStringLiteral("insights-width-%1").arg(column));
    }
  }
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  settle();

  // Where the words went: nine applications, seven rows and a line for the other two, the first
  // with its installed icon and the rest with letter tiles; then the categories.
  report = InsightsReport::calculate(spread, InsightsRange::month, now, calendar, std::nullopt);
  page.reload();
  settle();
  expect(visible("breakdownCard"), QStringLiteral("no breakdown card"));
  pellumar::app::testing::scrollTo(window, QStringLiteral("breakdownCard"));
  settle();
  expect(visible("breakdownMore") && !visible("breakdownEmpty"), QStringLiteral("nine applications show no line for the rest"));
  save(window, QStringLiteral("insights-breakdown-apps"));
  if (QQuickItem* row = findItem(window->contentItem(), QStringLiteral("breakdownRow-Slack"))) {
    QTest::mouseMove(window, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    // The row's tool tip opens after its delay on the wall clock.
    expect(pellumar::app::testing::waitForToolTip(window), QStringLiteral("the hovered row shows no tool tip"));
    settle();
    saveHovered(window, QStringLiteral("insights-breakdown-apps-hover"));
    QTest::mouseClick(window, Qt::LeftButton, {}, row->mapToScene(QPointF(row->width() / 2, row->height() / 2)).toPoint());
    settle();
    expect(opened == 1, QStringLiteral("a click on a row opened History %1 times").arg(opened));
    parkPointer(window);
  } else {
    shots.fail(QStringLiteral("no row for Slack"));
  }
  page.chooseBreakdown(QStringLiteral("categories"));
  settle();
  expect(!visible("breakdownMore"), QStringLiteral("the categories show a line for the rest"));
  save(window, QStringLiteral("insights-breakdown-categories"));
  // A range with no words.
  show(InsightsRange::month, true);
  page.reload();
  settle();
  expect(visible("breakdownEmpty"), QStringLiteral("the empty range shows no empty text"));
  save(window, QStringLiteral("insights-breakdown-empty"));
  page.chooseBreakdown(QStringLiteral("apps"));
  if (QQuickItem* flickable = pellumar::app::testing::pageFlickable(window)) flickable->setProperty("contentY", 0);

  // The privacy sheet, its alert for turning retention off, and the failed change.
  page.setShowsPrivacy(true);
  settle();
  expect(visible("privacyHeading"), QStringLiteral("the privacy sheet does not open"));
  save(window, QStringLiteral("insights-privacy"));
  // The sheet lives on the window's overlay, which is part of its content.
  QQuickItem* retention = findItem(window->contentItem(), QStringLiteral("retentionSwitch"));
  if (retention) {
    QTest::mouseClick(window, Qt::LeftButton, {}, retention->mapToScene(QPointF(retention->width() / 2, retention->height() / 2)).toPoint());
    parkPointer(window);
    settle();
    expect(page.privacy()->hasPendingRetention(), QStringLiteral("flipping the switch asks nothing"));
    expect(retention->property("checked").toBool(), QStringLiteral("the switch moved before the confirmation"));
    save(window, QStringLiteral("insights-privacy-alert-off"));
    page.privacy()->confirm();
    settle();
    if (retentionAnswer) retentionAnswer(true);
    page.privacy()->reload();
    settle();
    expect(retention->property("checked").toBool() && !page.privacy()->retentionError().isEmpty(),
           QStringLiteral("a failed change does not keep the switch on with its error"));
    save(window, QStringLiteral("insights-privacy-error"));
    retained = false;
    retentionError.clear();
    page.privacy()->reload();
    page.privacy()->flip(true);
    settle();
    save(window, QStringLiteral("insights-privacy-alert-on"));
    page.privacy()->cancel();
    settle();
  } else {
    shots.fail(QStringLiteral("no retention switch"));
  }
  page.setShowsPrivacy(false);
  settle();
  // The streak, when, records, milestone and fixes cards: with no history, then with the months of
  // use (a streak of four days, the morning heat, records and a milestone on its way).
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  settle();
  const auto panelTitle = [window](const char* card) {
    QQuickItem* item = findItem(findItem(window->contentItem(), QString::fromLatin1(card)), QStringLiteral("panelTitle"));
    return item ? item->property("text").toString() : QString();
  };
  for (const bool empty : {true, false}) {
    show(InsightsRange::month, empty);
    page.reload();
    settle();
    const QString state = empty ? QStringLiteral("empty") : QStringLiteral("month");
    expect(panelTitle("streakCard") == (empty ? QStringLiteral("No streak yet") : QStringLiteral("4-day streak")),
           QStringLiteral("the streak card reads \"%1\"").arg(panelTitle("streakCard")));
    for (const char* pair : {"breakdownStreakPair", "whenRecordsPair", "milestoneFixesPair"}) {
      expect(visible(pair), QStringLiteral("no %1").arg(QString::fromLatin1(pair)));
      pellumar::app::testing::scrollTo(window, QString::fromLatin1(pair));
      settle();
      save(window, QStringLiteral("insights-%1-%2").arg(QString::fromLatin1(pair), state));
    }
    if (QQuickItem* flickable = pellumar::app::testing::pageFlickable(window)) flickable->setProperty("contentY", 0);
  }
  // The cards stacked in a narrow column, as bars.
  page.chooseChartStyle(QStringLiteral("bars"));
  if (QQuickItem* cards = findItem(window->contentItem(), QStringLiteral("metricCards"))) {
    window->resize(window->width() + static_cast<int>(700 - cards->width()), window->height());
    settle();
    for (const char* card : {"streakCard", "recordsCard", "fixesCard"}) {
      pellumar::app::testing::scrollTo(window, QString::fromLatin1(card));
      settle();
      save(window, QStringLiteral("insights-narrow-%1").arg(QString::fromLatin1(card)));
    }
  }
  return shots.exitCode();
}
