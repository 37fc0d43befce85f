/*
 * Checks the words that describe an Insights filter: a range of days, followed by a middle dot and
 * whatever narrows it. Locale and time zone are passed in, so the expected strings do not depend
 * on the machine running the test.
 */
#include <gtest/gtest.h>

#include "screens/history/InsightsFilterDescription.h"

namespace pellumar::app {
namespace {

TEST(InsightsFilterDescriptionTest, AWeekEndingAtMidnightNamesItsLastDayAndItsFilters) {
  const QTimeZone zone("Europe/Berlin");
  const QDateTime start(QDate(2026, 3, 1), QTime(0, 0), zone);
  // The end is exclusive: a window that stops at midnight on 8 March contains nothing of that day,
  // so the text names Mar 7.
  const QDateTime end(QDate(2026, 3, 8), QTime(0, 0), zone);
  const icu::Locale english("en_US");
  const struct {
    std::optional<storage::DictationCategory> category;
    std::optional<QString> bundle;
    std::optional<QString> firstName;
    QString expected;
  } cases[] = {
      {std::nullopt, std::nullopt, std::nullopt, QStringLiteral("Mar 1, 2026 \u2013 Mar 7, 2026")},
      {std::nullopt, QString(""), QStringLiteral("Mail"),
       QStringLiteral("Mar 1, 2026 \u2013 Mar 7, 2026 \u00B7 Not inserted or unattributed")},
      {std::nullopt, QStringLiteral("org.gnome.Mail"), QStringLiteral("Mail"),
       QStringLiteral("Mar 1, 2026 \u2013 Mar 7, 2026 \u00B7 Mail")},
      {std::nullopt, QStringLiteral("org.gnome.Mail"), std::nullopt,
       QStringLiteral("Mar 1, 2026 \u2013 Mar 7, 2026 \u00B7 org.gnome.Mail")},
  };
  // An application is shown by its name if one is known, and otherwise by its bundle identifier.
  for (const auto& c : cases) {
    EXPECT_EQ(InsightsFilterDescription::describe({start, end, c.category, c.bundle, c.firstName}, english, zone),
              c.expected);
  }
  const QString withCategory = InsightsFilterDescription::describe(
      {start, end, storage::DictationCategory::other, std::nullopt, std::nullopt}, english, zone);
  EXPECT_EQ(withCategory, QStringLiteral("Mar 1, 2026 \u2013 Mar 7, 2026 \u00B7 ") +
                              storage::displayName(storage::DictationCategory::other));
}

}  // namespace
}  // namespace pellumar::app
