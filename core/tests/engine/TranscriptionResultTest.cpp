/*
 * Checks equality of transcription results and the text form of the timing source. The equality
 * tests start from one filled-in sample, change a single detail in a copy and expect the two to
 * differ.
 */
#include <gtest/gtest.h>

#include "pellumar/core/engine/TranscriptionResult.h"

namespace pellumar {
namespace {

// Builds a new object on each call, so a change made in one comparison can't leak into the next.
// The lists must not be empty, because the tests edit their first elements, and the words list
// needs two entries for the swap.
TranscriptionResult sample() {
  return TranscriptionResult(QStringLiteral("hello world"), QStringLiteral("Hello world."), 1, false,
                             QStringLiteral("whisper-large-v3-turbo"), 0.42,
                             {TranscriptSegment(QStringLiteral("Hello world."), 0.0, 1.2)}, 0,
                             {TranscriptWord(QStringLiteral("Hello"), 0.0, 0.5, 0.9),
                              TranscriptWord(QStringLiteral("world."), 0.6, 1.2, 0.8)},
                             {TranscriptAlternative(QStringLiteral("hello word"), -3.0, -0.4)}, false, false,
                             SubtitleTimingSource::word);
}

TEST(TranscriptionResultTest, EqualOnlyWhenEveryFieldIsEqual) {
  EXPECT_EQ(sample(), sample());

  auto otherTiming = sample();
  otherTiming.wordTimingSource = SubtitleTimingSource::segment;
  EXPECT_NE(sample(), otherTiming);

  auto swappedWords = sample();
  // The same two words remain, only in another order, so the comparison has to respect positions.
  std::swap(swappedWords.words[0], swappedWords.words[1]);
  EXPECT_NE(sample(), swappedWords);

  auto otherAlternative = sample();
  // The list keeps its length here. The comparison must go into the elements to notice the change.
  otherAlternative.alternatives[0].normalizedScore = -0.5;
  EXPECT_NE(sample(), otherAlternative);

  auto otherSegment = sample();
  otherSegment.segments[0].endSeconds = 1.3;
  EXPECT_NE(sample(), otherSegment);

  auto otherFlag = sample();
  otherFlag.alternativesUnavailable = true;
  EXPECT_NE(sample(), otherFlag);
}

TEST(TranscriptionResultTest, WordsDifferingOnlyInConfidenceAreNotEqual) {
  EXPECT_EQ(TranscriptWord(QStringLiteral("a"), 1, 2, 0.5), TranscriptWord(QStringLiteral("a"), 1, 2, 0.5));
  EXPECT_NE(TranscriptWord(QStringLiteral("a"), 1, 2, 0.5), TranscriptWord(QStringLiteral("a"), 1, 2, 0.6));
  EXPECT_NE(TranscriptAlternative(QStringLiteral("a"), 1, 2), TranscriptAlternative(QStringLiteral("a"), 1, 3));
}

TEST(TranscriptionResultTest, TimingSourceRawValuesAreTheCaseNames) {
  const std::pair<SubtitleTimingSource, const char*> cases[] = {
      {SubtitleTimingSource::word, "word"},       {SubtitleTimingSource::segment, "segment"},
      {SubtitleTimingSource::estimated, "estimated"}, {SubtitleTimingSource::aligned, "aligned"},
      {SubtitleTimingSource::mixed, "mixed"},
  };
  // Each name is checked in both directions, so a value written as text reads back as the same
  // case.
  for (const auto& [source, raw] : cases) {
    EXPECT_EQ(SubtitleTimingSources::toString(source), QString::fromLatin1(raw));
    EXPECT_EQ(SubtitleTimingSources::fromString(QString::fromLatin1(raw)), source);
  }
  // Reading is case-sensitive, and an unknown name gives an empty result instead of a fallback
  // case.
  EXPECT_FALSE(SubtitleTimingSources::fromString(QStringLiteral("Word")).has_value());
}

}  // namespace
}  // namespace pellumar
