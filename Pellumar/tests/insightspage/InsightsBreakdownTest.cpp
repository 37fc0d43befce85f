/*
 * Checks the breakdown card of the insights page, first as plain functions over a report and then
 * through the page itself. withApplications() builds a report from word counts, and
 * InsightsBreakdown turns it into rows, percents, bar lengths, colours and the line for what was
 * cut. HandOffRig puts an InsightsScreen over a report the test can change and records what a
 * pressed row hands to History. A changed report shows after reload(), while the selected interval
 * is read when a row is pressed.
 */
#include <gtest/gtest.h>
#include "pellumar/testing/InertHooks.h"

#include <QTimeZone>

#include "screens/insightspage/InsightsBreakdown.h"
#include "screens/insightspage/InsightsScreen.h"
#include "pellumar/core/design/VornDesign.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using storage::ApplicationInsight;
using storage::CategoryInsight;
using storage::DictationCategory;
using storage::InsightsReport;

// A range whose applications have the given word counts, ranked as the report ranks them, with
// `total` words in all.
InsightsReport withApplications(const std::vector<qint64>& words, qint64 total) {
  InsightsReport report = InsightsReport::empty();
  // Nothing is sorted here, so callers pass the counts in descending order. The index makes the
  // ids and names: the second count belongs to org.example.App1, shown as "App 1".
  for (std::size_t i = 0; i < words.size(); ++i) {
    const QString id = QStringLiteral("org.example.App%1").arg(i);
    report.applications.push_back({id, QStringLiteral("App %1").arg(i), 1, words[i]});
  }
  // Set apart from the sum of `words`, so a test can give percents a different base than the rows
  // add up to, as with {30, 10} of 50.
  report.current.totals.words = total;
  return report;
}

// The cut starts at eight, not where it would save more than a line: eight applications give seven
// rows and "and 1 more apps". The subtitle counts the whole list, so 25 applications read "25
// apps" over seven rows and a line for the other 18.
TEST(InsightsBreakdownTest, EightOrMoreApplicationsAreCutToSevenWithALineForTheRest) {
  const struct {
    std::size_t count;
    std::size_t rows;
    const char* more;
    const char* subtitle;
  } cases[] = {
      {0, 0, "", "0 apps"},   {1, 1, "", "1 apps"},   {7, 7, "", "7 apps"},
      {8, 7, "and 1 more apps", "8 apps"}, {9, 7, "and 2 more apps", "9 apps"}, {25, 7, "and 18 more apps", "25 apps"},
  };
  for (const auto& c : cases) {
    const auto report = withApplications(std::vector<qint64>(c.count, 10), static_cast<qint64>(c.count) * 10);
    const auto rows = InsightsBreakdown::applicationRows(report);
    EXPECT_EQ(rows.size(), c.rows) << c.count << " applications";
    EXPECT_EQ(InsightsBreakdown::moreApplicationsLine(report), QString::fromLatin1(c.more)) << c.count;
    EXPECT_EQ(InsightsBreakdown::applicationsSubtitle(report), QString::fromLatin1(c.subtitle)) << c.count;
    // The rows keep the report's order: the list is already ranked.
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_EQ(rows[i].id, report.applications[i].bundleIdentifier);
  }
}

// 12.5 and 0.5 are the telling cases: rounding half to even would give 12 and 0 where 13 and 1 are
// expected. A total of 0 gives 0 percent instead of a division by zero.
TEST(InsightsBreakdownTest, PercentsAreSharesOfAllWordsRoundedHalfAwayFromZero) {
  const struct {
    qint64 count, total;
    int percent;
  } cases[] = {
      {1, 8, 13},   // 12.5
      {1, 201, 0},  // 0.497…
      {1, 200, 1},  // 0.5
      {3, 8, 38},   // 37.5
      {5, 0, 0},    // a range of no words
      {0, 0, 0},    {40, 40, 100}, {7, 9, 78},
  };
  for (const auto& c : cases)
    EXPECT_EQ(InsightsBreakdown::percent(c.count, c.total), c.percent) << c.count << " of " << c.total;
  EXPECT_EQ(InsightsBreakdown::percentText(13), QStringLiteral("13%"));
}

