/*
 * Works out how far an all-time word count has come towards its next rung and writes the card's
 * texts. card() clamps the count, asks next() for the target, and derives the remainder, the share
 * and the estimate from those two numbers, so they agree with one another. Progress is measured
 * from zero, not from the rung before. label() and percent() format through ICU and return a
 * fallback when it reports an error.
 */
#include "screens/insightspage/activity/InsightsMilestoneCard.h"

#include <unicode/numberformatter.h>

#include <algorithm>
#include <cmath>

#include "screens/insightspage/InsightsFormats.h"
#include "screens/insightspage/InsightsTexts.h"
#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::InsightsMilestoneCard {

namespace {
using InsightsTexts::fill;
using InsightsTexts::text;
}  // namespace

// Needs the ladder in ascending order. The comparison is strict, so a count exactly on a rung
// already aims at the following one: 1,000 gives 5,000.
qint64 next(qint64 words) {
  for (const qint64 rung : milestones) {
    if (rung > words) return rung;
  }
  // Whole division drops the part step and the + 1 moves past it: 12,000,000 / 5,000,000 is 2, so
  // the result is 15,000,000. Exactly 10,000,000 gives 15,000,000 as well.
  return (words / stepPastLadder + 1) * stepPastLadder;
}

std::vector<Chip> chips(qint64 words, const QLocale& locale) {
  std::vector<qint64> reached;
  std::vector<qint64> ahead;
  // Both lists keep the ladder's order. At 30,000 words the chips become 5,000, 10,000 and 25,000
  // as reached, then 50,000 and 100,000 ahead. From the last rung on nothing is ahead, and just
  // three reached chips remain.
  for (const qint64 rung : milestones) (rung <= words ? reached : ahead).push_back(rung);
  std::vector<Chip> out;
  // The size check keeps end() - 3 from pointing before the start of a short list.
  for (auto it = reached.size() > 3 ? reached.end() - 3 : reached.begin(); it != reached.end(); ++it)
    out.push_back(Chip{*it, label(*it, locale), true});
  for (std::size_t i = 0; i < ahead.size() && i < 2; ++i) out.push_back(Chip{ahead[i], label(ahead[i], locale), false});
  return out;
}

std::optional<double> daysToGo(qint64 remaining, double wordsPerDay) {
  // Written as a negated comparison so that NaN is refused too; wordsPerDay <= 0 would let it
  // through.
  if (!(wordsPerDay > 0)) return std::nullopt;
  const double days = static_cast<double>(remaining) / wordsPerDay;
  // A pace just above zero can push the quotient to infinity.
  if (!std::isfinite(days)) return std::nullopt;
  return days;
}

QString label(qint64 words, const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  const icu::UnicodeString out = icu::number::NumberFormatter::with()
                                     .notation(icu::number::Notation::compactShort())
                                     .locale(InsightsFormats::icuLocale(locale))
                                     .formatInt(words, status)
                                     .toString(status);
  // ICU calls do nothing once the status holds a failure, so one check after the chain covers
  // every step of it. The fallback is the full number in the locale's digits.
  return U_SUCCESS(status) ? icutext::fromIcu(out) : locale.toString(words);
}

QString percent(double share, const QLocale& locale) {
  UErrorCode status = U_ZERO_ERROR;
  // The percent unit adds the sign but does not multiply, hence the scale by 100 before rounding:
  // 0.42 becomes 42. Half-up replaces ICU's default of half-even, so 0.125 gives 13 and not 12.
  const icu::UnicodeString out = icu::number::NumberFormatter::with()
                                     .unit(icu::NoUnit::percent())
                                     .scale(icu::number::Scale::powerOfTen(2))
                                     .precision(icu::number::Precision::integer())
                                     .roundingMode(UNUM_ROUND_HALFUP)
                                     .locale(InsightsFormats::icuLocale(locale))
                                     .formatDouble(share, status)
                                     .toString(status);
  return U_SUCCESS(status) ? icutext::fromIcu(out) : QString();
}

Card card(const storage::InsightsReport& report, const QLocale& locale) {
  // A negative total counts as zero, which keeps the progress from going below 0.
  const qint64 words = std::max<qint64>(0, report.allTimeWords);
  const qint64 target = next(words);
  const qint64 remaining = target - words;
  Card out;
  out.subtitle = fill("All time · %@ words", {label(words, locale)});
  // The target is at least 1,000 and lies above the count, so the division is defined and the
  // result stays under 1: 750 words give 0.75.
  out.progress = static_cast<double>(words) / static_cast<double>(target);
  out.progressText = percent(out.progress, locale);
  out.target = fill("%@ words", {label(target, locale)});
  const auto days = daysToGo(remaining, report.recentWordsPerDay);
  // An estimate too large to count has no figure either.
  const auto eta = days ? InsightsFormats::eta(*days) : std::nullopt;
  out.toGo = eta ? fill("%@ to go · %@ at your pace", {label(remaining, locale), *eta})
                 : fill("%@ to go", {label(remaining, locale)});
  out.chips = chips(words, locale);
  return out;
}

}  // namespace pellumar::app::InsightsMilestoneCard
