#include "pellumar/core/text/CommonWords.h"

#include <gtest/gtest.h>

namespace pellumar {
namespace {

TEST(CommonWords, WithoutAWordListOnlyTheBuiltInWordsCount) {
  const QSet<QString> words = CommonWords::build(std::nullopt);
  EXPECT_EQ(words.size(), 355);
  for (const char* member : {"email", "yaar", "theek", "koi", "dictation"}) EXPECT_TRUE(words.contains(member)) << member;
  for (const char* other : {"kubernetes", "Email", "how"}) EXPECT_FALSE(words.contains(other)) << other;
}

TEST(CommonWords, AWordListAddsTheLinesThatStartLowerCaseAsTheyAre) {
  const QSet<QString> words =
      CommonWords::build(QStringLiteral("Paris\nparis\n\u00e9clair\nhow\n42nd\n'tis\ntrailing  \nMcAdam\n"));
  for (const QString& member : {QStringLiteral("paris"), QStringLiteral("\u00e9clair"), QStringLiteral("how"),
                               QStringLiteral("trailing  ")})
    EXPECT_TRUE(words.contains(member)) << qPrintable(member);
  for (const QString& other : {QStringLiteral("Paris"), QStringLiteral("42nd"), QStringLiteral("'tis"),
                              QStringLiteral("McAdam"), QStringLiteral("trailing")})
    EXPECT_FALSE(words.contains(other)) << qPrintable(other);
}

TEST(CommonWords, TheProcessSetIsBuiltOnceAndHoldsTheBuiltInWords) {
  const QSet<QString>& first = CommonWords::english();
  EXPECT_EQ(&first, &CommonWords::english());
  EXPECT_TRUE(first.contains(QStringLiteral("podcast")));
  EXPECT_FALSE(first.contains(QStringLiteral("Podcast")));
}

}  // namespace
}  // namespace pellumar
