/*
 * Builds one line of text from a filter: describe formats both ends of the window through
 * abbreviatedDate, then appends the category and the application when they are set.
 */
#include "screens/history/InsightsFilterDescription.h"

#include <QCoreApplication>
#include <memory>
#include <unicode/datefmt.h>
#include <unicode/timezone.h>

#include "pellumar/core/base/IcuText.h"

namespace pellumar::app::InsightsFilterDescription {

namespace {

// The locale's abbreviated date without a time ("Mar 1, 2026" in English).
QString abbreviatedDate(const QDateTime& date, const icu::Locale& locale, const QTimeZone& zone) {
  std::unique_ptr<icu::DateFormat> format(
      icu::DateFormat::createDateInstance(icu::DateFormat::kMedium, locale));
  if (!format) return date.date().toString(Qt::ISODate);
  // The formatter takes ownership of the zone, so nothing here deletes it.
  format->adoptTimeZone(icu::TimeZone::createTimeZone(icutext::toIcu(QString::fromUtf8(zone.id()))));
  icu::UnicodeString out;
  format->format(static_cast<UDate>(date.toMSecsSinceEpoch()), out);
  return icutext::fromIcu(out);
}

}  // namespace

QString describe(const Filter& filter, const icu::Locale& locale, const QTimeZone& zone) {
  const QString separator = QStringLiteral(" \u00B7 ");
  // One millisecond comes off the exclusive end: Mar 8 at 00:00 becomes Mar 7 at 23:59:59.999 and
  // prints as Mar 7.
  QString text = abbreviatedDate(filter.start, locale, zone) + QStringLiteral(" \u2013 ") +
                 abbreviatedDate(filter.end.addMSecs(-1), locale, zone);
  if (filter.category) text += separator + storage::displayName(*filter.category);
  // Unset adds nothing, while set but empty adds the unattributed text, which carries its own
  // separator inside the translated string.
  if (filter.bundleIdentifier) {
    if (filter.bundleIdentifier->isEmpty()) {
      text += QCoreApplication::translate("HistoryViewModel", " \u00B7 Not inserted or unattributed");
    } else {
      const bool named = filter.firstRecordAppName && !filter.firstRecordAppName->isEmpty();
      text += separator + (named ? *filter.firstRecordAppName : *filter.bundleIdentifier);
    }
  }
  return text;
}

}  // namespace pellumar::app::InsightsFilterDescription