// A bar is the row's words divided by the first row's, not by the total: 50 under a top of 200 is
// 0.25, although the report counts 1000 words. When the top row has no words the divisor is 1, so
// the bars are 0 and not the NaN of 0 / 0.
TEST(InsightsBreakdownTest, BarsAreMeasuredAgainstTheTopRowAndNeverAgainstLessThanOneWord) {
  const struct {
    const char* name;
    std::vector<qint64> words;
    std::vector<double> fractions;
  } cases[] = {
      {"top row full", {200, 50, 10}, {1.0, 0.25, 0.05}},
      {"top row of no words", {0, 0}, {0.0, 0.0}},
      {"one word on top", {1, 1}, {1.0, 1.0}},
  };
  for (const auto& c : cases) {
    const auto rows = InsightsBreakdown::applicationRows(withApplications(c.words, 1000));
    ASSERT_EQ(rows.size(), c.fractions.size()) << c.name;
    for (std::size_t i = 0; i < rows.size(); ++i) EXPECT_DOUBLE_EQ(rows[i].fraction, c.fractions[i]) << c.name << " row " << i;
  }
  // The scale for an empty list and for a negative top is 1 as well, so it can be divided by in
  // these cases too.
  EXPECT_EQ(InsightsBreakdown::barScale(std::nullopt), 1);
  EXPECT_EQ(InsightsBreakdown::barScale(-3), 1);
}

TEST(InsightsBreakdownTest, RowsTakeTheRankColoursInOrderAndStartOverAfterTen) {
  InsightsReport report = InsightsReport::empty();
  // Every category, so that the list runs past the first colours; categories are never cut.
  for (DictationCategory category : storage::DictationCategories::allCases)
    report.categories.push_back({category, 1, 10, 0});
  report.current.totals.words = 80;
  const auto rows = InsightsBreakdown::categoryRows(report);
  ASSERT_EQ(rows.size(), 8u);
  const std::uint32_t expected[] = {0x3B82F6, 0x2DD4BF, 0x38BDF8, 0xFACC15, 0xF97316, 0x8B5CF6, 0x22C55E, 0xEF4444};
  for (std::size_t i = 0; i < rows.size(); ++i) {
    // The rank counts from 0 and is the index into the palette, so the order of the list alone
    // decides the colour, not which category the row shows.
    EXPECT_EQ(rows[i].rank, i);
    EXPECT_EQ(rows[i].hue, VornColor::hex(expected[i])) << "row " << i;
  }
  // Applications share the palette with categories: the seventh row, the last before the cut, has
  // the same colour as the seventh category above.
  const auto apps = InsightsBreakdown::applicationRows(withApplications({9, 8, 7, 6, 5, 4, 3}, 42));
  EXPECT_EQ(apps[6].hue, VornColor::hex(0x22C55E));
  // The palette of ten repeats: a list of eleven would give its last row the first colour.
  EXPECT_EQ(VornDesign::Insights::rankColor(10), VornColor::hex(0x3B82F6));
  EXPECT_EQ(VornDesign::Insights::rankColor(9), VornColor::hex(0xEC4899));
}

