#include <gtest/gtest.h>

#include <QRegularExpression>

#include "screens/insightspage/InsightsRecap.h"
#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/testing/QtPrinters.h"
#include "support/EnglishLocale.h"

namespace pellumar::app {
namespace {

using storage::InsightsBaseline;
using storage::InsightsComparison;
using storage::InsightsRange;
using storage::InsightsReport;
using storage::InsightsStanding;
using storage::InsightsTotals;

using testing::english;
// A fixed present keeps the year rule stable: dates in 2026 are named by month alone, earlier ones
// with their year.
const QDateTime now(QDate(2026, 6, 15), QTime(12, 0));

// Sets words and dictation count only and leaves the other totals at their defaults, so these
// reports carry no durations or fixes.
InsightsTotals sessionTotals(qint64 words, qint64 sessions = 1) {
  InsightsTotals t;
  t.totals.words = words;
  t.totals.count = sessions;
  return t;
}

// Leaves baseline, standing and comparison unset; each case adds just the ones its rule needs.
InsightsReport report(InsightsRange range, qint64 words) {
  InsightsReport r;
  r.range = range;
  r.current = sessionTotals(words);
  return r;
}

// Replaces the comparison but leaves r.current alone, so a caller who wants the headline's word
// count to follow must update that too. A previous value of 0 gets a dictation count of 0 as well.
void compare(InsightsReport& r, qint64 previous, qint64 current, InsightsComparison::Kind kind, qint64 days) {
  r.comparison = InsightsComparison{sessionTotals(current), sessionTotals(previous, previous > 0 ? 1 : 0), days, kind};
}

QString headline(const InsightsReport& r) {
  const auto h = InsightsRecap::headline(r, now, english, Appearance::dark);
  // Turns an absent headline into a visible marker, so a table row can expect it like any other
  // text.
  return h ? h->plain : QStringLiteral("<none>");
}

TEST(InsightsRecapTest, TheHeadlineFollowsTheFirstRuleThatMatches) {
  using Kind = InsightsComparison::Kind;
  struct Case {
    const char* name;
    // A function rather than a ready report, so each row builds its own and no setting leaks into
    // the next.
    std::function<InsightsReport()> make;
    const char* expected;
  };
  const Case cases[] = {
      {"no words", [] { return report(InsightsRange::week, 0); }, "<none>"},
      {"a week up on a full baseline",
       [] {
         auto r = report(InsightsRange::week, 12300);
         r.baseline = InsightsBaseline::full;
         // (12300 - 11389) / 11389 is 0.07999, shown as 8%.
         compare(r, 11389, 12300, Kind::previousPeriod, 7);
         return r;
       },
       "12.3K words, up 8% on the week before."},
      {"no change at all",
       [] {
         auto r = report(InsightsRange::week, 12300);
         r.baseline = InsightsBaseline::full;
         // Equal totals are a change of 0%, and the headline then drops the change phrase and
         // names the range instead.
         compare(r, 12300, 12300, Kind::previousPeriod, 7);
         return r;
       },
       "12.3K words in the last 7 days."},
      {"the best month yet, down",
       [] {
         auto r = report(InsightsRange::month, 8800);
         r.baseline = InsightsBaseline::full;
         // The standing takes the opening of the sentence, and the change still follows it: 8800
         // against 10000 is down 12%.
         r.standing = InsightsStanding::bestEverStanding();
         compare(r, 10000, 8800, Kind::previousPeriod, 30);
         return r;
       },
       "Your best month yet: 8.8K words, down 12%."},
      {"best since this year",
       [] {
         auto r = report(InsightsRange::quarter, 950);
         r.baseline = InsightsBaseline::full;
         // There is no comparison here, so the standing alone shapes the sentence. The day lies in
         // the same year as now, hence "January" without a year.
         r.standing = InsightsStanding::bestSinceDay(QDateTime(QDate(2026, 1, 10), QTime(0, 0)));
         return r;
       },
       "Best quarter since January: 950 words."},
      {"best since an earlier year",
       [] {
         auto r = report(InsightsRange::quarter, 950);
         r.baseline = InsightsBaseline::partialPrevious;
         r.standing = InsightsStanding::bestSinceDay(QDateTime(QDate(2025, 3, 2), QTime(0, 0)));
         return r;
       },
       "Best quarter since March 2025: 950 words."},
      {"the first week",
       [] {
         auto r = report(InsightsRange::week, 950);
         r.baseline = InsightsBaseline::firstPeriod;
         return r;
       },
       "Your first week: 950 words."},
      {"the first month against its own start",
       [] {
         auto r = report(InsightsRange::month, 2000);
         r.baseline = InsightsBaseline::firstPeriod;
         // An ownStart comparison over 1 day is worded "your first day"; with 30 days, as further
         // down, it becomes "your first 30 days".
         compare(r, 1000, 2000, Kind::ownStart, 1);
         return r;
       },
       "Your first month: 2K words, up 100% on your first day."},
      {"all time, no comparison",
       [] {
         auto r = report(InsightsRange::allTime, 48000);
         storage::InsightsBucket first;
         // The first bucket's start supplies the "since March 2024" part. The last row has no
         // buckets and ends after the word count, without a full stop.
         first.start = QDateTime(QDate(2024, 3, 1), QTime(0, 0));
         r.buckets.push_back(first);
         return r;
       },
       "48K words since March 2024."},
      {"all time against the first 30 days",
       [] {
         auto r = report(InsightsRange::allTime, 48000);
         // The 48K comes from the report's total, while the 50% comes from the comparison's 1000
         // and 1500.
         compare(r, 1000, 1500, Kind::ownStart, 30);
         return r;
       },
       "48K words, up 50% on your first 30 days."},
      {"all time against before the last 30 days",
       [] {
         auto r = report(InsightsRange::allTime, 48000);
         compare(r, 1000, 900, Kind::cumulative, 30);
         return r;
       },
       "48K words, down 10% in the last 30 days."},
      {"all time without buckets", [] { return report(InsightsRange::allTime, 12); }, "12 words"},
  };
  for (const auto& c : cases) EXPECT_EQ(headline(c.make()), QString::fromUtf8(c.expected)) << c.name;
}

TEST(InsightsRecapTest, TheChangePhraseKeepsItsColourInsideTheSentence) {
  auto r = report(InsightsRange::week, 301);
  r.baseline = InsightsBaseline::full;
  // The change is 101 / 200, or 50.5%, which rounds to 51. The fall to 99 below is -50.5% and
  // rounds to -51, so halves go away from zero in both directions.
  compare(r, 200, 301, InsightsComparison::Kind::previousPeriod, 7);
  const auto up = InsightsRecap::headline(r, now, english, Appearance::dark);
  ASSERT_TRUE(up);
  EXPECT_EQ(up->styled, QStringLiteral("301 words, <font color=\"#34d399\">up 51%</font> on the week before."));
  compare(r, 200, 99, InsightsComparison::Kind::previousPeriod, 7);
  // The comparison alone would leave the sentence at 301 words, because the count is read from
  // here.
  r.current = sessionTotals(99);
  EXPECT_EQ(InsightsRecap::headline(r, now, english, Appearance::dark)->styled,
            QStringLiteral("99 words, <font color=\"#f87171\">down 51%</font> on the week before."));
}

// The up green and the down red are bright for the dark page; on the light banner they would be
// under 2:1, so there the phrase is drawn deeper, and reads 4.5:1 on the banner in both.
TEST(InsightsRecapTest, TheChangePhraseReadsOnTheBannerInBothAppearances) {
  auto r = report(InsightsRange::week, 301);
  r.baseline = InsightsBaseline::full;
  // 301 against 200 gives a rise and 99 a fall, so both inks are measured in each appearance.
  for (const qint64 current : {301, 99}) {
    compare(r, 200, current, InsightsComparison::Kind::previousPeriod, 7);
    r.current = sessionTotals(current);
    for (const Appearance appearance : {Appearance::light, Appearance::dark}) {
      SCOPED_TRACE(::testing::Message() << current << (appearance == Appearance::light ? " light" : " dark"));
      const auto styled = InsightsRecap::headline(r, now, english, appearance);
      ASSERT_TRUE(styled);
      // Reads the ink back out of the markup, so the contrast is measured on the colour really
      // drawn. The pattern takes exactly six lower-case hex digits.
      const auto match = QRegularExpression(QStringLiteral("<font color=\"#([0-9a-f]{6})\">")).match(styled->styled);
      ASSERT_TRUE(match.hasMatch()) << styled->styled.toStdString();
      const VornColor ink = VornColor::hex(match.captured(1).toUInt(nullptr, 16));
      EXPECT_GE(ContrastRatio::between(ink, InsightsRecap::bannerGround(appearance)), ContrastRatio::bodyTextMinimum);
      // The plain sentence does not depend on the appearance, only on the direction of the change.
      EXPECT_EQ(styled->plain, current > 200 ? QStringLiteral("301 words, up 51% on the week before.")
                                             : QStringLiteral("99 words, down 51% on the week before."));
    }
  }
}

TEST(InsightsRecapTest, TheChangeRuleLabelsTheComparisonAndHasNoPercentFromZero) {
  using Kind = InsightsComparison::Kind;
  // The figure to compare is passed in as a function applied to a set of totals. Returning nullopt
  // means there is no figure, which differs from a figure of 0.
  const auto words = [](const InsightsTotals& t) -> std::optional<double> { return static_cast<double>(t.words()); };
  const auto none = [](const InsightsTotals&) -> std::optional<double> { return std::nullopt; };
  struct Case {
    const char* name;
    Kind kind;
    qint64 days;
    std::optional<InsightsBaseline> baseline;
    qint64 previous;
    qint64 current;
    bool isAverage;
    // Two levels of absence: an outer nullopt means no change is shown at all, while a Change with
    // a nullopt percent is a rise from zero. An average gets the first and a count the second when
    // the previous figure is 0.
    std::optional<InsightsRecap::Change> expected;
  };
  // The label depends on kind, days and baseline, and on the previous figure too: a cumulative
  // comparison reads "in the last 30 days" from 100, but "since you started" from 0. Equal
  // non-zero figures give a change of 0, not an absent one.
  const Case cases[] = {
      {"a rise", Kind::previousPeriod, 7, InsightsBaseline::full, 200, 301, false, {{51, "vs previous 7 days"}}},
      {"a fall", Kind::previousPeriod, 7, InsightsBaseline::full, 200, 99, false, {{-51, "vs previous 7 days"}}},
      {"the first period", Kind::previousPeriod, 7, InsightsBaseline::firstPeriod, 200, 300, false, {{50, "since you started"}}},
      {"from nothing", Kind::cumulative, 30, std::nullopt, 0, 120, false, {{std::nullopt, "since you started"}}},
      {"an average from nothing", Kind::cumulative, 30, std::nullopt, 0, 120, true, std::nullopt},
      {"nothing on either side", Kind::previousPeriod, 7, InsightsBaseline::full, 0, 0, false, std::nullopt},
      {"cumulative with earlier dictations", Kind::cumulative, 30, std::nullopt, 100, 150, false, {{50, "in the last 30 days"}}},
      {"against the first day", Kind::ownStart, 1, InsightsBaseline::firstPeriod, 100, 100, false, {{0, "vs your first day"}}},
      {"against the first days", Kind::ownStart, 12, InsightsBaseline::firstPeriod, 100, 150, true, {{50, "vs your first 12 days"}}},
  };
  for (const auto& c : cases) {
    auto r = report(InsightsRange::week, c.current);
    r.baseline = c.baseline;
    compare(r, c.previous, c.current, c.kind, c.days);
    EXPECT_EQ(InsightsRecap::change(r, c.isAverage, words), c.expected) << c.name;
  }
  // The first check must run before compare is called, since it relies on the report having no
  // comparison.
  auto r = report(InsightsRange::week, 10);
  EXPECT_EQ(InsightsRecap::change(r, false, words), std::nullopt) << "no comparison";
  compare(r, 5, 10, Kind::previousPeriod, 7);
  EXPECT_EQ(InsightsRecap::change(r, false, none), std::nullopt) << "no current figure";
}

TEST(InsightsRecapTest, TheDetailSaysWhereAndWhenAndHowTheStreakStands) {
  const auto detail = [](std::optional<QString> app, std::optional<int> hour, qint64 current, qint64 longest) {
    auto r = report(InsightsRange::week, 100);
    // An absent app leaves the list empty. The sentence uses the display name, not the identifier
    // in front of it.
    if (app) r.applications.push_back({QStringLiteral("org.example.App"), *app, 1, 100});
    r.busiestHour = hour;
    r.currentStreakDays = current;
    r.longestStreakDays = longest;
    return InsightsRecap::detail(r).value_or(QStringLiteral("<none>"));
  };
  // App and time of day share one sentence, and the streak gets its own. At 4 days against a
  // longest of 5, one more day ties the record.
  EXPECT_EQ(detail(QStringLiteral("Text Editor"), 6, 4, 5),
            QStringLiteral("Mostly in Text Editor, mostly mornings. One more day ties your longest streak."));
  EXPECT_EQ(detail(QStringLiteral("Text Editor"), std::nullopt, 0, 5), QStringLiteral("Mostly in Text Editor."));
  EXPECT_EQ(detail(std::nullopt, 22, 3, 3), QStringLiteral("Mostly late at night. You're on your longest streak yet."));
  // A streak of 2 that equals the longest is not mentioned, whereas 3 of 3 above is. With no app
  // or hour either, there is no detail line.
  EXPECT_EQ(detail(std::nullopt, std::nullopt, 2, 2), QStringLiteral("<none>"));
  EXPECT_EQ(detail(std::nullopt, std::nullopt, 0, 1), QStringLiteral("<none>")) << "no streak today";
}

}  // namespace
}  // namespace pellumar::app
