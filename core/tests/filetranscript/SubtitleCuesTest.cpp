#include "pellumar/core/filetranscript/SubtitleCues.h"
#include "pellumar/core/filetranscript/TranscriptExport.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace pellumar {
namespace {

FileTranscriptSegment bare(const QString& text, double start, double end) {
  return FileTranscriptSegment{text, start, end, {}, std::nullopt};
}

FileTranscriptWord w(const QString& text, double start, double end) { return FileTranscriptWord{text, start, end}; }

TEST(SubtitleCuesTest, ALongSegmentWithoutWordsIsSharedOutByLength) {
  // 8 words, 50 characters, 20 seconds: three pieces (20 / 7 rounded up).
  const auto cues = SubtitleCues::cues({bare(QStringLiteral("alpha bravo charlie delta echo foxtrot golf hotels"), 0, 20)});
  ASSERT_EQ(cues.size(), 3u);
  EXPECT_EQ(cues[0].lines, QStringList{QStringLiteral("alpha bravo")});
  EXPECT_EQ(cues[1].lines, QStringList{QStringLiteral("charlie delta echo")});
  EXPECT_EQ(cues[2].lines, QStringList{QStringLiteral("foxtrot golf hotels")});
  EXPECT_DOUBLE_EQ(cues[0].startSeconds, 0);
  EXPECT_DOUBLE_EQ(cues[0].endSeconds, 20.0 * 11 / 48);
  EXPECT_DOUBLE_EQ(cues[1].endSeconds, 20.0 * 11 / 48 + 20.0 * 18 / 48);
  EXPECT_DOUBLE_EQ(cues[2].endSeconds, 20);
}

TEST(SubtitleCuesTest, ShortSegmentsAndOverLongWordsStayWhole) {
  const auto one = SubtitleCues::cues({bare(QStringLiteral("  short\tand\nsweet "), 2, 5)});
  ASSERT_EQ(one.size(), 1u);
  EXPECT_EQ(one[0], (SubtitleCue{2, 5, {QStringLiteral("short and sweet")}}));
  const QString longWord(120, QLatin1Char('x'));
  const auto single = SubtitleCues::cues({bare(longWord, 0, 3)});
  ASSERT_EQ(single.size(), 1u);
  EXPECT_EQ(single[0].lines, QStringList{longWord});
  // Only white space, or words whose texts are all empty, give nothing.
  EXPECT_TRUE(SubtitleCues::cues({FileTranscriptSegment{QStringLiteral(" \n"), 0, 1, {w(QStringLiteral("a"), 0, 1)}, {}}}).empty());
  EXPECT_TRUE(SubtitleCues::cues({FileTranscriptSegment{QStringLiteral("text"), 0, 1, {w(QStringLiteral(" \t"), 0, 1)}, {}}})
                  .empty());
  EXPECT_TRUE(SubtitleCues::cues({}).empty());
}

TEST(SubtitleCuesTest, LinesBreakAtTheSpaceNearestTheMiddleAndTheEarlierOnATie) {
  const QString tie = QString(20, QLatin1Char('a')) + QLatin1Char(' ') + QString(9, QLatin1Char('b')) + QLatin1Char(' ') +
                      QString(19, QLatin1Char('c'));
  ASSERT_EQ(tie.size(), 50);
  EXPECT_EQ(SubtitleCues::lines(tie), (QStringList{QString(20, QLatin1Char('a')),
                                                   QString(9, QLatin1Char('b')) + QLatin1Char(' ') + QString(19, QLatin1Char('c'))}));
  const QString exact = QString(20, QLatin1Char('a')) + QLatin1Char(' ') + QString(21, QLatin1Char('b'));
  EXPECT_EQ(SubtitleCues::lines(exact).size(), 1);
  const QString over = exact + QLatin1Char('b');
  EXPECT_EQ(SubtitleCues::lines(over).size(), 2);
  EXPECT_EQ(SubtitleCues::lines(QString(43, QLatin1Char('z'))).size(), 1);
}

TEST(SubtitleCuesTest, LengthsCountWhatTheReaderSeesNotCodeUnits) {
  // "é" written as e and a combining accent: 84 UTF-16 units, 42 characters, one line.
  QString accented;
  for (int i = 0; i < 42; ++i) accented += QStringLiteral("e\u0301");
  EXPECT_EQ(SubtitleCues::characterCount(accented), 42);
  EXPECT_EQ(SubtitleCues::lines(accented).size(), 1);
  EXPECT_TRUE(SubtitleCues::fitsTwoLines(accented));
  // Flags are two code points each but one character.
  const QString flags = QStringLiteral("\U0001F1EB\U0001F1F7 \U0001F1E9\U0001F1EA");
  EXPECT_EQ(SubtitleCues::characterCount(flags), 3);
}

TEST(SubtitleCuesTest, WordsCloseACueAtAFullSentenceOrBeyondSevenSeconds) {
  // "Hi there." is short: the sentence runs on into the next words.
  const auto runOn = SubtitleCues::split(std::vector{w(QStringLiteral("Hi"), 0, 0.5), w(QStringLiteral("there."), 0.5, 1),
                                                     w(QStringLiteral("Next"), 1.2, 1.5)});
  ASSERT_EQ(runOn.size(), 1u);
  EXPECT_EQ(runOn[0].text, QStringLiteral("Hi there. Next"));

  // 42 characters ending in a full stop close the cue.
  const QString longSentence(41, QLatin1Char('s'));
  const auto closed = SubtitleCues::split(std::vector{w(QStringLiteral("A"), 0, 0.5), w(longSentence + QLatin1Char('.'), 0.5, 1),
                                                      w(QStringLiteral("B"), 1, 1.5)});
  ASSERT_EQ(closed.size(), 2u);

  // Fits on two lines, but reaches past 7 s from the first word's start.
  const auto timed = SubtitleCues::split(std::vector{w(QStringLiteral("one"), 0, 1), w(QStringLiteral("two"), 6, 7),
                                                     w(QStringLiteral("three"), 6.5, 7.01)});
  ASSERT_EQ(timed.size(), 2u);
  EXPECT_EQ(timed[0], (SubtitleCues::Piece{QStringLiteral("one two"), 0, 7}));
  EXPECT_EQ(timed[1], (SubtitleCues::Piece{QStringLiteral("three"), 6.5, 7.01}));
}

TEST(SubtitleCuesTest, TheTimingPassGivesReadableDurationsWithoutOverlap) {
  struct Case {
    const char* name;
    std::vector<SubtitleCue> cues;
    std::vector<std::pair<double, double>> expected;
  };
  const Case cases[] = {
      {"too short before a close neighbour", {{0, 0.2, {}}, {0.3, 2, {}}}, {{0, 0.5}, {0.5, 2}}},
      {"a short last cue", {{10, 10.4, {}}}, {{10, 11}}},
      {"running into the next", {{0, 3, {}}, {2, 4, {}}}, {{0, 2}, {2, 4}}},
      {"lengthened where there is room", {{0, 0.3, {}}, {5, 6, {}}}, {{0, 1}, {5, 6}}},
  };
  for (const auto& c : cases) {
    std::vector<SubtitleCue> cues = c.cues;
    SubtitleCues::applyTiming(cues);
    ASSERT_EQ(cues.size(), c.expected.size()) << c.name;
    for (size_t i = 0; i < cues.size(); ++i) {
      EXPECT_DOUBLE_EQ(cues[i].startSeconds, c.expected[i].first) << c.name << " cue " << i;
      EXPECT_DOUBLE_EQ(cues[i].endSeconds, c.expected[i].second) << c.name << " cue " << i;
    }
  }
}

// Times that are not finite numbers used to reach the cues and from there the integer clocks of
// the subtitle files; they are now left out before any cue is made.
TEST(SubtitleCuesTest, TimesThatAreNotFiniteNeverReachACue) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const double inf = std::numeric_limits<double>::infinity();
  const auto cues = SubtitleCues::cues({
      FileTranscriptSegment{QStringLiteral("good bad worse"), 0, 3,
                            {w(QStringLiteral("good"), 0, 1), w(QStringLiteral("bad"), nan, 2), w(QStringLiteral("worse"), 2, inf)},
                            {}},
      bare(QStringLiteral("no time"), nan, 5),
      bare(QStringLiteral("no end"), 6, inf),
      bare(QStringLiteral("fine"), 8, 9),
  });
  ASSERT_EQ(cues.size(), 2u);
  EXPECT_EQ(cues[0].lines, QStringList{QStringLiteral("good")});
  EXPECT_EQ(cues[1].lines, QStringList{QStringLiteral("fine")});
  for (const auto& cue : cues) {
    EXPECT_TRUE(std::isfinite(cue.startSeconds));
    EXPECT_TRUE(std::isfinite(cue.endSeconds));
  }
}