TEST(InsightsBreakdownTest, CategoryRowsNameAndMarkEachCategory) {
  const struct {
    DictationCategory category;
    const char* name;
    const char* symbol;
  } cases[] = {
      {DictationCategory::documents, "Documents", "doc.text"},
      {DictationCategory::email, "Email", "envelope"},
      {DictationCategory::workMessages, "Work messages", "briefcase"},
      {DictationCategory::personalMessages, "Personal messages", "message"},
      {DictationCategory::aiPrompts, "AI prompts", "sparkles"},
      {DictationCategory::notes, "Notes", "note.text"},
      {DictationCategory::development, "Development", "terminal"},
      {DictationCategory::other, "Other", "ellipsis"},
  };
  for (const auto& c : cases) {
    InsightsReport report = InsightsReport::empty();
    report.categories.push_back({c.category, 2, 30, 12});
    // The total is larger than the category's 30 words, so the expected 75 percent shows that the
    // share is taken of the range's 40 words and not of the listed rows.
    report.current.totals.words = 40;
    const auto rows = InsightsBreakdown::categoryRows(report);
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].name, QString::fromLatin1(c.name));
    EXPECT_EQ(rows[0].systemImage, QString::fromLatin1(c.symbol));
    EXPECT_EQ(rows[0].category, c.category);
    // A category row carries no application id. This is what lets a press tell the two kinds of
    // row apart and narrow History by the right one.
    EXPECT_FALSE(rows[0].bundleIdentifier);
    EXPECT_EQ(rows[0].percent, 75);
  }
}

// An empty name falls back to "?". The last name begins with a character that takes two QChars in
// UTF-16, so an initial cut after one QChar would be half a character and fail here.
TEST(InsightsBreakdownTest, ALetterTileShowsTheNamesFirstCharacterUpperCased) {
  const struct {
    const char* name;
    const char* initial;
  } cases[] = {{"thunderbird", "T"}, {"", "?"}, {"équipe", "É"}, {"\xF0\x9D\x90\x80pp", "\xF0\x9D\x90\x80"}};
  for (const auto& c : cases)
    EXPECT_EQ(InsightsBreakdown::initial(QString::fromUtf8(c.name)), QString::fromUtf8(c.initial)) << c.name;
}

// The page over a report of the test's own, with the History hand-off it is given recorded.
struct HandOffRig {
  struct Opened {
    storage::DateInterval interval;
    std::optional<QString> bundleIdentifier;
    std::optional<DictationCategory> category;
  };
  InMemorySettingsStore standard;
  InsightsReport report = InsightsReport::empty();
  std::optional<storage::DateInterval> window;
  std::vector<Opened> opened;
  // A fixed clock, so the end of an all-time interval can be compared exactly.
  const QDateTime now{QDate(2026, 6, 15), QTime(12, 0), QTimeZone::utc()};

  std::unique_ptr<InsightsScreen> page(bool withHandOff) {
    InsightsScreen::Services services{standard, report, QLocale(QLocale::English, QLocale::UnitedStates)};
    services.range = [this] { return report.range; };
    services.now = [this] { return now; };
    // An empty `window` stands for all time; openBreakdownRow() then has to make up an interval of
    // its own.
    services.selectedInterval = [this] { return window; };
    // The rows are only read and pressed here: nothing chooses a range, reloads or fails.
    pellumar::testing::setInert(services.errorMessage, services.select, services.refresh);
    // Left unset, the callback is empty, and opensDictations() reports false because of it.
    if (withHandOff)
      services.openDictations = [this](const storage::DateInterval& interval, const std::optional<QString>& bundle,
                                       const std::optional<DictationCategory>& category) {
        opened.push_back({interval, bundle, category});
      };
    return std::make_unique<InsightsScreen>(std::move(services));
  }
};

// Five presses, of which three reach History. The first is made on the applications tab, which is
// the one shown before any choice, and the others on the categories tab, where the report has a
// single row: 0 opens it, while 1 and -1 fall outside the list.
TEST(InsightsBreakdownTest, ARowOpensHistoryNarrowedToItsApplicationOrCategoryOverTheRange) {
  HandOffRig rig;
  rig.report = withApplications({30, 10}, 50);
  rig.report.categories.push_back({DictationCategory::email, 1, 30, 0});
  rig.window = storage::DateInterval{QDateTime(QDate(2026, 5, 17), QTime(0, 0), QTimeZone::utc()), rig.now};
  auto page = rig.page(true);
  EXPECT_TRUE(page->opensDictations());

  page->openBreakdownRow(1);
  page->chooseBreakdown(QStringLiteral("categories"));
  page->openBreakdownRow(0);
  // All time: from the epoch to the click.
  rig.window.reset();
  page->openBreakdownRow(0);
  // Rows that are not there open nothing.
  page->openBreakdownRow(1);
  page->openBreakdownRow(-1);

  ASSERT_EQ(rig.opened.size(), 3u);
  EXPECT_EQ(rig.opened[0].interval.start, QDateTime(QDate(2026, 5, 17), QTime(0, 0), QTimeZone::utc()));
  EXPECT_EQ(rig.opened[0].bundleIdentifier, QStringLiteral("org.example.App1"));
  // Of the two narrowing values one is set at a time: the application here, the category in the
  // next two.
  EXPECT_FALSE(rig.opened[0].category);
  EXPECT_FALSE(rig.opened[1].bundleIdentifier);
  EXPECT_EQ(rig.opened[1].category, DictationCategory::email);
  EXPECT_EQ(rig.opened[2].interval.start.toMSecsSinceEpoch(), 0);
  EXPECT_EQ(rig.opened[2].interval.end, rig.now);
  EXPECT_EQ(rig.opened[2].category, DictationCategory::email);
}

