/*
 * Pins the text forms of two enums and the arithmetic of a speaking rate. Both enums go through
 * toString and back through their parser, so a renamed, reordered or lost case shows up here.
 */
#include <gtest/gtest.h>

#include <QStringList>
#include <limits>

#include "pellumar/storage/history/DictationCategory.h"
#include "pellumar/storage/history/DictationMetrics.h"
#include "pellumar/storage/history/DictationStatus.h"

namespace pellumar::storage {
namespace {

TEST(DictationStatusTest, RawNamesMatchExactly) {
  const QStringList names = {"recording", "transcribing", "ready", "inserted", "copiedOnly", "failed"};
  for (const QString& name : names) {
    auto status = dictationStatusFromString(name);
    // This must stop the test on a name that does not parse, because the next line dereferences
    // the optional.
    ASSERT_TRUE(status) << name.toStdString();
    EXPECT_EQ(toString(*status), name);
  }
  // Matching is case-sensitive and nothing is trimmed; empty text is no status either.
  for (const char* wrong : {"Ready", "", "copiedonly", " ready"}) {
    EXPECT_FALSE(dictationStatusFromString(QString::fromLatin1(wrong))) << wrong;
  }
}

TEST(DictationCategoryTest, CasesKeepTheirOrderNamesAndDisplayNames) {
  QStringList raw;
  QStringList shown;
  for (DictationCategory category : DictationCategories::allCases) {
    raw << toString(category);
    shown << displayName(category);
    EXPECT_EQ(dictationCategoryFromString(toString(category)), category);
  }
  EXPECT_EQ(raw, (QStringList{"documents", "email", "workMessages", "personalMessages", "aiPrompts", "notes",
                              "development", "other"}));
  EXPECT_EQ(shown, (QStringList{"Documents", "Email", "Work messages", "Personal messages", "AI prompts", "Notes",
                                "Development", "Other"}));
  EXPECT_FALSE(dictationCategoryFromString(QStringLiteral("personal")));
}

TEST(DictationMetricsTest, WordsPerMinute) {
  struct Case {
    qint64 words;
    double seconds;
    double expected;
  };
  // The rate is words times 60 over seconds: 30 words in 12 s give 150. Negative words, or a
  // duration that is zero, negative, infinite or not a number, give 0, so no caller receives an
  // infinity or NaN.
  const Case cases[] = {{0, 12, 0},   {30, 0, 0},  {-1, 60, 0},  {30, 12, 150},
                        {150, 60, 150}, {10, 4, 150}, {30, -5, 0},
                        {30, std::numeric_limits<double>::infinity(), 0},
                        {30, std::numeric_limits<double>::quiet_NaN(), 0}};
  for (const Case& c : cases) {
    EXPECT_DOUBLE_EQ(DictationMetrics::wordsPerMinute(c.words, c.seconds), c.expected) << c.words << " " << c.seconds;
  }
}

}  // namespace
}  // namespace pellumar::storage
