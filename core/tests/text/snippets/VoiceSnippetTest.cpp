/*
 * Checks how a snippet lists its spoken triggers, decides whether it is offered in an application,
 * and fills the date into its content. The first two tests need only a snippet and plain values.
 * The date test also depends on ICU's process-wide default locale and time zone, so it holds a
 * guard object that swaps both and puts them back when its scope ends. The instant is passed in,
 * which keeps the expected dates independent of the day the test runs.
 */
#include <gtest/gtest.h>

#include <unicode/locid.h>
#include <unicode/timezone.h>

#include <QTimeZone>
#include <memory>

#include "pellumar/testing/QtPrinters.h"
#include "text/snippets/SnippetFixtures.h"

namespace pellumar {
namespace {

using testing::snippetNamed;
using testing::u8;

// Puts ICU's default locale and time zone, which stand for the user's, in a known state for one test.
class UserLocale {
 public:
  // The initialiser list saves both old defaults before the body replaces them; saving them later
  // would record the test's own values.
  UserLocale(const char* locale, const char* timeZone)
      : locale_(icu::Locale::getDefault()), timeZone_(icu::TimeZone::createDefault()) {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(icu::Locale(locale), status);
    icu::TimeZone::adoptDefault(icu::TimeZone::createTimeZone(timeZone));
  }
  ~UserLocale() {
    UErrorCode status = U_ZERO_ERROR;
    icu::Locale::setDefault(locale_, status);
    // adoptDefault takes ownership of the zone, so the pointer is released to ICU. Passing get()
    // would leave two owners and delete the zone twice.
    icu::TimeZone::adoptDefault(timeZone_.release());
  }

 private:
  icu::Locale locale_;
  std::unique_ptr<icu::TimeZone> timeZone_;
};

TEST(VoiceSnippet, TriggersAreTheTriggerThenTheAliasesWithNothingDropped) {
  // The empty alias and the repeated one must both survive, in the order given.
  const VoiceSnippet snippet = snippetNamed("Sig", "insert my signature", "Ana", {"sign it", "", "sign it"});
  EXPECT_EQ(snippet.triggers(), (QStringList{"insert my signature", "sign it", "", "sign it"}));
}

TEST(VoiceSnippet, AvailabilityByApplication) {
  struct Case {
    QStringList appBundleIDs;
    std::optional<QString> bundleID;
    bool available;
  };
  const Case cases[] = {
      {{}, std::nullopt, true},
      {{}, QStringLiteral("com.example.mail"), true},
      {{"com.example.mail"}, std::nullopt, false},
      {{"com.example.mail"}, QStringLiteral("com.example.mail"), true},
      {{"com.example.mail"}, QStringLiteral("com.example.Mail"), false},  // letter case counts
      {{"com.example.mail"}, QStringLiteral("com.example"), false},       // whole identifiers only
      {{"com.example.notes", "com.example.mail"}, QStringLiteral("com.example.mail"), true},
  };
  for (const Case& c : cases) {
    // An empty list of identifiers means no restriction, while a non-empty list refuses an unknown
    // application.
    const VoiceSnippet snippet = snippetNamed("S", "insert it", "x", {}, c.appBundleIDs);
    EXPECT_EQ(snippet.isAvailable(c.bundleID), c.available) << c.appBundleIDs.join(',').toStdString() << " / "
                                                            << c.bundleID.value_or("(none)").toStdString();
  }
}

TEST(VoiceSnippet, TheDatePlaceholderIsTheLongDateOfTheUsersLocale) {
  const UserLocale american("en_US", "America/New_York");
  // 23:30 on 14 December in New York is already the 15th in UTC: the user's time zone decides.
  const QDateTime date(QDate(2026, 12, 15), QTime(4, 30), QTimeZone::utc());
  VoiceSnippet snippet = snippetNamed("Dated", "insert the date", "Today is {date}; again {date}. Not {Date}.");

  EXPECT_EQ(snippet.expansion(date), snippet.content);  // the variable is off: typed text stays
  snippet.usesDateVariable = true;
  EXPECT_EQ(snippet.expansion(date), u8("Today is December 14, 2026; again December 14, 2026. Not {Date}."));

  // This guard nests inside the American one and saves its values. Destruction runs in reverse
  // order, so the defaults return to American first and then to what they were before the test. In
  // Berlin the instant is 05:30 on the 15th, hence the other day.
  const UserLocale german("de_DE", "Europe/Berlin");
  EXPECT_EQ(snippet.expansion(date), u8("Today is 15. Dezember 2026; again 15. Dezember 2026. Not {Date}."));
}

}  // namespace
}  // namespace pellumar