TEST(InsightsBreakdownTest, ThePageWithoutAHandOffHasRowsThatAreNotButtons) {
  HandOffRig rig;
  rig.report = withApplications({30}, 30);
  auto page = rig.page(false);
  EXPECT_FALSE(page->opensDictations());
  // Pressing must do nothing here, since calling the empty std::function would throw.
  page->openBreakdownRow(0);
  EXPECT_TRUE(rig.opened.empty());
  // The rows are drawn all the same, each application with its letter tile.
  const auto rows = page->breakdownRows();
  ASSERT_EQ(rows.size(), 1);
  const auto row = rows.at(0).toMap();
  // Both icon fields are empty, so the initial of "App 0" is what remains to draw. The tooltip is
  // filled in even though the row can't be pressed.
  EXPECT_EQ(row.value(QStringLiteral("initial")).toString(), QStringLiteral("A"));
  EXPECT_EQ(row.value(QStringLiteral("iconSource")).toString(), QString());
  EXPECT_EQ(row.value(QStringLiteral("iconTheme")).toString(), QString());
  EXPECT_EQ(row.value(QStringLiteral("spokenValue")).toString(), QStringLiteral("30 words, 100 percent"));
  EXPECT_EQ(row.value(QStringLiteral("tooltip")).toString(), QStringLiteral("Show dictations in App 0"));
}

TEST(InsightsBreakdownTest, TheCardFollowsTheTabAndTheEmptyRangeSaysSo) {
  HandOffRig rig;
  auto page = rig.page(true);
  EXPECT_EQ(page->breakdownSubtitle(), QStringLiteral("0 apps"));
  EXPECT_TRUE(page->breakdownRows().isEmpty());
  EXPECT_EQ(page->breakdownEmptyText(), QStringLiteral("No dictations in this range yet."));
  // Nine equal rows of 1234 words: enough for the cut at seven, and large enough for the thousands
  // separator of the rig's US English locale to show in "1,234".
  rig.report = withApplications(std::vector<qint64>(9, 1234), 9 * 1234);
  rig.report.categories.push_back({DictationCategory::notes, 9, 9 * 1234, 0});
  page->reload();
  EXPECT_EQ(page->breakdownSubtitle(), QStringLiteral("9 apps"));
  EXPECT_EQ(page->breakdownRows().size(), 7);
  EXPECT_EQ(page->breakdownRows().at(0).toMap().value(QStringLiteral("wordCount")).toString(), QStringLiteral("1,234"));
  EXPECT_EQ(page->breakdownMore(), QStringLiteral("and 2 more apps"));
  page->chooseBreakdown(QStringLiteral("categories"));
  EXPECT_EQ(page->breakdownSubtitle(), QStringLiteral("1 categories"));
  EXPECT_EQ(page->breakdownRows().size(), 1);
  // The report still has nine applications, so this also shows that the line for the rest is
  // dropped when the tab changes.
  EXPECT_EQ(page->breakdownMore(), QString()) << "every category has a row";
}

}  // namespace
}  // namespace pellumar::app
