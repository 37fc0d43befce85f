/*
 * Checks a text limiter that counts grapheme clusters, what a reader sees as one character,
 * instead of code points. The limiter keeps state: its first apply accepts a value of any length,
 * and later calls cut to the limit. Tests of cutting therefore pass an empty string first to use
 * up that first call.
 */
#include <gtest/gtest.h>

#include <QString>

#include "pellumar/core/design/GraphemeLimiter.h"

namespace pellumar {
namespace {

TEST(GraphemeLimiter, ExactlyTheLimitIsNotCutAndWarns) {
  GraphemeLimiter limiter(5);
  // Without this call "hello" would be the first value and pass whatever its length, proving
  // nothing about the limit.
  limiter.apply(QString());
  EXPECT_EQ(limiter.apply(QStringLiteral("hello")), QStringLiteral("hello"));
  EXPECT_EQ(limiter.counterText(QStringLiteral("hello")), QStringLiteral("5/5"));
  EXPECT_TRUE(limiter.counterWarns(QStringLiteral("hello")));
  EXPECT_FALSE(limiter.counterWarns(QStringLiteral("hell")));
}

TEST(GraphemeLimiter, ALongerFirstValueIsKeptUntilTheNextEdit) {
  GraphemeLimiter limiter(3);
  EXPECT_EQ(limiter.apply(QStringLiteral("abcdef")), QStringLiteral("abcdef"));
  EXPECT_EQ(limiter.counterText(QStringLiteral("abcdef")), QStringLiteral("6/3"));
  EXPECT_TRUE(limiter.counterWarns(QStringLiteral("abcdef")));
  // The same limiter now sees an edit, so the text is cut to 3, although the longer value before
  // it was kept.
  EXPECT_EQ(limiter.apply(QStringLiteral("abcdefg")), QStringLiteral("abc"));
}

TEST(GraphemeLimiter, ClustersOfSeveralCodePointsCountAsOneAndAreNeverSplit) {
  // A waving hand with a skin tone, a family joined by zero-width joiners, an e with two marks.
  const QString wave = QString::fromUtf8("\xF0\x9F\x91\x8B\xF0\x9F\x8F\xBD");
  const QString family = QString::fromUtf8("\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7");
  const QString marked = QString::fromUtf8("e\xCC\x81\xCC\xA3");
  GraphemeLimiter limiter(2);
  limiter.apply(QString());
  // Three clusters against a limit of 2: the first two stay whole and the third is dropped.
  EXPECT_EQ(limiter.apply(wave + family + marked), wave + family);
  EXPECT_EQ(limiter.apply(marked + wave + QStringLiteral("x")), marked + wave);
  EXPECT_EQ(limiter.counterText(wave + marked), QStringLiteral("2/2"));
}

TEST(GraphemeLimiter, ALimitOfZeroLeavesEveryEditEmpty) {
  GraphemeLimiter limiter(0);
  limiter.apply(QString());
  EXPECT_EQ(limiter.apply(QStringLiteral("a")), QString());
  EXPECT_EQ(limiter.counterText(QString()), QStringLiteral("0/0"));
  // The warning starts at the limit itself, so a count of 0 against 0 already warns.
  EXPECT_TRUE(limiter.counterWarns(QString()));
  EXPECT_EQ(GraphemeLimiter(-4).maxLength(), 0);
}

}  // namespace
}  // namespace pellumar
