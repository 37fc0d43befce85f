/*
 * Works out the wording and figures of the usage card from its summary and details, and the
 * sentence a screen reader speaks for it. The functions keep no state and draw nothing; the locale
 * is passed in where figures, dates or lists need it. The apps rows, the meter scale, the hint,
 * the count of further apps and the spoken list all start from shownApps, so they agree on which
 * applications are visible.
 */
#include "screens/sharecard/ShareHighlightCardTexts.h"

#include <unicode/listformatter.h>

#include <memory>
#include <vector>

#include "pellumar/core/base/IcuText.h"
#include "screens/sharecard/ShareCardDates.h"
#include "screens/sharecard/ShareCardTexts.h"
#include "screens/sharecard/ShareHighlightCard.h"

namespace pellumar::app::ShareHighlightCard {

namespace {
using ShareCardTexts::text;

// The typing speed the speaking speed is compared with in speedDetail.
constexpr double typingWordsPerMinute = 40;

// "Mail, Notes, and Xcode" in the locale's standard list; the names joined by ", " when ICU has
// no list format for it.
QString joined(const QStringList& names, const QLocale& locale) {
  if (names.isEmpty()) return {};
  // Qt's C locale and any name ICU cannot use are both replaced by US English, so the list is
  // still written with "and".
  icu::Locale where = locale.language() == QLocale::C ? icu::Locale::getUS() : icutext::localeFor(locale.name());
  if (where.isBogus()) where = icu::Locale::getUS();
  UErrorCode status = U_ZERO_ERROR;
  std::unique_ptr<icu::ListFormatter> format(icu::ListFormatter::createInstance(where, status));
  if (U_FAILURE(status) || !format) return names.join(QStringLiteral(", "));
  std::vector<icu::UnicodeString> items;
  items.reserve(static_cast<std::size_t>(names.size()));
  for (const auto& name : names) items.push_back(icutext::toIcu(name));
  icu::UnicodeString out;
  // The ICU status is carried over from creating the formatter and is known to be good here; a
  // failure while formatting leads to the same plain comma list as a failure before it.
  format->format(items.data(), static_cast<int32_t>(items.size()), out, status);
  return U_SUCCESS(status) ? icutext::fromIcu(out) : names.join(QStringLiteral(", "));
}
}  // namespace

TotalFont totalFont(qsizetype characters) {
  if (characters < 8) return {80, -2.8};
  if (characters < 10) return {68, -2.38};
  return {58, -2.03};
}

QString total(const ShareCardSummary& summary, const QLocale& locale) { return locale.toString(summary.totalWordCount); }

// The unsigned subtraction wraps round to the magnitude: -12 is cast to 2^64 - 12, and 0 minus
// that gives 12.
QString changePillText(qint64 percent, const std::optional<QString>& comparisonLabel, const QLocale& locale) {
  // The magnitude of the most negative percent does not fit the type: it is written from its
  // unsigned value.
  const quint64 magnitude = percent < 0 ? 0 - static_cast<quint64>(percent) : static_cast<quint64>(percent);
  // The sign is shown only by the arrow, and 0 gets the upward one.
  QString out = percent < 0 ? QStringLiteral("\u25BC ") : QStringLiteral("\u25B2 ");
  out += locale.toString(magnitude) + QStringLiteral("% ");
  if (comparisonLabel) out += text("vs %@", *comparisonLabel);
  return out;
}

QString speedDetail(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale) {
  // The flag and the value are checked separately, so a speed of 0 that is marked available also
  // ends here.
  if (!details.wordsPerMinuteAvailable || summary.weightedWordsPerMinute <= 0) return text("Not enough timed dictation");
  const double ratio = static_cast<double>(summary.weightedWordsPerMinute) / typingWordsPerMinute;
  // 120 words per minute give a ratio of 3 and "3.0×" in English; 44 just reaches the limit with
  // 1.1, while 43 gives 1.075 and falls to the text below.
  if (ratio >= 1.1) return text("%@× faster than typing", locale.toString(ratio, 'f', 1));
  return text("Average speaking pace");
}

QString streakDetail(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale) {
  // Zero is tested first, as otherwise a user with no streak and no record would be told of a
  // personal best.
  if (summary.currentStreakDays == 0) return text("Dictate today to start one");
  // A streak of 3 with a longest of 10 reads "Best 10 days"; one of 10 or more is the personal
  // best.
  if (summary.currentStreakDays < details.longestStreakDays) {
    return text("Best %lld days", locale.toString(details.longestStreakDays));
  }
  return text("Personal best");
}

std::array<Stat, 3> stats(const ShareCardSummary& summary, const ShareCardDetails& details, const QLocale& locale) {
  // An unavailable speed shows a dash instead of a number, so it is not mistaken for a measured 0.
  const QString speed = details.wordsPerMinuteAvailable ? locale.toString(summary.weightedWordsPerMinute)
                                                        : QStringLiteral("\u2014");
  // One and many have separate keys, since the text lookup only fills in a placeholder and picks
  // no plural form.
  const QString dictations = details.dictationCount == 1
                                 ? text("1 dictation")
                                 : text("%lld dictations", locale.toString(details.dictationCount));
  return {Stat{text("Speaking speed"), speed, text("wpm"), speedDetail(summary, details, locale)},
          Stat{text("Day streak"), locale.toString(summary.currentStreakDays),
               summary.currentStreakDays == 1 ? text("day") : text("days"), streakDetail(summary, details, locale)},
          Stat{text("Apps used"), locale.toString(summary.distinctApplicationCount),
               summary.distinctApplicationCount == 1 ? text("app") : text("apps"), dictations}};
}

std::span<const ShareCardApp> shownApps(const ShareCardDetails& details) {
  // A view into details.topApps, not a copy: it holds only while that list exists unchanged. The
  // count is limited to the list's size because asking a span for more elements than it has is
  // undefined.
  return std::span<const ShareCardApp>(details.topApps).first(std::min(details.topApps.size(), maxShownApps));
}

qint64 meterScale(const ShareCardDetails& details) {
  const auto shown = shownApps(details);
  // Takes the first application, not the largest, so the meters depend on the order of topApps:
  // with falling word counts no later share exceeds 1.
  return shown.empty() ? 1 : std::max<qint64>(1, shown.front().words);
}

std::optional<QString> otherAppsLine(const ShareCardSummary& summary, const ShareCardDetails& details,
                                     const QLocale& locale) {
  // With 8 applications used and 5 shown, 3 are left over. The size is made signed before
  // subtracting, so more rows than counted applications give a negative number and no line, not a
  // huge one.
  const qint64 others = summary.distinctApplicationCount - static_cast<qint64>(shownApps(details).size());
  if (others < 1) return std::nullopt;
  if (others == 1) return text("+ 1 more app");
  return text("+ %lld more apps", locale.toString(others));
}

std::optional<QString> appsHint(const ShareCardDetails& details) {
  const std::size_t shown = shownApps(details).size();
  // Three rows or more leave out the hint; one or two get the second text, none the first.
  if (shown > 2) return std::nullopt;
  return shown == 0 ? text("Apps you dictate into will appear here.")
                    : text("Your most used apps fill in as you dictate.");
}

QString rangeLine(const ShareCardDetails& details) {
  if (!details.dateSpan) return details.rangeTitle;
  return details.rangeTitle + QStringLiteral(" \u00B7 ") + *details.dateSpan;
}

QString footerDate(QDate today, const QLocale& locale) { return ShareCardDates::written(today, "yMMMd", locale); }

}  // namespace pellumar::app::ShareHighlightCard

namespace pellumar::app {

QString shareHighlightCardSpokenSummary(const ShareCardSummary& summary, const ShareCardDetails& details,
                                        const QLocale& locale) {
  using ShareCardTexts::text;
  QStringList names;
  for (const auto& app : ShareHighlightCard::shownApps(details)) names << app.name;
  const QString speed = details.wordsPerMinuteAvailable
                            ? text("%lld words per minute", QString::number(summary.weightedWordsPerMinute))
                            : text("Words per minute unavailable");
  // Unlike the card's own figures, these numbers are plain digits without group separators. The
  // spaces, commas and colon inside the keys are part of the lookup text, so changing them also
  // changes which translation is found.
  return text("Pellumar highlights, ") + details.rangeTitle + QStringLiteral(": ") +
         text("%lld words, ", QString::number(summary.totalWordCount)) + speed + QStringLiteral(", ") +
         text("%lld day streak, ", QString::number(summary.currentStreakDays)) +
         text("%lld apps. Most used: ", QString::number(summary.distinctApplicationCount)) +
         ShareHighlightCard::joined(names, locale) + QStringLiteral(".");
}

}  // namespace pellumar::app
