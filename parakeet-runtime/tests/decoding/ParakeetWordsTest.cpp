// Word grouping: where words begin, how punctuation attaches, times and confidences.
#include "pellumar/parakeetruntime/decoding/ParakeetWords.h"

#include <gtest/gtest.h>

namespace pellumar::parakeetruntime {
namespace parakeetwordstest {

// Pieces as the tables name them; ids are their positions.
const std::vector<QString> kPieces = {"\u2581Hello", ",", "\u2581world", "lo", "ng", "\u2581\u2581", ".", "\u2581The", "\u2581"};
// The order must mirror kPieces, since each enumerator is used as an index into it. A piece
// inserted in one list has to be inserted at the same place in the other.
enum : int { hello, comma, world, lo, ng, doubleMark, stop, the, bare };
const std::set<QString> kMarks = {",", "."};

// The four lists are parallel, one entry per token. Their lengths are not checked here, which lets
// a case pass mismatched lists on purpose.
ParakeetTdtV3Result result(std::vector<int> ids, std::vector<int> frames, std::vector<int> durations,
                           std::vector<float> confidences) {
  ParakeetTdtV3Result r;
  r.tokenIDs = std::move(ids);
  r.emissionFrames = std::move(frames);
  r.durations = std::move(durations);
  r.confidences = std::move(confidences);
  return r;
}

TEST(ParakeetWords, TokensBecomeTimedWordsWithPunctuationAttached) {
  struct Case {
    const char* what;
    ParakeetTdtV3Result input;
    std::vector<ParakeetWord> words;
  };
  // A frame lasts 0.08 seconds. A word starts at its first token's frame, ends at its last token's
  // frame plus duration, and takes the lowest confidence among its tokens. For "Hello," the comma
  // at frame 2 with duration 1 gives the end 3 * 0.08, and min(0.9, 0.5) gives 0.5.
  const std::vector<Case> cases = {
      {"an empty result", result({}, {}, {}, {}), {}},
      {"lists of different lengths", result({hello, world}, {0, 1}, {1}, {1, 1}), {}},
      {"a comma closes up to its word",
       result({hello, comma, world}, {0, 2, 3}, {1, 1, 2}, {0.9f, 0.5f, 0.8f}),
       {{"Hello,", 0.0, 3 * 0.08, 0.5f}, {"world", 3 * 0.08, 5 * 0.08, 0.8f}}},
      {"a mark as the first token opens a word with the pieces after it",
       result({comma, lo, ng}, {1, 2, 3}, {1, 1, 1}, {1, 1, 1}), {{",long", 1 * 0.08, 4 * 0.08, 1.0f}}},
      {"a continuation piece as the first token opens the first word",
       result({lo, world}, {2, 3}, {1, 1}, {0.7f, 1}), {{"lo", 2 * 0.08, 3 * 0.08, 0.7f}, {"world", 3 * 0.08, 4 * 0.08, 1}}},
      {"a double mark closes the open word and opens none",
       result({hello, doubleMark, world}, {0, 1, 2}, {1, 1, 1}, {1, 1, 1}),
       {{"Hello", 0.0, 0.08, 1}, {"world", 2 * 0.08, 3 * 0.08, 1}}},
      {"an id outside the vocabulary continues the word, adding its end and confidence",
       result({hello, 99}, {0, 4}, {1, 2}, {0.9f, 0.2f}), {{"Hello", 0.0, 6 * 0.08, 0.2f}}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ParakeetWords::group(c.input, kPieces, kMarks, false), c.words) << c.what;
  }
}

TEST(ParakeetWords, RefinementKeepsALateMarkFromStretchingItsWord) {
  // Hello ends at frame 2 and the comma at 5 + 1 = 6, so the end shows whether refinement was
  // applied: 2 * 0.08 with it, 6 * 0.08 without.
  const ParakeetTdtV3Result late = result({hello, comma, world}, {0, 5, 6}, {2, 1, 1}, {1, 1, 1});
  EXPECT_EQ(ParakeetWords::group(late, kPieces, kMarks, true).front(), (ParakeetWord{"Hello,", 0.0, 2 * 0.08, 1}))
      << "the comma takes the end of the word before it";
  EXPECT_EQ(ParakeetWords::group(late, kPieces, kMarks, false).front(), (ParakeetWord{"Hello,", 0.0, 6 * 0.08, 1}));
  const ParakeetTdtV3Result run = result({hello, comma, stop}, {0, 5, 7}, {2, 1, 1}, {1, 1, 1});
  // Taking the end of the token directly before the stop would give the comma's unrefined 6 *
  // 0.08; both marks must go back to hello's end.
  EXPECT_EQ(ParakeetWords::group(run, kPieces, kMarks, true).front().end, 2 * 0.08)
      << "a run of marks takes the end of the token before the run";
}

TEST(ParakeetWords, AMarkOnAFinishedWordCanOnlyLowerItsConfidence) {
  // The double mark has already closed Hello when the comma arrives, yet the comma still attaches
  // and moves the end to 3 * 0.08. Its 0.9 does not raise the 0.6.
  const auto words = ParakeetWords::group(result({hello, doubleMark, comma}, {0, 1, 2}, {1, 1, 1}, {0.6f, 1, 0.9f}),
                                          kPieces, kMarks, false);
  ASSERT_EQ(words.size(), 1u);
  EXPECT_EQ(words[0], (ParakeetWord{"Hello,", 0.0, 3 * 0.08, 0.6f}));
}

TEST(ParakeetWords, DetokenizeAndThePunctuationOfAVocabulary) {
  EXPECT_EQ(ParakeetWords::detokenize(std::vector<int>{}, kPieces), "");
  EXPECT_EQ(ParakeetWords::detokenize(std::vector<int>{the}, kPieces), "The");
  // Ids outside the nine pieces, -1 and 40, are skipped without leaving a gap, and the first
  // word's marker adds no leading space.
  EXPECT_EQ(ParakeetWords::detokenize(std::vector<int>{hello, -1, 40, world}, kPieces), "Hello world");
  // Only the comma and the apostrophe of "'s" are collected. The full stops in "##x." and "[.]"
  // and the marked "!" are left out, and "$" is a currency symbol in Unicode, not punctuation.
  EXPECT_EQ(ParakeetWords::punctuation({"<unk>", "\u2581a", ",", "'s", "##x.", "[.]", "\u2581!", " ", "$"}),
            (std::set<QString>{",", "'"}));
}

}  // namespace parakeetwordstest
}  // namespace pellumar::parakeetruntime
