/*
 * Checks the arithmetic around a tagging model without running one. Token pieces of words are
 * packed into overlapping windows, the scores of each window are sliced by word and merged into
 * one set for each word, and thresholds turn these into tags. The tests feed each step by hand, so
 * a failure points at one step. The order of the four heads, punctuation, casing, deletion and
 * paragraph, is shared by scores, thresholds and tags.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "pellumar/core/text/formatting/tagger/FormattingTaggerPlanning.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar {
namespace planningtest {

using Pieces = std::vector<std::vector<int>>;
using Window = FormattingTaggerWindow;

// An expected window lists its token ids, the position of each word's first token among them, and
// its word range, whose end is exclusive.
struct WindowRow {
  const char* name;
  Pieces pieces;
  // Counts the two boundary ids as well, so a limit of 6 leaves room for 4 pieces.
  int maxTokens;
  // Counted in tokens, not words: an overlap of 2 repeats one word of two pieces. Even an overlap
  // larger than the window must let the next window move on by a word.
  int overlap;
  std::vector<Window> expected;
};

TEST(FormattingTaggerPlanning, WindowsCoverTheWordsWithinTheirTokenLimit) {
  const std::vector<WindowRow> rows{
      {"no words", {}, 10, 2, {}},
      {"all in one", {{5}, {6, 7}, {8}}, 10, 2, {{{1, 5, 6, 7, 8, 2}, {1, 2, 4}, 0, 3}}},
      {"overlap of one word",
       {{10, 11}, {12, 13}, {14, 15}, {16, 17}},
       6,
       2,
       {{{1, 10, 11, 12, 13, 2}, {1, 3}, 0, 2}, {{1, 12, 13, 14, 15, 2}, {1, 3}, 1, 3}, {{1, 14, 15, 16, 17, 2}, {1, 3}, 2, 4}}},
      {"no overlap",
       {{10, 11}, {12, 13}, {14, 15}, {16, 17}},
       6,
       0,
       {{{1, 10, 11, 12, 13, 2}, {1, 3}, 0, 2}, {{1, 14, 15, 16, 17, 2}, {1, 3}, 2, 4}}},
      {"an overlong word is cut, never split",
       {std::vector<int>(20, 9), {3}},
       8,
       2,
       {{{1, 9, 9, 9, 9, 9, 9, 2}, {1}, 0, 1}, {{1, 3, 2}, {1}, 1, 2}}},
      // Room for the boundary ids alone holds no piece: no window rather than a negative slice.
      {"two tokens", {{5}, {6}}, 2, 0, {}},
      {"one token", {{5}}, 1, 0, {}},
      {"three tokens hold one piece a window", {{5, 6}, {7}}, 3, 5, {{{1, 5, 2}, {1}, 0, 1}, {{1, 7, 2}, {1}, 1, 2}}},
  };
  for (const auto& row : rows) {
    // The last two arguments are the ids put at the start and end of each window, seen as 1 and 2
    // in the rows.
    EXPECT_EQ(FormattingTaggerPlanning::windows(row.pieces, row.maxTokens, row.overlap, 1, 2), row.expected) << row.name;
  }
}

// Fills only the first head, with a value that shows which window a merged word came from.
WordTagProbabilities marked(float value) { return {{value}, {}, {}, {}}; }

TEST(FormattingTaggerPlanning, EachWordTakesTheWindowWhereItLiesDeepest) {
  // The windows share words 2 and 3. Word 2 lies one word inside the first window but on the edge
  // of the second, so it takes 0.3; word 3 is the other way round and takes 0.6.
  const std::vector<Window> windows{{{}, {}, 0, 4}, {{}, {}, 2, 6}};
  const std::vector<std::vector<WordTagProbabilities>> outputs{
      {marked(0.1f), marked(0.2f), marked(0.3f), marked(0.4f)},
      {marked(0.5f), marked(0.6f), marked(0.7f), marked(0.8f)},
  };
  const auto merged = FormattingTaggerPlanning::merge(windows, outputs, 6);
  const std::vector<float> firsts{0.1f, 0.2f, 0.3f, 0.6f, 0.7f, 0.8f};
  ASSERT_EQ(merged.size(), 6u);
  for (std::size_t w = 0; w < 6; ++w) EXPECT_EQ(merged[w], marked(firsts[w])) << "word " << w;

  // One window: every depth is 0 and every word is answered by it.
  const auto single = FormattingTaggerPlanning::merge({{{}, {}, 0, 3}}, {{marked(0.1f), marked(0.2f), marked(0.3f)}}, 3);
  EXPECT_EQ(single, (std::vector<WordTagProbabilities>{marked(0.1f), marked(0.2f), marked(0.3f)}));
  EXPECT_TRUE(FormattingTaggerPlanning::merge({}, {}, 0).empty());
}

TEST(FormattingTaggerPlanning, WordsOfAMissingWindowChangeNothingButLoseTheirOwnMark) {
  const std::vector<Window> windows{{{}, {}, 0, 2}, {{}, {}, 2, 4}};
  // Two windows but one output: words 2 and 3 have no scores of their own.
  const auto merged = FormattingTaggerPlanning::merge(windows, {{marked(0.9f), marked(0.9f)}}, 4);
  // Entry 0 of each head means no mark, keep or no paragraph, so full certainty there asks for no
  // change.
  const WordTagProbabilities certain{{1.0f}, {1.0f}, {1.0f}, {1.0f}};
  EXPECT_EQ(merged[2], certain);
  EXPECT_EQ(merged[3], certain);
  // A score of 1.0 reaches even a threshold of 1.0, so "done." gets the tag for no punctuation and
  // its own stop is lost.
  const auto tags = FormattingTaggerPlanning::resolve({certain}, {"done."}, {1.0f, 0.5f, 0.5f, 0.5f});
  EXPECT_EQ(tags, (std::vector<WordTags>{{WordTags::Punctuation::none, WordTags::Casing::keep, WordTags::Deletion::keep, false}}));
}

// A head's scores cut evenly among the window's words; a length that does not divide is ignored
// for the window instead of being read past its end.
TEST(FormattingTaggerPlanning, ScoresAreSlicedOnlyWhenTheyDivideAmongTheWords) {
  // 6 scores among 3 words give 2 each; 7 do not divide, and no words at all must not lead to a
  // division by zero.
  const auto even = FormattingTaggerPlanning::slices({1, 2, 3, 4, 5, 6}, 3);
  ASSERT_TRUE(even.has_value());
  EXPECT_EQ(*even, (std::vector<std::vector<float>>{{1, 2}, {3, 4}, {5, 6}}));
  EXPECT_FALSE(FormattingTaggerPlanning::slices({1, 2, 3, 4, 5, 6, 7}, 3).has_value());
  EXPECT_FALSE(FormattingTaggerPlanning::slices({1, 2}, 0).has_value());
}

// One word with its scores for the four heads; the thresholds stand in the same order as the
// heads.
struct ResolveRow {
  const char* name;
  const char* word;
  WordTagProbabilities probabilities;
  FormattingTaggerThresholds thresholds;
  WordTags expected;
};

TEST(FormattingTaggerPlanning, ScoresBecomeTagsAtTheirThresholds) {
  using P = WordTags::Punctuation;
  using C = WordTags::Casing;
  using D = WordTags::Deletion;
  // Any comparison with a NaN is false, so such a score must not pass even a threshold of 0.
  const float nan = std::nanf("");
  // A score equal to its threshold passes: 0.7 yields a stop at 0.7, but at 0.71 the word keeps
  // its own comma. For deletion the kinds are added up first: 0.35 + 0.25 = 0.6 passes 0.5
  // although keeping, at 0.4, is the largest single score, and the larger kind, filler, is chosen.
  // A head with a single entry has nothing but "keep" to offer, so a threshold of 0 changes
  // nothing.
  const std::vector<ResolveRow> rows{
      {"own comma agreed", "today,", {{0, 0.99f}, {}, {}, {}}, {0.7f, 1, 1, 1}, {P::comma, C::keep, D::keep, false}},
      {"stop at the threshold", "today,", {{0, 0.3f, 0.7f}, {}, {}, {}}, {0.7f, 1, 1, 1}, {P::stop, C::keep, D::keep, false}},
      {"stop below the threshold", "today,", {{0, 0.3f, 0.7f}, {}, {}, {}}, {0.71f, 1, 1, 1}, {P::comma, C::keep, D::keep, false}},
      {"summed deletion", "um", {{}, {}, {0.4f, 0.35f, 0.25f}, {}}, {1, 1, 0.5f, 1}, {P::none, C::keep, D::filler, false}},
      {"deletion below", "um", {{}, {}, {0.4f, 0.35f, 0.25f}, {}}, {1, 1, 0.7f, 1}, {P::none, C::keep, D::keep, false}},
      {"single deletion entry", "um", {{}, {}, {0.0f}, {}}, {1, 1, 0.0f, 1}, {P::none, C::keep, D::keep, false}},
      {"single paragraph entry", "so", {{}, {}, {}, {1.0f}}, {1, 1, 1, 0.0f}, {P::none, C::keep, D::keep, false}},
      {"paragraph", "so", {{}, {}, {}, {0.2f, 0.8f}}, {1, 1, 1, 0.8f}, {P::none, C::keep, D::keep, true}},
      {"capitalised", "paris", {{}, {0.1f, 0.1f, 0.8f}, {}, {}}, {1, 0.8f, 1, 1}, {P::none, C::capitalized, D::keep, false}},
      {"casing keep wins", "paris", {{}, {0.9f, 0.1f}, {}, {}}, {1, 0.0f, 1, 1}, {P::none, C::keep, D::keep, false}},
      {"not a number never passes", "so", {{}, {}, {nan, 0.5f}, {0.0f, nan}}, {0, 0, 0, 0}, {P::none, C::keep, D::keep, false}},
  };
  for (const auto& row : rows) {
    const auto tags = FormattingTaggerPlanning::resolve({row.probabilities}, {QString::fromUtf8(row.word)}, row.thresholds);
    ASSERT_EQ(tags.size(), 1u) << row.name;
    EXPECT_EQ(tags.front(), row.expected) << row.name;
  }
  EXPECT_TRUE(FormattingTaggerPlanning::resolve({}, {}, {}).empty());
  // Scores without a word are ignored: two sets and one word give one tag.
  EXPECT_EQ(FormattingTaggerPlanning::resolve({marked(1), marked(1)}, {"a"}, {}).size(), 1u);
}

TEST(FormattingTaggerPlanning, ThresholdsNeedAllFourNumbers) {
  const auto decoded = FormattingTaggerThresholds::decode(R"({"punct":0.5,"case":0.6,"delete":0.7,"brk":0.8})");
  ASSERT_TRUE(decoded.hasValue());
  EXPECT_EQ(decoded.value(), (FormattingTaggerThresholds{0.5f, 0.6f, 0.7f, 0.8f}));
  // A missing number, a string in place of a number and an array instead of an object each fail
  // the decoding as a whole.
  for (const char* json : {R"({"punct":0.5,"case":0.6,"delete":0.7})", R"({"punct":0.5,"case":"high","delete":0.7,"brk":0.8})",
                           "[1,2,3,4]"}) {
    EXPECT_FALSE(FormattingTaggerThresholds::decode(json).hasValue()) << json;
  }
}

}  // namespace planningtest
}  // namespace pellumar
