/*
 * Checks how engine times, which count from the start of an audio window, become segments timed on
 * the whole recording. Spans are shifted by the window's start and clamped to it, then words are
 * attached to the segments they fit. Without segments the words are grouped into some; without
 * either, the text becomes one estimated span over the window.
 */
#include "pellumar/core/filetranscript/FileTranscriptTiming.h"

#include <gtest/gtest.h>

#include <QStringList>
#include <cmath>
#include <limits>

namespace pellumar {
namespace {

constexpr double nan = std::numeric_limits<double>::quiet_NaN();

// The source is the engine's claim about its word times. A segment that ends up without words does
// not take it over.
TranscriptionResult result(std::vector<TranscriptSegment> segments, std::vector<TranscriptWord> words,
                           SubtitleTimingSource source = SubtitleTimingSource::word) {
  return TranscriptionResult(QStringLiteral("r"), QStringLiteral("r"), 0, false, QStringLiteral("m"), 0,
                             std::move(segments), 0, std::move(words), {}, false, false, source);
}

// The shift comes first, then the clamp: 5 to 35 becomes 125 to 155 and is cut to 150. A span
// wholly past the window shrinks to nothing at 150. When the end lies before the start, the start
// is pulled down to it, so 2 to 1 gives 121 to 121. NaN falls back to the window's start, so an
// end of NaN takes the start down to 120 as well.
TEST(FileTranscriptTimingTest, SpansMoveOntoTheRecordingAndStayInsideTheirWindow) {
  struct Case {
    double start;
    double end;
    double expectedStart;
    double expectedEnd;
  };
  // A 30-second window that starts at 120 s.
  const Case cases[] = {
      {5, 35, 125, 150}, {40, 45, 150, 150}, {-0.2, 3, 120, 123}, {2, 1, 121, 121}, {nan, 4, 120, 124}, {1, nan, 120, 120},
  };
  for (const auto& c : cases) {
    const auto segment = FileTranscriptTiming::rebased(TranscriptSegment(QStringLiteral("s"), c.start, c.end), 120, 30.0);
    EXPECT_DOUBLE_EQ(segment.startSeconds, c.expectedStart) << c.start << "–" << c.end;
    EXPECT_DOUBLE_EQ(segment.endSeconds, c.expectedEnd) << c.start << "–" << c.end;
    EXPECT_EQ(segment.timingSource, SubtitleTimingSource::segment);
    // Rebasing moves just the span; words are attached later, in segments().
    EXPECT_TRUE(segment.words.empty());
    const auto word = FileTranscriptTiming::rebased(TranscriptWord(QStringLiteral("w"), c.start, c.end, 0.5), 120, 30.0);
    EXPECT_DOUBLE_EQ(word.startSeconds, c.expectedStart);
    EXPECT_DOUBLE_EQ(word.endSeconds, c.expectedEnd);
  }
  // Without a limit the engine's end stands.
  EXPECT_DOUBLE_EQ(FileTranscriptTiming::rebased(TranscriptSegment(QStringLiteral("s"), 5, 35), 120, std::nullopt).endSeconds,
                   155);
}

TEST(FileTranscriptTimingTest, WordsBelongToEverySegmentTheyFitWithinTheMargin) {
  // The margin lies between 5 and 20 ms: "edge" begins 5 ms before its segment and ends 5 ms after
  // it and is kept, "early" begins 20 ms before and is dropped. "both" fits the end of the first
  // segment and the start of the second, so it appears in both. The blank word and "outside" fit
  // nowhere, and the marker segment is empty once cleaned, leaving two segments.
  const auto segments = FileTranscriptTiming::segments(
      result({TranscriptSegment(QStringLiteral("first"), 10, 12), TranscriptSegment(QStringLiteral("second"), 12, 14),
              TranscriptSegment(QStringLiteral("[BLANK_AUDIO]"), 14, 16)},
             {TranscriptWord(QStringLiteral(" edge "), 9.995, 12.005, 1), TranscriptWord(QStringLiteral("early"), 9.98, 11, 1),
              TranscriptWord(QStringLiteral("  "), 10, 11, 1), TranscriptWord(QStringLiteral("both"), 12, 12.005, 1),
              TranscriptWord(QStringLiteral("outside"), 20, 21, 1)},
             SubtitleTimingSource::aligned),
      QStringLiteral("ignored"), 0, 60);
  // ASSERT stops the test here, since the lines below index into the vector.
  ASSERT_EQ(segments.size(), 2u);
  const auto texts = [](const FileTranscriptSegment& segment) {
    QStringList words;
    for (const auto& word : segment.words) words.push_back(word.text);
    return words;
  };
  EXPECT_EQ(texts(segments[0]), (QStringList{QStringLiteral("edge"), QStringLiteral("both")}));
  EXPECT_EQ(texts(segments[1]), (QStringList{QStringLiteral("both")}));
  EXPECT_EQ(segments[0].timingSource, SubtitleTimingSource::aligned);

  // A segment that received no word is timed by its segment alone.
  const auto bare = FileTranscriptTiming::segments(result({TranscriptSegment(QStringLiteral("a"), 0, 1)}, {}),
                                                   QStringLiteral("a"), 0, 60);
  ASSERT_EQ(bare.size(), 1u);
  EXPECT_EQ(bare[0].timingSource, SubtitleTimingSource::segment);
}

TEST(FileTranscriptTimingTest, WithoutSegmentsOrWordsTheTextSpansTheWindowAsAnEstimate) {
  const auto estimated = FileTranscriptTiming::segments(result({}, {}), QStringLiteral(" hello there "), 60, 30);
  ASSERT_EQ(estimated.size(), 1u);
  EXPECT_EQ(estimated[0], (FileTranscriptSegment{QStringLiteral("hello there"), 60, 90, {}, SubtitleTimingSource::estimated}));
  EXPECT_TRUE(FileTranscriptTiming::segments(result({}, {}), QStringLiteral(" "), 60, 30).empty());
  // A negative window length counts as zero, so the segment ends at 60 and not at 55, before its
  // own start.
  const auto negative = FileTranscriptTiming::segments(result({}, {}), QStringLiteral("x"), 60, -5);
  ASSERT_EQ(negative.size(), 1u);
  EXPECT_DOUBLE_EQ(negative[0].endSeconds, 60);
}

TEST(FileTranscriptTimingTest, WordsWithoutSegmentsAreGroupedAndTakeTheEnginesSource) {
  // The pause between the words is just 0.1 s, so it is the full stop after "one" that splits
  // them. The second start is 100 + 0.6.
  const auto segments = FileTranscriptTiming::segments(
      result({}, {TranscriptWord(QStringLiteral("one."), 0, 0.5, 1), TranscriptWord(QStringLiteral("two"), 0.6, 1, 1)},
             SubtitleTimingSource::word),
      QStringLiteral("one. two"), 100, 30);
  ASSERT_EQ(segments.size(), 2u);
  EXPECT_EQ(segments[0].text, QStringLiteral("one."));
  EXPECT_DOUBLE_EQ(segments[1].startSeconds, 100.6);
  EXPECT_EQ(segments[1].timingSource, SubtitleTimingSource::word);
}

TEST(FileTranscriptTimingTest, GroupsCloseAtAPauseOfPointEightSecondsAtSentenceEndsAndAfterTwelveSeconds) {
  const auto w = [](const char* text, double start, double end) {
    return FileTranscriptWord{QString::fromUtf8(text), start, end};
  };
  struct Case {
    const char* name;
    std::vector<FileTranscriptWord> words;
    size_t groups;
  };
  // Both limits are tested on each side. A pause of exactly 0.8 s closes a group, while a group
  // may last exactly 12 s. That length runs from the start of its first word to the end of the
  // word being added, so "c" ending at 12.001 opens a new group. The word with the closing mark
  // stays in the group it ends.
  const Case cases[] = {
      {"pause of 0.8 s", {w("a", 0, 1), w("b", 1.8, 2)}, 2},
      {"pause of 0.79 s", {w("a", 0, 1), w("b", 1.79, 2)}, 1},
      {"sentence end without a pause", {w("a.", 0, 1), w("b", 1, 2)}, 2},
      {"question and exclamation", {w("a?", 0, 1), w("b!", 1, 2), w("c", 2, 3)}, 3},
      {"ends exactly 12 s after the start", {w("a", 0, 1), w("b", 1, 6), w("c", 6, 12)}, 1},
      {"ends just beyond 12 s", {w("a", 0, 1), w("b", 1, 6), w("c", 6, 12.001)}, 2},
      {"no words", {}, 0},
  };
  for (const auto& c : cases) {
    const auto groups = FileTranscriptTiming::grouped(c.words);
    EXPECT_EQ(groups.size(), c.groups) << c.name;
    // Grouping leaves the source unset; segments() fills in the engine's.
    for (const auto& group : groups) EXPECT_EQ(group.timingSource, std::nullopt) << c.name;
  }
  // A pause of 0.2 s keeps the words together. The group's text joins them with one space, and its
  // span runs from the first start to the last end.
  const auto joined = FileTranscriptTiming::grouped({w("a", 0, 1), w("b", 1.2, 2)});
  ASSERT_EQ(joined.size(), 1u);
  EXPECT_EQ(joined[0].text, QStringLiteral("a b"));
  EXPECT_DOUBLE_EQ(joined[0].startSeconds, 0);
  EXPECT_DOUBLE_EQ(joined[0].endSeconds, 2);
  EXPECT_EQ(joined[0].words.size(), 2u);
}

}  // namespace
}  // namespace pellumar
