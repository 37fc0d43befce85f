/*
 * Works out how a figure moved against its comparison period and phrases the result as the recap's
 * headline and detail line. change() applies an accessor to both totals of the comparison and
 * returns a percent with a label. headline() gets the change in words through changePhrase(), then
 * picks a sentence by range, baseline and standing, building the plain and the styled text side by
 * side from one key. Nothing is stored between calls; the moment, the locale and the appearance
 * come in as arguments.
 */
#include "screens/insightspage/InsightsRecap.h"

#include <QStringList>
#include <cmath>

#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsTexts.h"
#include "pellumar/core/design/ContrastRatio.h"
#include "pellumar/core/design/VornDesign.h"

namespace pellumar::app::InsightsRecap {

namespace {
using storage::InsightsBaseline;
using storage::InsightsComparison;
using storage::InsightsRange;
using storage::InsightsReport;
using storage::InsightsStanding;

using InsightsTexts::fill;
using InsightsTexts::text;
QString number(qint64 value) { return QString::number(value); }

QString hex(const VornColor& color) {
  const auto channel = [](double value) { return static_cast<int>(std::lround(value * 255)); };
  return QStringLiteral("#%1%2%3")
      .arg(channel(color.red), 2, 16, QLatin1Char('0'))
      .arg(channel(color.green), 2, 16, QLatin1Char('0'))
      .arg(channel(color.blue), 2, 16, QLatin1Char('0'));
}

// Whatever enters a styled text from outside, such as a formatted figure or date, goes through
// here, so that characters like < or & are shown and not read as markup.
QString escaped(const QString& plain) { return plain.toHtmlEscaped(); }

// A text in its two forms: plain, and styled with the change phrase in its colour.
struct Part {
  // Plain text, not escaped; the styled form beside it is already markup and must not be escaped
  // again.
  QString plain;
  QString styled;
};
using Sentence = Part;

// The change phrase of the words: "up 8%" in the up colour, "down 12%" in the down colour.
using Phrase = Part;
std::optional<Phrase> changePhrase(const InsightsReport& report, Appearance appearance) {
  const auto words = change(report, false, [](const storage::InsightsTotals& t) -> std::optional<double> {
    return static_cast<double>(t.words());
  });
  // No phrase for a rise from zero, which has no percent, nor for 0 percent; the headline then
  // uses a sentence without a change. A phrase therefore implies that report.comparison is set.
  if (!words || !words->percent || *words->percent == 0) return std::nullopt;
  const qint64 p = *words->percent;
  const QString plain = p > 0 ? fill("up %lld%%", {number(p)}) : fill("down %lld%%", {number(-p)});
  // The hues are bright for the dark page; on the light one they are deepened until they read.
  const VornColor hue = p > 0 ? VornDesign::Insights::up.resolved(appearance) : VornDesign::Insights::down.resolved(appearance);
  // A little past the minimum, so that writing it as whole hex channels never takes it under.
  const VornColor colour = ContrastRatio::readableInk(hue, bannerGround(appearance), ContrastRatio::bodyTextMinimum + 0.05);
  // Only the font tag is markup; the phrase inside it is escaped, and both forms carry the same
  // wording.
  return Phrase{plain, QStringLiteral("<font color=\"%1\">%2</font>").arg(hex(colour), escaped(plain))};
}

QString firstDays(qint64 n) { return n == 1 ? text("your first day") : fill("your first %lld days", {number(n)}); }

// Builds both forms of a sentence whose arguments are plain texts and, at most once, the phrase.
Part plainPart(const QString& value) { return {value, escaped(value)}; }
// One key fills both forms, so a translation's word order applies to both. Numbers arrive as text
// too, because each argument is a Part.
Sentence sentence(const char* key, std::initializer_list<Part> parts) {
  QStringList plains;
  QStringList styleds;
  for (const Part& part : parts) {
    plains << part.plain;
    styleds << part.styled;
  }
  return {fill(key, plains), fill(key, styleds)};
}

QString monthAndYear(const QDateTime& date, const QLocale& locale) {
  return locale.toString(date.date(), QStringLiteral("MMMM yyyy"));
}
}  // namespace

std::optional<Change> change(const InsightsReport& report, bool isAverage, Figure figure) {
  if (!report.comparison) return std::nullopt;
  const InsightsComparison& comparison = *report.comparison;
  // An unknown current figure ends it here, before a label is chosen; an unknown previous figure
  // is handled further down.
  const std::optional<double> c = figure(comparison.current);
  if (!c) return std::nullopt;
  QString label;
  switch (comparison.kind) {
    case InsightsComparison::Kind::previousPeriod:
      label = report.baseline == InsightsBaseline::firstPeriod
                  ? text("since you started")
                  : fill("vs previous %lld days", {number(comparison.dayCount)});
      break;
    case InsightsComparison::Kind::cumulative:
      // With no sessions before the last days, everything counted falls inside them, so the label
      // speaks of the start and not of a number of days.
      label = comparison.previous.sessions() != 0 ? fill("in the last %lld days", {number(comparison.dayCount)})
                                                  : text("since you started");
      break;
    case InsightsComparison::Kind::ownStart:
      label = comparison.dayCount == 1 ? text("vs your first day")
                                       : fill("vs your first %lld days", {number(comparison.dayCount)});
      break;
  }
  const std::optional<double> p = figure(comparison.previous);
  if (p && *p > 0) {
    // The previous figure is above 0 here, so the division is defined: from 200 to 224 gives 24 /
    // 200 * 100 = 12, from 200 to 150 gives -25.
    const auto percent = InsightsFormats::wholeNumber((*c - *p) / *p * 100);
    // A percent that cannot be given as a whole number drops the change altogether. Returning a
    // Change with an empty percent would be read as a rise from zero.
    if (!percent) return std::nullopt;
    return Change{percent, label};
  }
  // Reached when the previous figure is missing or not above 0. A count that is now positive
  // becomes a rise without a percent; from 0 to 0 there is no change, and an average reports none.
  if (!isAverage && *c > 0) return Change{std::nullopt, label};
  return std::nullopt;
}

QString periodNoun(InsightsRange range) {
  switch (range) {
    case InsightsRange::week: return text("week");
    case InsightsRange::month: return text("month");
    case InsightsRange::quarter: return text("quarter");
    // Listed without a default, so the compiler can warn when a new range is added to the enum and
    // not handled here.
    case InsightsRange::allTime: break;
  }
  return text("stretch");
}

QString previousPhrase(InsightsRange range) {
  switch (range) {
    case InsightsRange::week: return text("week before");
    case InsightsRange::month: return text("month before");
    case InsightsRange::quarter: return text("quarter before");
    case InsightsRange::allTime: break;
  }
  // headline() handles all time before it asks for this phrase, so the empty text does not end up
  // in a sentence there.
  return QString();
}

QString rangeTitle(InsightsRange range) {
  switch (range) {
    case InsightsRange::week: return text("Last 7 days");
    case InsightsRange::month: return text("Last 30 days");
    case InsightsRange::quarter: return text("Last 90 days");
    case InsightsRange::allTime: break;
  }
  return text("All time");
}

VornColor bannerGround(Appearance appearance) {
  // changePhrase() checks its text colour against this ground, so a different wash on the banner
  // has to be matched here or the contrast is measured against the wrong colour.
  return ContrastRatio::composited(VornDesign::Insights::blue.resolved(appearance).withOpacity(0.15),
                                   VornDesign::Insights::canvas.resolved(appearance));
}

std::optional<Headline> headline(const InsightsReport& report, const QDateTime& now, const QLocale& locale,
                                 Appearance appearance) {
  const qint64 words = report.current.words();
  if (words < 1) return std::nullopt;
  const Part figure = plainPart(InsightsFormats::compact(words, locale));
  const std::optional<Phrase> phrase = changePhrase(report, appearance);
  const auto done = [](const Sentence& s) { return Headline{s.plain, s.styled}; };
  const bool ownStart = report.comparison && report.comparison->kind == InsightsComparison::Kind::ownStart;

  // All time has its own sentences and returns from this block in each case. The comparison with
  // the user's own start is tried before the general one, because the second test would match it
  // too and word it as "in the last" days.
  if (report.range == InsightsRange::allTime) {
    if (phrase && ownStart)
      return done(sentence("%@ words, %@ on %@.",
                           {figure, {phrase->plain, phrase->styled}, plainPart(firstDays(report.comparison->dayCount))}));
    if (phrase && report.comparison)
      return done(sentence("%@ words, %@ in the last %lld days.",
                           {figure, {phrase->plain, phrase->styled}, plainPart(QString::number(report.comparison->dayCount))}));
    // The check keeps front() off an empty list. The first bucket is the oldest, so its month
    // names the start of the history.
    if (!report.buckets.empty())
      return done(sentence("%@ words since %@.", {figure, plainPart(monthAndYear(report.buckets.front().start, locale))}));
    return done(sentence("%@ words", {figure}));
  }

  const Part noun = plainPart(periodNoun(report.range));
  // A first period is settled before the standing is looked at, so it is never called a best week
  // or month.
  if (report.baseline == InsightsBaseline::firstPeriod) {
    if (phrase && ownStart)
      return done(sentence("Your first %@: %@ words, %@ on %@.",
                           {noun, figure, {phrase->plain, phrase->styled}, plainPart(firstDays(report.comparison->dayCount))}));
    return done(sentence("Your first %@: %@ words.", {noun, figure}));
  }

  if (!report.standing) {
    if (phrase)
      return done(sentence("%@ words, %@ on the %@.",
                           {figure, {phrase->plain, phrase->styled}, plainPart(previousPhrase(report.range))}));
    return done(sentence("%@ words in the %@.", {figure, plainPart(rangeTitle(report.range).toLower())}));
  }
  // The base sentence is passed on as a Part below, so its coloured phrase survives in the styled
  // form; plainPart() would escape the font tag.
  const Sentence base = phrase ? sentence("%@ words, %@.", {figure, {phrase->plain, phrase->styled}})
                               : sentence("%@ words.", {figure});
  if (report.standing->kind == InsightsStanding::Kind::bestSince) {
    // The year is named only when it differs from the current one: a date in this year reads
    // "since March", one in an earlier year also carries its year.
    const QDate since = report.standing->since.date();
    const QString date = since.year() == now.date().year() ? locale.toString(since, QStringLiteral("MMMM"))
                                                           : locale.toString(since, QStringLiteral("MMMM yyyy"));
    return done(sentence("Best %@ since %@: %@", {noun, plainPart(date), {base.plain, base.styled}}));
  }
  return done(sentence("Your best %@ yet: %@", {noun, {base.plain, base.styled}}));
}

std::optional<QString> detail(const InsightsReport& report) {
  QStringList sentences;
  const std::optional<QString> app =
      report.applications.empty() ? std::nullopt : std::optional<QString>(report.applications.front().displayName);
  const std::optional<QString> time =
      report.busiestHour ? std::optional<QString>(InsightsFormats::partOfDay(*report.busiestHour)) : std::nullopt;
  // Four outcomes: both facts share one sentence, one alone gets its own, and with neither the
  // list stays empty at this point.
  if (app && time) sentences << fill("Mostly in %@, mostly %@.", {*app, *time});
  else if (app) sentences << fill("Mostly in %@.", {*app});
  else if (time) sentences << fill("Mostly %@.", {*time});
  if (report.currentStreakDays >= 1) {
    // The tie is announced exactly one day short: 7 days against a longest of 8 says it, 6 against
    // 8 says nothing. The longest-streak line needs at least 3 days, so 2 against 2 also stays
    // silent.
    if (report.longestStreakDays - report.currentStreakDays == 1)
      sentences << text("One more day ties your longest streak.");
    else if (report.currentStreakDays >= 3 && report.currentStreakDays == report.longestStreakDays)
      sentences << text("You're on your longest streak yet.");
  }
  if (sentences.isEmpty()) return std::nullopt;
  return sentences.join(QLatin1Char(' '));
}

}  // namespace pellumar::app::InsightsRecap
