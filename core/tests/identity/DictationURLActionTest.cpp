/*
 * Pins how links turn into dictation actions and back, that links stay off until a setting enables
 * them, and how mouse buttons are limited, named and stored as JSON. The link tests run a table
 * through fromURL and then send each action out through url and back. The tests share no state, so
 * their order does not matter.
 */
#include <gtest/gtest.h>

#include "pellumar/core/identity/DictationURLAction.h"
#include "pellumar/core/identity/DictationURLPreferences.h"
#include "pellumar/core/trigger/MouseTrigger.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"

namespace pellumar {
namespace {

using A = DictationURLAction;

TEST(DictationURLAction, ParsesOnlyTheFormsOfTheScheme) {
  struct Case {
    const char* link;
    std::optional<A> expected;
  };
  // The accepted rows fit one rule: the last piece of the path names the action, or the host does
  // when the path is empty. Letter case, a trailing slash, a query and a fragment make no
  // difference. So x/toggle gives toggle, while foo/start/bar is refused because its last piece is
  // bar.
  const Case cases[] = {
      {"pellumar://start", A::start},
      {"PELLUMAR://Start/", A::start},
      {"pellumar:start", A::start},
      {"pellumar://x/toggle", A::toggle},
      {"pellumar://handsfree", A::handsFree},
      {"pellumar://Hands-Free", A::handsFree},
      {"pellumar://edit-selection/", A::editSelection},
      {"pellumar://editselection", A::editSelection},
      {"pellumar://cancel?x=1", A::cancel},
      {"pellumar://foo/stop", A::stop},
      {"pellumar://stop#now", A::stop},
      {"pellumar://begin", std::nullopt},
      {"other://start", std::nullopt},
      {"https://pellumar/start", std::nullopt},
      {"pellumar://", std::nullopt},
      {"pellumar:", std::nullopt},
      {"", std::nullopt},
      {"start", std::nullopt},
      {"pellumar://startx", std::nullopt},
      {"pellumar://start%20now", std::nullopt},
      {"pellumar://foo/start/bar", std::nullopt},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(DictationURLActions::fromURL(QString::fromUtf8(c.link)), c.expected) << c.link;
  }
}

TEST(DictationURLAction, CanonicalLinksRoundTrip) {
  for (const auto action : DictationURLActions::allCases) {
    EXPECT_EQ(DictationURLActions::fromURL(DictationURLActions::url(action)), action);
    EXPECT_EQ(DictationURLActions::url(action).toString(), QStringLiteral("pellumar://") + DictationURLActions::toString(action));
    EXPECT_FALSE(DictationURLActions::title(action).isEmpty());
  }
  // fromString is stricter about case than fromURL, which takes Start in the table above, but it
  // still knows the hyphenated spelling.
  EXPECT_EQ(DictationURLActions::fromString(QStringLiteral("Start")), std::nullopt);
  EXPECT_EQ(DictationURLActions::fromString(QStringLiteral("hands-free")), A::handsFree);
  // Two actions share a title, so a title cannot be used to find its action.
  EXPECT_EQ(DictationURLActions::title(A::handsFree), DictationURLActions::title(A::toggle));
}

TEST(DictationURLPreferences, OffUnlessEnabled) {
  InMemorySettingsStore store;
  EXPECT_FALSE(DictationURLPreferences::isEnabled(store));
  DictationURLPreferences::setEnabled(true, store);
  EXPECT_TRUE(DictationURLPreferences::isEnabled(store));
  // Reads the raw key because a renamed key would leave a user's saved choice unread.
  EXPECT_EQ(store.boolValue(QStringLiteral("Pellumar.links.enabled")), true);
}

TEST(MouseTrigger, NamesAndStoredForm) {
  EXPECT_EQ(MouseTrigger::middle().displayName(), QStringLiteral("Middle button"));
  EXPECT_EQ(MouseTrigger::back().displayName(), QStringLiteral("Back button"));
  // Names past the special ones count from one while the stored number counts from zero, so 7 is
  // shown as 8.
  EXPECT_EQ(MouseTrigger{7}.displayName(), QStringLiteral("Button 8"));
  EXPECT_EQ(MouseTrigger::make(1), std::nullopt);
  EXPECT_EQ(MouseTrigger::make(32), std::nullopt);
  EXPECT_EQ(MouseTrigger::make(31), MouseTrigger{31});

  EXPECT_EQ(MouseTrigger::fromJson(MouseTrigger{5}.toJson()).value(), MouseTrigger{5});
  EXPECT_EQ(MouseTrigger::fromJson("31").value(), MouseTrigger{31});
  const auto one = MouseTrigger::fromJson("1");
  ASSERT_FALSE(one.hasValue());
  EXPECT_EQ(one.error().kind, MouseTriggerDecodingError::Kind::buttonNotAllowed);
  // Unlike displayName, the message gives the stored number without adding one.
  EXPECT_EQ(one.error().message, QStringLiteral("Mouse button 1 cannot start dictation."));
  EXPECT_EQ(MouseTrigger::fromJson("32").error().message, QStringLiteral("Mouse button 32 cannot start dictation."));
  // Each of these is valid JSON, but none is a whole number. They get their own error kind, apart
  // from whole numbers that are out of range, and the quoted 2 is not converted.
  for (const char* notAWholeNumber : {"2.5", "\"2\"", "[2]"}) {
    const auto decoded = MouseTrigger::fromJson(notAWholeNumber);
    ASSERT_FALSE(decoded.hasValue()) << notAWholeNumber;
    EXPECT_EQ(decoded.error().kind, MouseTriggerDecodingError::Kind::notAWholeNumber) << notAWholeNumber;
  }
}

}  // namespace
}  // namespace pellumar
