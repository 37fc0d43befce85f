// The TDT beam search: the request's refusals, its small functions, and searches over scripted
// networks, among them a joint that always prefers duration 0.
#include "pellumar/parakeetruntime/decoding/BeamSearch.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "decoding/ScriptedJoints.h"
#include "support/FailureText.h"

namespace pellumar::parakeetruntime {
namespace beamsearchtest {

using testsupport::messageOf;
using testsupport::ScriptedBeamNetworks;
namespace beam = ParakeetBeamSearch;

// A cancellation check that never cancels, for the searches that are meant to finish.
const V3GreedyDecoding::CheckCancellation kGoOn = [] { return Status<ParakeetFailure>(Done{}); };
const std::vector<int> kDurations = {0, 1, 2, 3, 4};
// The blank comes right after the four tokens, so in each row of logits the indices 0 to 4 are
// tokens and blank, and the durations start at 5.
constexpr int kBlank = 4;
// The character U+2581 marks the start of a word and becomes a space in the text, which is why the
// tokens 1, 2, 3, 1 read "a bc a".
const V3GreedyDecoding::Vocabulary kVocabulary{{"<unk>", "\u2581a", "\u2581b", "c"}, {}};

// Logits of a joint over four tokens and the blank, then the five durations.
std::vector<float> logits(std::vector<float> tokens, std::vector<float> durations) {
  tokens.insert(tokens.end(), durations.begin(), durations.end());
  return tokens;
}

TEST(ParakeetBeamSearch, RequestsAreRefusedInTheirOrder) {
  const std::vector<float> one(100, 0.1f);
  const std::vector<float> nan = {0.1f, std::numeric_limits<float>::quiet_NaN()};
  struct Case {
    const char* what;
    bool durations;
    int beam;
    int nbest;
    std::vector<float> samples;
    int64_t window;
    QString message;  // empty: accepted
  };
  // Several rows break more than one rule, and the expected message shows which rule is checked
  // first. The NaN row also has two samples for a window of 1, yet the NaN is reported; the first
  // row breaks every rule and gets the message about durations.
  const std::vector<Case> cases = {
      {"no durations comes first", false, 17, 0, nan, 1, "Ranked alternatives require a TDT model"},
      {"beam 17", true, 17, 1, one, 480000, "Require 16 >= beam size >= n-best >= 1"},
      {"beam 0", true, 0, 0, one, 480000, "Require 16 >= beam size >= n-best >= 1"},
      {"n-best 0", true, 4, 0, one, 480000, "Require 16 >= beam size >= n-best >= 1"},
      {"n-best over the beam", true, 4, 5, nan, 480000, "Require 16 >= beam size >= n-best >= 1"},
      {"16 and 16", true, 16, 16, one, 480000, ""},
      {"a NaN sample", true, 4, 2, nan, 1, "PCM samples must be finite"},
      {"longer than the window", true, 4, 2, one, 99, "Alternatives need audio that fits one window (30 s or less)"},
      {"exactly the window", true, 4, 2, one, 100, ""},
  };
  for (const Case& c : cases) {
    const auto checked = beam::checkRequest(c.durations, c.beam, c.nbest, c.samples, c.window);
    EXPECT_EQ(checked ? QString() : messageOf(checked.error()), c.message) << c.what;
  }
}

TEST(ParakeetBeamSearch, LogSoftmaxTopKAndMergeFollowTheirRules) {
  const std::vector<float> lp = beam::logSoftmax(std::vector<float>{1, 2, 3});
  double sum = 0;
  for (const float v : lp) sum += std::exp(static_cast<double>(v));
  EXPECT_NEAR(sum, 1.0, 1e-6);
  // Empty input gives empty output, with no maximum or sum taken over nothing.
  EXPECT_TRUE(beam::logSoftmax(std::vector<float>{}).empty());

  const std::vector<float> values = {0.5f, 2.0f, 0.5f, 2.0f, 9.0f};
  // The second argument limits how many values are looked at, so the 9.0 at index 4 is ignored.
  // The third is how many to return.
  EXPECT_EQ(beam::topK(values, 4, 3), (std::vector<std::pair<float, int>>{{2.0f, 1}, {2.0f, 3}, {0.5f, 0}}))
      << "only the first four count; equal scores by ascending index";
  // Asking for nine out of two gives two, without padding.
  EXPECT_EQ(beam::topK(values, 2, 9).size(), 2u);

  const auto state = [](std::vector<int> tokens, float score, int frame) {
    beam::BeamState s;
    s.tokens = std::move(tokens);
    s.score = score;
    s.lastFrame = frame;
    return s;
  };
  // Sorted by score this is 0.4, 0.3, 0.2, 0.1. The 0.2 joins the 0.3 of the same tokens and frame
  // to make 0.5, yet that state stays behind the 0.4: the list isn't sorted again after merging.
  std::vector<beam::BeamState> list = {state({1}, std::log(0.2f), 3), state({2}, std::log(0.4f), 3),
                                       state({1}, std::log(0.3f), 3), state({1}, std::log(0.1f), 4)};
  beam::mergeDuplicates(list);
  ASSERT_EQ(list.size(), 3u);
  EXPECT_EQ(list[0].tokens, std::vector<int>{2}) << "sorted before the walk";
  EXPECT_EQ(list[1].tokens, std::vector<int>{1});
  EXPECT_EQ(list[1].lastFrame, 3);
  EXPECT_NEAR(list[1].score, std::log(0.5f), 1e-6) << "the probabilities of one path add up";
  EXPECT_EQ(list[2].lastFrame, 4) << "another frame is another hypothesis";
}

TEST(ParakeetBeamSearch, ABeamOfOneFollowsTheBestPath) {
  ScriptedBeamNetworks networks([](int frame, int) {
    std::vector<float> tokens = {-9, 0, 0, 0, -9};
    // Frame 0 favours token 1, frame 1 token 2, frame 2 token 3, and frame 3 token 1 again.
    // Duration 1 wins each time, so every frame emits once.
    tokens[static_cast<size_t>(1 + frame % 3)] = 6;
    return logits(tokens, {-9, 6, -9, -9, -9});
  });
  auto found = beam::search(networks, 4, 1, 1, false, {kBlank, kDurations, 10}, kVocabulary, kGoOn);
  ASSERT_TRUE(found);
  ASSERT_EQ(found.value().size(), 1u);
  EXPECT_EQ(found.value()[0].tokenIDs, (std::vector<int>{1, 2, 3, 1}));
  EXPECT_EQ(found.value()[0].text, "a bc a");
  // The divisor is the number of tokens plus one, here 4 + 1. The extra one keeps an empty
  // hypothesis from dividing by zero.
  EXPECT_FLOAT_EQ(found.value()[0].normalizedScore, found.value()[0].score / 5.0f);
}

TEST(ParakeetBeamSearch, TwoPathsToTheSameTokensAndFrameBecomeOneWithTheirProbabilitiesAdded) {
  // Only token 2 or the blank, only duration 1, on two frames: "2" is reached by emitting on
  // frame 0 or on frame 1.
  const std::vector<float> row = logits({-40, -40, 0.3f, -40, 0}, {-40, 0, -40, -40, -40});
  ScriptedBeamNetworks networks([&](int, int) { return row; });
  auto found = beam::search(networks, 2, 4, 4, false, {kBlank, kDurations, 10}, kVocabulary, kGoOn);
  ASSERT_TRUE(found);
  // The token part and the duration part of a row are normalised separately, each summing to 1 on
  // its own.
  const std::vector<float> tokenLP = beam::logSoftmax(std::span<const float>(row).first(5));
  const double durationLP = beam::logSoftmax(std::span<const float>(row).subspan(5))[1];
  // Either path takes token 2 once, the blank once and duration 1 twice, so both have the same
  // score. Adding two equal probabilities doubles them, which in logarithms is plus log 2.
  const double expected = std::log(2.0) + tokenLP[2] + tokenLP[4] + 2 * durationLP;
  int matches = 0;
  for (const Hypothesis& h : found.value()) {
    if (h.tokenIDs == std::vector<int>{2}) {
      ++matches;
      EXPECT_NEAR(h.score, expected, 1e-4);
    }
  }
  // Two matches would mean that the paths were kept apart, each with half the probability.
  EXPECT_EQ(matches, 1);
}

TEST(ParakeetBeamSearch, NormalisedRankingCanPutALongerReadingWithALowerScoreFirst) {
  // One frame: the blank at 0.6 beats token 1 at 0.4, but log 0.4 / 2 is above log 0.6 / 1.
  ScriptedBeamNetworks networks(
      [](int, int) { return logits({-40, 0, -40, -40, std::log(1.5f)}, {-40, 10, -40, -40, -40}); });
  const V3GreedyDecoding::Rules rules{kBlank, kDurations, 10};
  auto raw = beam::search(networks, 1, 4, 4, false, rules, kVocabulary, kGoOn);
  auto normalised = beam::search(networks, 1, 4, 4, true, rules, kVocabulary, kGoOn);
  ASSERT_TRUE(raw);
  ASSERT_TRUE(normalised);
  EXPECT_TRUE(raw.value()[0].tokenIDs.empty());
  EXPECT_EQ(normalised.value()[0].tokenIDs, (std::vector<int>{1}));
  // The winner under normalised ranking still carries its unnormalised score, which is the lower
  // one.
  EXPECT_LT(normalised.value()[0].score, raw.value()[0].score);
  for (size_t i = 1; i < normalised.value().size(); ++i) {
    EXPECT_GE(normalised.value()[i - 1].normalizedScore, normalised.value()[i].normalizedScore);
    EXPECT_GE(raw.value()[i - 1].score, raw.value()[i].score);
  }
}

TEST(ParakeetBeamSearch, ABlankNeverUsesDurationZeroButTheBestPositiveDuration) {
  // Duration 0 has the highest logit, 10, but a blank that took it would stay on its frame without
  // emitting. The next best is duration 2 with 5, so six frames are visited at 0, 2 and 4.
  ScriptedBeamNetworks networks([](int, int) { return logits({-10, -10, -10, -10, 0}, {10, 0, 5, 0, 0}); });
  auto found = beam::search(networks, 6, 1, 1, false, {kBlank, kDurations, 10}, kVocabulary, kGoOn);
  ASSERT_TRUE(found);
  EXPECT_TRUE(found.value()[0].tokenIDs.empty());
  EXPECT_EQ(std::set<int>(networks.frames.begin(), networks.frames.end()), (std::set<int>{0, 2, 4}))
      << "each blank moves two frames, the best positive duration";
}

TEST(ParakeetBeamSearch, AJointThatAlwaysPrefersDurationZeroEndsWithinTheCap) {
  // 64 equally likely tokens, and duration 0 far ahead of the others: without a cap every
  // hypothesis would stay on frame 0 for ever, and without a bound on the frame's expansions their
  // number would grow by sixteen with each token.
  constexpr int blank = 64;
  constexpr int frames = 12;
  constexpr int width = 16;
  constexpr int cap = 10;
  // 65 equal values for the tokens and the blank, then the five durations with 0 ahead by 12. The
  // empty vocabulary passed below is enough, since only lengths and counts are checked.
  ScriptedBeamNetworks networks([](int, int) {
    std::vector<float> values(blank + 1, 0.0f);
    values.insert(values.end(), {12, 0, 0, 0, 0});
    return values;
  });
  auto found = beam::search(networks, frames, width, width, true, {blank, kDurations, cap}, {}, kGoOn);
  ASSERT_TRUE(found);
  EXPECT_EQ(found.value().size(), static_cast<size_t>(width));
  // At most 10 tokens on each of 12 frames, so 120 in all.
  for (const Hypothesis& h : found.value()) EXPECT_LE(h.tokenIDs.size(), static_cast<size_t>(cap * frames));
  // At most `width` hypotheses expanded per depth of zero-duration tokens on a frame.
  EXPECT_LE(networks.jointCalls, frames * width * (cap + 1)) << networks.jointCalls << " joint evaluations";
  EXPECT_EQ(networks.frames.back(), frames - 1) << "every frame was reached";
}

TEST(ParakeetBeamSearch, ACancellationStopsTheSearchAsItCame) {
  ScriptedBeamNetworks networks([](int, int) { return logits({0, 0, 0, 0, 0}, {0, 0, 0, 0, 0}); });
  const ParakeetFailure stop = ParakeetError::invalidAudio("stopped");
  int checks = 0;
  auto found = beam::search(networks, 5, 2, 1, false, {kBlank, kDurations, 10}, kVocabulary,
                            [&]() -> Status<ParakeetFailure> {
                              // The first check passes and the second stops, so the search must
                              // ask again while it runs and not only at its start.
                              if (++checks == 2) return unexpected(stop);
                              return Done{};
                            });
  ASSERT_FALSE(found);
  // The error arrives unchanged, and no partial hypotheses are returned in its place.
  EXPECT_EQ(messageOf(found.error()), "stopped");
}

}  // namespace beamsearchtest
}  // namespace pellumar::parakeetruntime
