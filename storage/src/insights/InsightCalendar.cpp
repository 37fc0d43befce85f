/*
 * Answers calendar questions about millisecond instants in one time zone: day starts, day steps,
 * hours, weekdays and months. An ICU calendar holds the rules, and a cached stretch of constant
 * offset lets startOfDay and addingDays answer by arithmetic when no clock change is near. The
 * queries are const yet move the ICU calendar and replace the cached stretch, so one object must
 * not be used by two threads at once; a copy has its own of both. If the ICU calendar could not be
 * made, the optional answers are nullopt.
 */
#include "pellumar/storage/insights/InsightCalendar.h"

#include <unicode/basictz.h>
#include <unicode/gregocal.h>
#include <unicode/simpletz.h>
#include <unicode/timezone.h>
#include <unicode/tztrans.h>

#include <limits>

#include "pellumar/core/base/IcuText.h"

namespace pellumar::storage {

namespace {

constexpr qint64 dayLength = 86'400'000;
constexpr qint64 hourLength = 3'600'000;

// Unlike %, this is never negative for a positive divisor, so instants before 1970 fall in the
// right day: -1 with a day's length gives 86,399,999.
qint64 floorMod(qint64 value, qint64 divisor) {
  const qint64 rest = value % divisor;
  return rest < 0 ? rest + divisor : rest;
}

// ICU's zone of the same name; a zone ICU does not know by name keeps its offset from UTC.
icu::TimeZone* icuZone(const QTimeZone& zone) {
  if (!zone.isValid()) return icu::TimeZone::createDefault();
  icu::TimeZone* named = icu::TimeZone::createTimeZone(icutext::toIcu(QString::fromUtf8(zone.id())));
  if (*named != icu::TimeZone::getUnknown()) return named;
  delete named;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  // Qt counts the offset in seconds, ICU in milliseconds. The offset in force now is used for
  // every instant, so such a zone has no clock changes.
  return new icu::SimpleTimeZone(zone.offsetFromUtc(now) * 1000, icutext::toIcu(QString::fromUtf8(zone.id())));
}

std::unique_ptr<icu::Calendar> makeCalendar(const QTimeZone& zone) {
  UErrorCode status = U_ZERO_ERROR;
  // The calendar adopts the zone, so nothing here deletes it.
  auto calendar = std::make_unique<icu::GregorianCalendar>(icuZone(zone), status);
  if (U_FAILURE(status)) return nullptr;
  // A wall time that a clock change repeats is its first occurrence, one it skips the instant of the
  // change: so the start of a day is always its first instant.
  calendar->setRepeatedWallTimeOption(UCAL_WALLTIME_FIRST);
  calendar->setSkippedWallTimeOption(UCAL_WALLTIME_NEXT_VALID);
  return calendar;
}

std::optional<qint64> instantOf(UDate date) {
  // Written as a negated range so that NaN fails too; converting a double beyond the range of
  // qint64 would be undefined.
  if (!(date >= -9.0e15 && date <= 9.0e15)) return std::nullopt;
  return static_cast<qint64>(date);
}

}  // namespace

InsightCalendar::InsightCalendar(const QTimeZone& zone) : zone_(zone), calendar_(makeCalendar(zone)) {}

InsightCalendar InsightCalendar::current() { return InsightCalendar(QTimeZone::systemTimeZone()); }

InsightCalendar::InsightCalendar(const InsightCalendar& other)
    : zone_(other.zone_), calendar_(other.calendar_ ? other.calendar_->clone() : nullptr), stretch_(other.stretch_) {}

InsightCalendar& InsightCalendar::operator=(const InsightCalendar& other) {
  if (this != &other) {
    zone_ = other.zone_;
    calendar_.reset(other.calendar_ ? other.calendar_->clone() : nullptr);
    stretch_ = other.stretch_;
  }
  return *this;
}

InsightCalendar::InsightCalendar(InsightCalendar&&) noexcept = default;
InsightCalendar& InsightCalendar::operator=(InsightCalendar&&) noexcept = default;
InsightCalendar::~InsightCalendar() = default;

const InsightCalendar::Stretch* InsightCalendar::stretchAt(qint64 instant) const {
  if (stretch_ && stretch_->from <= instant && instant < stretch_->until) return &*stretch_;
  if (!calendar_) return nullptr;
  const icu::TimeZone& zone = calendar_->getTimeZone();
  const auto* rules = dynamic_cast<const icu::BasicTimeZone*>(&zone);
  if (!rules) return nullptr;
  Stretch stretch{std::numeric_limits<qint64>::min(), std::numeric_limits<qint64>::max(), 0};
  icu::TimeZoneTransition transition;
  // Inclusive here and exclusive below: an instant exactly on a change belongs to the stretch
  // which that change begins. With no change on a side, the stretch stays open there.
  if (rules->getPreviousTransition(static_cast<UDate>(instant), true, transition)) {
    stretch.from = static_cast<qint64>(transition.getTime());
  }
  if (rules->getNextTransition(static_cast<UDate>(instant), false, transition)) {
    stretch.until = static_cast<qint64>(transition.getTime());
  }
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t daylight = 0;
  zone.getOffset(static_cast<UDate>(instant), false, raw, daylight, status);
  if (U_FAILURE(status) || stretch.from > instant || stretch.until <= instant) return nullptr;
  stretch.offset = qint64(raw) + daylight;
  stretch_ = stretch;
  // Points into the cache, so the next lookup in another stretch overwrites what it refers to.
  return &*stretch_;
}

bool InsightCalendar::keepsOffset(qint64 start, qint64 end) const {
  const Stretch* stretch = stretchAt(start);
  // stretchAt already covers the start, so only the upper end is checked; start must not be later
  // than end.
  return stretch && end < stretch->until;
}

std::optional<qint64> InsightCalendar::offset(qint64 instant) const {
  if (const Stretch* stretch = stretchAt(instant)) return stretch->offset;
  if (!calendar_) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  int32_t raw = 0;
  int32_t daylight = 0;
  calendar_->getTimeZone().getOffset(static_cast<UDate>(instant), false, raw, daylight, status);
  if (U_FAILURE(status)) return std::nullopt;
  return qint64(raw) + daylight;
}

// Most days lie well away from any clock change: there wall time runs with the instants and the
// answer is plain arithmetic. Near a change (a day on either side) the calendar decides.
std::optional<qint64> InsightCalendar::startOfDay(qint64 instant) const {
  if (!calendar_) return std::nullopt;
  if (const auto off = offset(instant)) {
    const qint64 local = instant + *off;
    // Offset +2 h, instant 100,000,000: local time is 107,200,000, which is 20,800,000 past
    // midnight, so the day began at 79,200,000, or 22:00 UTC the day before.
    const qint64 candidate = local - floorMod(local, dayLength) - *off;
    if (keepsOffset(candidate - dayLength, instant)) return candidate;
  }
  UErrorCode status = U_ZERO_ERROR;
  calendar_->setTime(static_cast<UDate>(instant), status);
  const int32_t year = calendar_->get(UCAL_YEAR, status);
  const int32_t month = calendar_->get(UCAL_MONTH, status);
  const int32_t date = calendar_->get(UCAL_DATE, status);
  const int32_t era = calendar_->get(UCAL_ERA, status);
  if (U_FAILURE(status)) return std::nullopt;
  // Drops what setTime left behind, such as the milliseconds, which the set calls below do not
  // touch. The era is put back because the year alone does not tell it.
  calendar_->clear();
  calendar_->set(UCAL_ERA, era);
  calendar_->set(year, month, date, 0, 0, 0);
  const UDate start = calendar_->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return instantOf(start);
}

std::optional<qint64> InsightCalendar::addingDays(qint64 instant, int days) const {
  if (!calendar_) return std::nullopt;
  const qint64 moved = instant + qint64(days) * dayLength;
  // min and max make this work for negative steps as well, and the extra day at both ends leaves a
  // change close by to the calendar.
  if (keepsOffset(std::min(instant, moved) - dayLength, std::max(instant, moved) + dayLength)) return moved;
  UErrorCode status = U_ZERO_ERROR;
  calendar_->setTime(static_cast<UDate>(instant), status);
  // Keeps the wall time: a day across a one-hour spring change moves the instant by 23 hours, not
  // 24.
  calendar_->add(UCAL_DATE, days, status);
  const UDate result = calendar_->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  return instantOf(result);
}

std::optional<qint64> InsightCalendar::daysBetween(qint64 from, qint64 to) const {
  if (!calendar_) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar_->setTime(static_cast<UDate>(from), status);
  // Counts whole calendar days, so a 23-hour day is still one; the result is negative when `to` is
  // earlier. The call also moves the calendar.
  const int32_t days = calendar_->fieldDifference(static_cast<UDate>(to), UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  return days;
}

std::optional<int> InsightCalendar::hour(qint64 instant) const {
  const auto off = offset(instant);
  if (!off) return std::nullopt;
  // The instant in the startOfDay example is 20,800,000 into its local day, which is 5 whole
  // hours, so the hour is 5.
  return static_cast<int>(floorMod(instant + *off, dayLength) / hourLength);
}

std::optional<int> InsightCalendar::weekday(qint64 instant) const {
  if (!calendar_) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar_->setTime(static_cast<UDate>(instant), status);
  // ICU numbers the days from Sunday as 1 to Saturday as 7.
  const int32_t day = calendar_->get(UCAL_DAY_OF_WEEK, status);
  if (U_FAILURE(status)) return std::nullopt;
  return day;
}

std::optional<InsightCalendar::Span> InsightCalendar::month(qint64 instant) const {
  const auto day = startOfDay(instant);
  if (!day || !calendar_) return std::nullopt;
  UErrorCode status = U_ZERO_ERROR;
  calendar_->setTime(static_cast<UDate>(instant), status);
  const int32_t date = calendar_->get(UCAL_DATE, status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto first = startOfDay(*day);
  const auto start = first ? addingDays(*first, 1 - date) : std::nullopt;
  if (!start) return std::nullopt;
  // On the 17th the step above goes back 16 days. A day that began at 01:00 because midnight was
  // skipped carries 01:00 to the 1st, so the day start is taken again.
  const auto monthStart = startOfDay(*start);
  if (!monthStart) return std::nullopt;
  // Set anew, because the calls above may have moved the shared calendar. Adding the month from
  // the 1st avoids the cut to a shorter month's last day that the 31st would meet.
  calendar_->setTime(static_cast<UDate>(*monthStart), status);
  calendar_->add(UCAL_MONTH, 1, status);
  const UDate next = calendar_->getTime(status);
  if (U_FAILURE(status)) return std::nullopt;
  const auto end = instantOf(next);
  if (!end) return std::nullopt;
  const auto nextStart = startOfDay(*end);
  if (!nextStart) return std::nullopt;
  return Span{*monthStart, *nextStart};
}

}  // namespace pellumar::storage
