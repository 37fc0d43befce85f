/*
 * Checks what is worked out from a FileTranscript: a title from its file name, one timing source
 * that sums up its segments, and equality. Each test takes the interview fixture and changes the
 * one field it is about.
 */
#include "pellumar/core/filetranscript/FileTranscript.h"

#include <gtest/gtest.h>

#include "FileTranscriptFixtures.h"

namespace pellumar {
namespace {

TEST(FileTranscriptTest, TheTitleDropsOnlyTheLastExtension) {
  struct Case {
    const char* name;
    const char* title;
  };
  // A dot in first place does not begin an extension; otherwise ".m4a" would get an empty title. A
  // dot at the end does, with an empty extension, so "a." becomes "a".
  const Case cases[] = {
      {"interview.final.m4a", "interview.final"}, {"notes", "notes"}, {".m4a", ".m4a"}, {"a.", "a"}, {"", ""},
  };
  for (const auto& c : cases) {
    FileTranscript transcript = fixtures::interviewTranscript();
    transcript.sourceFileName = QString::fromUtf8(c.name);
    EXPECT_EQ(transcript.title(), QString::fromUtf8(c.title)) << c.name;
  }
}

TEST(FileTranscriptTest, TheTimingSourceSummarisesTheSegments) {
  using S = SubtitleTimingSource;
  const FileTranscriptWord word{QStringLiteral("w"), 0, 1};
  const auto segment = [&](std::optional<S> source, bool withWords) {
    return FileTranscriptSegment{QStringLiteral("s"), 0, 1, withWords ? std::vector{word} : std::vector<FileTranscriptWord>{},
                                 source};
  };
  struct Case {
    const char* name;
    std::vector<FileTranscriptSegment> segments;
    S expected;
  };
  // A segment without a source is judged by its words. With words it agrees with a word-timed
  // neighbour and the sum stays word; without them it disagrees and the sum becomes mixed. No
  // segments at all count as estimated.
  const Case cases[] = {
      {"no segments", {}, S::estimated},
      {"two segment-timed", {segment(S::segment, false), segment(S::segment, false)}, S::segment},
      {"word and unknown with words", {segment(S::word, true), segment(std::nullopt, true)}, S::word},
      {"word and unknown without words", {segment(S::word, true), segment(std::nullopt, false)}, S::mixed},
      {"aligned alone", {segment(S::aligned, true)}, S::aligned},
  };
  for (const auto& c : cases) {
    FileTranscript transcript = fixtures::interviewTranscript();
    transcript.segments = c.segments;
    EXPECT_EQ(transcript.subtitleTimingSource(), c.expected) << c.name;
  }
}

TEST(FileTranscriptTest, TranscriptsDifferingInTheCreationTimeOrOneWordAreNotEqual) {
  const FileTranscript original = fixtures::interviewTranscript();
  FileTranscript later = original;
  // One millisecond is the smallest step a QDateTime holds, so equality must compare the full
  // time.
  later.createdAt = later.createdAt.addMSecs(1);
  EXPECT_NE(later, original);
  FileTranscript moved = original;
  // Word times are compared without a tolerance, even deep inside a segment. The fixture's first
  // segment must have at least two words for this index.
  moved.segments[0].words[1].endSeconds += 0.001;
  EXPECT_NE(moved, original);
  EXPECT_EQ(FileTranscript(original), original);
}

}  // namespace
}  // namespace pellumar