// A line break inside a word (an engine's "\n" token, a CRLF in a stored transcript) used to
// reach a cue's line as it was, and a subtitle file ends its cue at the first blank line: what
// followed was read as a broken cue of its own, or the cue held an empty line.
TEST(SubtitleCuesTest, LineBreaksInsideWordsNeverReachACuesLines) {
  const struct {
    const char* name;
    std::vector<FileTranscriptWord> words;
    QStringList lines;
  } cases[] = {
      {"a word of two line breaks between words",
       {w(QStringLiteral("Hello"), 0, 1), w(QStringLiteral("\n\n"), 1, 1.5), w(QStringLiteral("there"), 1.5, 2)},
       {QStringLiteral("Hello there")}},
      {"a line break inside a word",
       {w(QStringLiteral("there\r\nfriend"), 0, 1), w(QStringLiteral("again\n"), 1, 2)},
       {QStringLiteral("there friend again")}},
      {"a word of only a line break", {w(QStringLiteral("\n"), 0, 1)}, {}},
  };
  for (const auto& c : cases) {
    const auto cues = SubtitleCues::cues({FileTranscriptSegment{QStringLiteral("text"), 0, 2, c.words, {}}});
    if (c.lines.isEmpty()) {
      EXPECT_TRUE(cues.empty()) << c.name;
      continue;
    }
    ASSERT_EQ(cues.size(), 1u) << c.name;
    EXPECT_EQ(cues[0].lines, c.lines) << c.name;
    EXPECT_FALSE(TranscriptExport::srt(cues).contains(QStringLiteral("\n\n"))) << c.name;
  }
}

}  // namespace
}  // namespace pellumar
