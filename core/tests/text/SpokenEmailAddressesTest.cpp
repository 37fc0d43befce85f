#include "pellumar/core/text/SpokenEmailAddresses.h"

#include <gtest/gtest.h>

#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace {

TEST(SpokenEmailAddressesTest, WritesAnAddressOnlyWhereTheWordsAroundItSaySo) {
  const std::pair<const char*, const char*> cases[] = {
      {"nothing to see here", "nothing to see here"},
      {"my email is John dot Smith at Example dot com.", "my email is john.smith@example.com."},
      // A plain name at an unfamiliar host needs an introduction, an at sign or a marked name.
      {"anna at example dot com", "anna at example dot com"},
      {"anna @ example dot com", "anna@example.com"},
      {"anna at sign example dot com", "anna@example.com"},
      {"anna at gmail dot com", "anna@gmail.com"},
      {"anna underscore b at example dot com", "anna_b@example.com"},
      {"anna plus news at example dot com", "anna+news@example.com"},
      {"contact anna five five at example dot org", "contact anna55@example.org"},
      {"reach bob oh seven at example dot org", "reach bob07@example.org"},
      {"write to anna underscore at example dot com", "write to anna_@example.com"},
      // An introducing word is never glued to a spoken symbol: «underscore» stays the name.
      {"email underscore at example dot com", "email underscore@example.com"},
      // Everyday «at»: times, places, pronouns.
      {"meet me at five", "meet me at five"},
      {"let us meet at the office dot com later", "let us meet at the office dot com later"},
      {"send it to me at example dot com", "send it to me at example dot com"},
      {"my email address is me at example dot com", "my email address is me@example.com"},
      {"I work at example dot com", "I work at example dot com"},
      // Domains that cannot be real.
      {"anna dot b at example dot c", "anna dot b at example dot c"},
      {"anna dot b at example dot c0m", "anna dot b at example dot c0m"},
      {"anna dot b at -example dot com", "anna dot b at -example dot com"},
      {"anna dot b at example..com", "anna dot b at example..com"},
      {"anna dot b at example dot com-", "anna dot b at example dot com-"},
      // A second address joined to an introduced one is framed too.
      {"cc anna at example dot com and bob at example dot org", "cc anna@example.com and bob@example.org"},
      {"email anna at example dot com, bob at example dot org", "email anna@example.com, bob@example.org"},
      // Written addresses stay exactly as they are, and the next at is looked for after them.
      {"Mail Ann.Lee@Example.COM or bob at example dot org", "Mail Ann.Lee@Example.COM or bob@example.org"},
      // Words of an earlier line never join the name.
      {"my email is\nanna at example dot com", "my email is\nanna at example dot com"},
      {"my email is\nanna dot b at example dot com", "my email is\nanna.b@example.com"},
  };
  for (const auto& [input, expected] : cases) {
    EXPECT_EQ(SpokenEmailAddresses::apply(QString::fromUtf8(input)), QString::fromUtf8(expected)) << input;
  }
}

TEST(SpokenEmailAddressesTest, OverlongPartsAreRefused) {
  const QString longName = QString("a").repeated(65);
  const QString spoken = "my email is " + longName + " dot b at example dot com";
  EXPECT_EQ(SpokenEmailAddresses::apply(spoken), spoken);
  const QString longLabel = "my email is a dot b at " + QString("x").repeated(64) + " dot com";
  EXPECT_EQ(SpokenEmailAddresses::apply(longLabel), longLabel);
}

}  // namespace
}  // namespace pellumar
