#include <gtest/gtest.h>

#include "pellumar/core/wordcheck/WordCheck.h"
#include "wordcheck/WordCheckFixtures.h"

namespace pellumar {
namespace {

using testing::heard;
using WordCheck::Candidate;
using WordCheck::Window;

constexpr double context = 0.5;

Candidate over(qint64 first, qint64 end) { return Candidate{{first, end}, "Term", 0.8f}; }

void expectWindows(const std::vector<Window>& actual, const std::vector<Window>& expected) {
  ASSERT_EQ(actual.size(), expected.size());
  for (size_t index = 0; index < expected.size(); ++index) {
    EXPECT_NEAR(actual[index].startSeconds, expected[index].startSeconds, 1e-9) << index;
    EXPECT_NEAR(actual[index].endSeconds, expected[index].endSeconds, 1e-9) << index;
  }
}

TEST(WordCheckWindows, CoverEachCandidateWithContextAndMarginAndMergeNearOnes) {
  const std::vector<TranscriptWord> words{heard("a", 5.0, 5.4), heard("b", 7.2, 7.6), heard("c", 11.0, 11.3),
                                          heard("d", 0.3, 0.5)};
  const double margin = WordCheck::marginSeconds;
  // Candidates out of time order still give windows sorted by start.
  expectWindows(WordCheck::windows({over(1, 2), over(0, 1)}, words, 20, context, margin), {{4.0, 8.6}});
  expectWindows(WordCheck::windows({over(2, 3), over(0, 1), over(1, 2)}, words, 20, context, margin),
                {{4.0, 8.6}, {10.0, 12.3}});
  // Clipped to the start and to the duration.
  expectWindows(WordCheck::windows({over(3, 4)}, words, 20, context, margin), {{0.0, 1.5}});
  expectWindows(WordCheck::windows({over(2, 3)}, words, 12.0, context, margin), {{10.0, 12.0}});
  // One candidate over several words spans from the first word's start to the last one's end.
  expectWindows(WordCheck::windows({over(0, 2)}, words, 20, context, margin), {{4.0, 8.6}});
}

TEST(WordCheckWindows, UnusableCandidatesGiveNoWindow) {
  const std::vector<TranscriptWord> words{heard("a", 5.0, 5.4), heard("b", std::nan(""), 7.6)};
  EXPECT_TRUE(WordCheck::windows({over(1, 1), over(0, 3), over(-1, 1), over(1, 2)}, words, 20, context, 0.5).empty());
  // A recording that ends before the words: nothing left to examine.
  EXPECT_TRUE(WordCheck::windows({over(0, 1)}, words, 3.0, context, 0.5).empty());
  EXPECT_TRUE(WordCheck::windows({}, words, 20, context, 0.5).empty());
}

}  // namespace
}  // namespace pellumar
