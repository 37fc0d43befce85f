#include <gtest/gtest.h>

#include <limits>

#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckFixtures.h"

namespace pellumar {

inline void PrintTo(const WordCheckFinding& finding, std::ostream* out) {
  *out << finding.term.toStdString() << " over " << finding.words.lowerBound << "..<" << finding.words.upperBound;
}

namespace {

using testing::FrameBuilder;
using testing::heard;
using testing::letter;
using testing::letterBlank;
using testing::letterWidth;
using testing::wordStartLetter;
using WordCheck::Candidate;

const WordPieces& letters() {
  static const WordPieces pieces(testing::letterPieces());
  return pieces;
}

std::vector<WordCheckFinding> findingsFor(const std::vector<Candidate>& candidates,
                                          const std::vector<TranscriptWord>& words,
                                          const std::vector<WordCheckFrames>& frames, double margin = 0.5) {
  return WordCheck::findings(candidates, words, frames, letters(), margin);
}

// Ten frames (0.8 s); the heard word "h" scores -1.0, its lower-cased letter without the word mark
// is never better than the floor.
FrameBuilder heardAtMinusOne() { return FrameBuilder(letterWidth, 10).set(5, wordStartLetter('h'), -1.0f); }

TEST(WordCheckFindings, ATermWinsWhenItScoresWithinTheAllowanceOfTheHeardWords) {
  struct Case {
    const char* what;
    QString term;
    FrameBuilder frames;
    bool accepted;
    QString heardText = QStringLiteral("H");
  };
  FrameBuilder sixPieces = heardAtMinusOne();
  FrameBuilder sixPiecesWeaker = heardAtMinusOne();
  const char* six = "abcdef";
  for (qint64 frame = 0; frame < 6; ++frame) {
    const qint64 piece = frame == 0 ? wordStartLetter('a') : letter(six[frame]);
    sixPieces.set(frame, piece, -6.8f);
    sixPiecesWeaker.set(frame, piece, -6.9f);
  }
  const std::vector<Case> cases{
      // Up to three pieces the allowance is 4.5: -5.0 + 4.5 > -1.0, -6.0 + 4.5 is not.
      {"one piece at -5.0", "J", heardAtMinusOne().set(4, wordStartLetter('j'), -5.0f), true},
      {"one piece at -6.0", "J", heardAtMinusOne().set(4, wordStartLetter('j'), -6.0f), false},
      // Six pieces get 4.5 × 1.3 = 5.85: -6.8 + 5.85 > -1.0, -6.9 + 5.85 is not.
      {"six pieces at -6.8", "ABCdef", sixPieces, true},
      {"six pieces at -6.9", "ABCdef", sixPiecesWeaker, false},
      // A term that cannot be placed in the frames never wins; heard words that cannot, lose.
      {"a term longer than the frames", "abcdefghijkl", heardAtMinusOne(), false},
      {"heard words longer than the frames", "J", FrameBuilder(letterWidth, 10).set(4, wordStartLetter('j'), -20.0f),
       true, "hhhhhhhhhhhh"},
  };
  for (const Case& entry : cases) {
    const std::vector<Candidate> candidates{{{0, 1}, entry.term, 0.8f}};
    const auto found = findingsFor(candidates, {heard(entry.heardText, 0.16, 0.4)}, {entry.frames.build()});
    EXPECT_EQ(found.size(), entry.accepted ? 1u : 0u) << entry.what;
    if (entry.accepted && !found.empty()) {
      EXPECT_EQ(found.front(), (WordCheckFinding{{0, 1}, entry.term})) << entry.what;
    }
  }
}

TEST(WordCheckFindings, TheSpellingInsideAWordWinsWhenItScoresBetter) {
  // Only the letters without the word mark are in the audio.
  const auto frames = FrameBuilder(letterWidth, 10).set(2, letter('j'), -0.5f).set(5, wordStartLetter('h'), -1.0f).build();
  EXPECT_EQ(findingsFor({{{0, 1}, "J", 0.8f}}, {heard("h", 0.16, 0.4)}, {frames}).size(), 1u);
}

TEST(WordCheckFindings, OverlappingWinnersAreResolvedByBucketThenByFewerWords) {
  const std::vector<TranscriptWord> words{heard("h", 0.08, 0.2), heard("i", 0.24, 0.4), heard("k", 0.48, 0.6)};
  // Every term scores well everywhere, every heard word badly: all candidates are accepted.
  const auto frames = FrameBuilder(letterWidth, 10)
                          .fill(wordStartLetter('j'), -0.5f)
                          .fill(wordStartLetter('q'), -0.5f)
                          .fill(wordStartLetter('x'), -0.5f)
                          .build();
  // A higher bucket wins over fewer words.
  EXPECT_EQ(findingsFor({{{1, 2}, "Q", 0.8f}, {{0, 2}, "J", 0.9f}}, words, {frames}),
            (std::vector<WordCheckFinding>{{{0, 2}, "J"}}));
  // In one bucket (0.81 and 0.79 both round to 16) fewer words win over a higher similarity.
  EXPECT_EQ(findingsFor({{{0, 2}, "J", 0.81f}, {{1, 2}, "Q", 0.79f}}, words, {frames}),
            (std::vector<WordCheckFinding>{{{1, 2}, "Q"}}));
  // With equal buckets and word counts the higher similarity wins; the findings come in word order.
  EXPECT_EQ(findingsFor({{{2, 3}, "X", 0.5f}, {{1, 2}, "Q", 0.79f}, {{1, 2}, "J", 0.8f}}, words, {frames}),
            (std::vector<WordCheckFinding>{{{1, 2}, "J"}, {{2, 3}, "X"}}));
}

TEST(WordCheckFindings, UnusableCandidatesAndFramesAreSkippedOneByOne) {
  const std::vector<TranscriptWord> words{heard("h", 0.16, 0.4), heard("h", std::nan(""), 0.4),
                                          heard("h", 2.0, 2.3)};
  const auto good = FrameBuilder(letterWidth, 10).fill(wordStartLetter('j'), -0.5f).build();
  const Candidate usable{{0, 1}, "J", 0.8f};
  const std::vector<Candidate> candidates{
      {{-1, 1}, "J", 0.8f}, {{1, 1}, "J", 0.8f}, {{0, 4}, "J", 0.8f},  // ranges outside the words
      {{1, 2}, "J", 0.8f},                                            // a time that is no number
      {{2, 3}, "J", 0.8f},                                            // words outside every frames element
      {{0, 1}, "J", std::numeric_limits<float>::quiet_NaN()},         // no similarity to rank by
      {{0, 1}, "", 0.8f},                                             // a term with no pieces
      usable};
  const std::vector<WordCheckFinding> expected{{{0, 1}, "J"}};
  EXPECT_EQ(findingsFor(candidates, words, {good}), expected);

  WordCheckFrames noClasses = good;
  noClasses.width = 0;
  WordCheckFrames noTime = good;
  noTime.frameSeconds = 0;
  WordCheckFrames late = good;
  late.startSeconds = 0.2;
  // The last element that covers the words is used; the ones after it that don't are passed over.
  EXPECT_EQ(findingsFor({usable}, words, {good, noClasses, noTime, late}), expected);
  EXPECT_TRUE(findingsFor({usable}, words, {noClasses, noTime, late}).empty());
  EXPECT_TRUE(findingsFor({usable}, words, {}).empty());
  EXPECT_TRUE(findingsFor({usable}, words, {good}, -0.1).empty());
  EXPECT_TRUE(findingsFor({usable}, words, {good}, INFINITY).empty());
}

TEST(WordCheckFindings, FramePositionsThatFitNoIntegerSkipTheCandidate) {
  // A margin of 0.5 s over frames of 1e-300 s is 5e299 frames: no 64-bit count, so no finding
  // rather than an undefined conversion.
  const std::vector<TranscriptWord> atZero{heard("h", 0, 0)};
  auto tiny = FrameBuilder(letterWidth, 4, -30.0f, 0, 1e-300).fill(wordStartLetter('j'), -0.5f).build();
  EXPECT_TRUE(findingsFor({{{0, 1}, "J", 0.8f}}, atZero, {tiny}).empty());
  // A margin too large for any count of frames is skipped the same way; one that fits is used.
  const auto normal = FrameBuilder(letterWidth, 4).fill(wordStartLetter('j'), -0.5f).build();
  EXPECT_EQ(findingsFor({{{0, 1}, "J", 0.8f}}, {heard("h", 0.0, 0.16)}, {normal}, 1e300).size(), 0u);
  EXPECT_EQ(findingsFor({{{0, 1}, "J", 0.8f}}, {heard("h", 0.0, 0.16)}, {normal}, 0.5).size(), 1u);
}

// Frames as a network would give them for a spoken piece sequence: each piece one frame, blanks
// between and around, every other class far below, with noise.
WordCheckFrames spoken(const std::vector<qint64>& pieces, double startSeconds, qint64 count, qint64 firstFrame,
                       unsigned seed) {
  std::vector<qint64> classes(static_cast<size_t>(count), letterBlank);
  for (size_t index = 0; index < pieces.size(); ++index) classes[static_cast<size_t>(firstFrame) + 2 * index] = pieces[index];
  return FrameBuilder(letterWidth, count, -30.0f, startSeconds).emitting(classes, -30.0f, seed).build();
}

TEST(WordCheckFindings, EndToEndTheAudioDecidesBetweenTermAndHeardWord) {
  const std::vector<TranscriptWord> words{heard("send", 0.0, 0.4, 0.9), heard("it", 0.5, 0.7, 0.9),
                                          heard("to", 0.8, 1.0, 0.9), heard("jason", 1.1, 1.6, 0.4)};
  const QStringList terms{"JSON", "Kafka"};
  const auto candidates = WordCheck::candidates(words, terms);
  ASSERT_EQ(candidates, (std::vector<Candidate>{{{3, 4}, "JSON", 1.0f - 1.0f / 5.0f}}));
  const auto windows = WordCheck::windows(candidates, words, 3.0, 0.5, WordCheck::marginSeconds);
  ASSERT_EQ(windows.size(), 1u);
  const double start = windows.front().startSeconds;
  const qint64 count = static_cast<qint64>((windows.front().endSeconds - start) / 0.08);
  // The word begins 1.0 s into the window: frame 12.5, so its pieces start at frame 13.
  const std::vector<qint64> json{wordStartLetter('j'), letter('s'), letter('o'), letter('n')};
  const std::vector<qint64> jason{wordStartLetter('j'), letter('a'), letter('s'), letter('o'), letter('n')};

  for (unsigned seed = 1; seed <= 5; ++seed) {
    EXPECT_EQ(WordCheck::findings(candidates, words, {spoken(json, start, count, 13, seed)}, letters(),
                                  WordCheck::marginSeconds),
              (std::vector<WordCheckFinding>{{{3, 4}, "JSON"}}))
        << seed;
    EXPECT_TRUE(WordCheck::findings(candidates, words, {spoken(jason, start, count, 13, seed)}, letters(),
                                    WordCheck::marginSeconds)
                    .empty())
        << seed;
  }
}

}  // namespace
}  // namespace pellumar
