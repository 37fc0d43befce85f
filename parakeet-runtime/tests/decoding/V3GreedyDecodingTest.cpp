// Greedy decoding of the v3 family: the joint's argmax and confidence, the detokeniser's
// punctuation rule, the decode loop's cap and duration rules on a scripted joint, and the CPU
// RNN-T path's refusal of a snapshot it cannot read.
#include "pellumar/parakeetruntime/decoding/V3GreedyDecoding.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "decoding/ScriptedJoints.h"
#include "support/FailureText.h"

namespace pellumar::parakeetruntime {
namespace v3greedytest {

using testsupport::messageOf;
using testsupport::ScriptedJoint;
namespace v3 = V3GreedyDecoding;

// A cancellation check that lets the decode run to its end.
const v3::CheckCancellation kGoOn = [] { return Status<ParakeetFailure>(Done{}); };

TEST(V3GreedyDecoding, ArgmaxTakesTheFirstLargestAndRefusesBadRangesAndNonFiniteValues) {
  // The range is half open. From 0 to 5 the largest value is 7, at indices 1 and 2; from 2 to 6 it
  // is 9 at index 5, and the result is 5 rather than the offset 3.
  const std::vector<float> logits = {1, 7, 7, 2, -1, 9};
  EXPECT_EQ(v3::argmax(logits, 0, 5).value(), 1) << "the lower index wins a tie";
  EXPECT_EQ(v3::argmax(logits, 2, 6).value(), 5) << "an index into the whole array";
  // The three ranges start below zero, hold nothing, and end past the six values.
  for (const auto& [begin, end] : std::vector<std::pair<int, int>>{{-1, 3}, {3, 3}, {2, 7}}) {
    auto refused = v3::argmax(logits, begin, end);
    ASSERT_FALSE(refused);
    EXPECT_EQ(messageOf(refused.error()), "Expected float32 joint logits");
  }
  // The NaN sits at index 1. Searching 0 to 3 meets it and fails, while searching 2 to 3 does not
  // reach it.
  const std::vector<float> nonFinite = {1, std::numeric_limits<float>::quiet_NaN(), 0};
  EXPECT_EQ(messageOf(v3::argmax(nonFinite, 0, 3).error()), "Nonfinite joint logits");
  EXPECT_TRUE(v3::argmax(nonFinite, 2, 3)) << "only the searched range is read";
}

// The figures fit a softmax probability p over n classes rescaled as (n * p - 1) / (n - 1): chance
// level gives 0 and certainty gives 1.
TEST(V3GreedyDecoding, ConfidenceIsZeroForAUniformChoiceAndOneForACertainOne) {
  EXPECT_NEAR(v3::maxProbConfidence(std::vector<float>{2, 2, 2, 2}, 1, 4).value(), 0.0f, 1e-6f);
  EXPECT_NEAR(v3::maxProbConfidence(std::vector<float>{0, 300, 0}, 1, 3).value(), 1.0f, 1e-6f);
  // Over the first two classes the softmax gives 1/4 and 3/4, and (2 * 0.75 - 1) / 1 = 0.5. If the
  // 9 in third place competed, the result would be far lower.
  EXPECT_NEAR(v3::maxProbConfidence(std::vector<float>{0, std::log(3.0f), 9}, 1, 2).value(), 0.5f, 1e-5f)
      << "only the first `count` classes compete";
  // A single class leaves nothing to scale against, as n - 1 would be 0. The other pairs have a
  // token below zero, a token equal to the count, and a count above the three values.
  for (const auto& [token, count] : std::vector<std::pair<int, int>>{{0, 1}, {-1, 3}, {3, 3}, {0, 4}}) {
    EXPECT_EQ(messageOf(v3::maxProbConfidence(std::vector<float>{1, 2, 3}, token, count).error()),
              "Expected float32 joint logits");
  }
}

TEST(V3GreedyDecoding, DetokenizeClosesUpPunctuationAndMarksTokenZero) {
  const v3::Vocabulary vocabulary{{"<unk>", "\u2581Hello", "\u2581,", ",", "\u2581world", " ", "\u2581?", "a.b"},
                                  {",", "?", "."}};
  struct Case {
    std::vector<int> ids;
    QString text;
  };
  // Ids 1, 5 and 2 first join to "Hello", two spaces and a comma; the rule takes away one space,
  // so one remains. The leading space of an ordinary first piece is dropped, unlike that of token
  // 0.
  const std::vector<Case> cases = {
      {{}, ""},
      {{1, 4}, "Hello world"},
      {{1, 2}, "Hello,"},           // one space before a mark is removed
      {{1, 5, 2}, "Hello ,"},       // of two spaces, one stays
      {{1, 0, 4}, "Hello \u2047  world"},
      {{0, 1}, " \u2047  Hello"},  // token 0 first: its space stays
      {{4, 6}, "world?"},
      {{7}, "a.b"},                 // a mark with no space before it stays
  };
  for (const Case& c : cases) EXPECT_EQ(v3::detokenize(c.ids, vocabulary), c.text);
  // The rule depends on the marks handed in with the vocabulary, not on a built-in list of
  // punctuation.
  EXPECT_EQ(v3::detokenize(std::vector<int>{1, 2}, {vocabulary.pieces, {}}), "Hello ,") << "no marks: no rule";
}

// An empty list of durations selects the RNN-T rules; otherwise the second number of a scripted
// pair is an index into that list.
struct LoopCase {
  const char* what;
  std::vector<int> durations;
  std::vector<std::pair<int, int>> atFrame0;
  std::vector<int> emittedFrames;
  std::vector<int> emittedDurations;
  int nextFrameAsked;
};

TEST(V3GreedyDecoding, TheLoopMovesOnByDurationsAndByOneFrameOnlyAfterZeroAdvancesReachTheCap) {
  constexpr int blank = 6;
  const std::vector<int> tdt = {0, 1, 2, 3, 4};
  // The first row scripts twelve tokens but expects ten, so it is the cap that ends the visit and
  // not the end of the script.
  const std::vector<LoopCase> cases = {
      {"ten zero-duration tokens, then one frame on", tdt, std::vector<std::pair<int, int>>(12, {2, 0}),
       std::vector<int>(10, 0), std::vector<int>(10, 0), 1},
      {"a blank of duration 0 emits nothing and moves one frame", tdt, {{blank, 0}}, {}, {}, 1},
      {"the tenth token's duration 2 is not topped up", tdt,
       [] {
         // Nine advances of 0 followed by one of 2 reach the cap of ten on a token that moves by
         // itself. The next frame is 2; a forced extra step would make it 3.
         std::vector<std::pair<int, int>> d(9, {2, 0});
         d.push_back({3, 2});
         return d;
       }(),
       std::vector<int>(10, 0), [] {
         std::vector<int> d(9, 0);
         d.push_back(2);
         return d;
       }(), 2},
      {"RNN-T: a token stays, its duration is 1; a blank moves one", {}, {{3, 0}, {blank, 0}}, {0}, {1}, 1},
  };
  for (const LoopCase& c : cases) {
    // For RNN-T the duration count is 0, so the scripted joint then has no duration classes to
    // choose from.
    ScriptedJoint joint(blank, static_cast<int>(c.durations.size()), 1);
    joint.script(0, c.atFrame0);
    auto result = v3::decode(joint, 5, {blank, c.durations, 10}, {{"<unk>", "a", "b", "c", "d", "e"}, {}}, kGoOn);
    ASSERT_TRUE(result) << c.what;
    std::vector<int> frames;
    std::vector<int> durations;
    // Tokens of later frames are left out. The durations are read at the same index, as the two
    // lists run in parallel.
    for (size_t i = 0; i < result.value().emissionFrames.size(); ++i) {
      if (result.value().emissionFrames[i] != 0) break;
      frames.push_back(0);
      durations.push_back(result.value().durations[i]);
    }
    EXPECT_EQ(frames, c.emittedFrames) << c.what;
    EXPECT_EQ(durations, c.emittedDurations) << c.what;
    const auto after = std::find_if(joint.asked.begin(), joint.asked.end(), [](int f) { return f != 0; });
    ASSERT_NE(after, joint.asked.end()) << c.what;
    EXPECT_EQ(*after, c.nextFrameAsked) << c.what;
    // Blanks must not reach the predictor, so the number of tokens fed equals the number emitted.
    EXPECT_EQ(joint.fed.size(), result.value().tokenIDs.size()) << c.what << ": every emitted token is fed";
  }
}

TEST(V3GreedyDecoding, AnAllBlankWindowGivesNothingAndACancellationStopsTheDecode) {
  ScriptedJoint joint(6, 5);
  // An empty vocabulary is enough here because no token is emitted and so no piece is looked up.
  auto blank = v3::decode(joint, 4, {6, {0, 1, 2, 3, 4}, 10}, {}, kGoOn);
  ASSERT_TRUE(blank);
  EXPECT_TRUE(blank.value().tokenIDs.empty());
  EXPECT_EQ(blank.value().text, "");

  int checks = 0;
  const ParakeetFailure stop = ParakeetError::invalidAudio("stopped");
  auto cancelled = v3::decode(joint, 4, {6, {0, 1, 2, 3, 4}, 10}, {},
                              [&]() -> Status<ParakeetFailure> {
                                // The first two checks pass and the third fails, which shows that
                                // the check is repeated within a window of four frames and that
                                // one failure ends the decode.
                                if (++checks == 3) return unexpected(stop);
                                return Done{};
                              });
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(messageOf(cancelled.error()), "stopped") << "passed on as it came";
}

TEST(V3GreedyDecoding, TheCpuPathRefusesASnapshotThatIsNotContiguousChannelMajorFloat32) {
  // The accepted shape is one batch, 1024 channels and 4 frames, with the frames of a channel side
  // by side.
  auto good = ParakeetTensors::alignedOutput({1, 1024, 4}, ParakeetTensors::DataType::float32);
  ASSERT_TRUE(good);
  // Each entry starts as a copy of the accepted tensor and is then changed in one respect: type,
  // channel count, strides or rank.
  std::vector<ParakeetTensors::Tensor> bad(4, good.value());
  bad[0].type = ParakeetTensors::DataType::float16;
  bad[1].shape = {1, 512, 4};
  // Contiguous channel-major strides for this shape would be 4096, 4 and 1. Here neighbouring
  // channels are 1 apart and neighbouring frames 1024 apart, so the shape alone would not show the
  // difference.
  bad[2].strides = {4096, 1, 1024};  // frame-major
  bad[3].shape = {1024, 4};
  bad[3].strides = {4, 1};
  QTemporaryDir dir;
  const QString path = dir.filePath("zeros.bin");
  QFile zeros(path);
  // The layout for 4 classes is counted in floats, hence the factor of 4 bytes. QFile fills the
  // added bytes with zeros, which makes a weights file of the right size.
  ASSERT_TRUE(zeros.open(QIODevice::WriteOnly) && zeros.resize(4 * floatCount(RnntDecoder::layout(4))));
  zeros.close();
  auto decoder = RnntDecoder::load(path, 4);
  ASSERT_TRUE(decoder);
  // The unchanged tensor has to decode first; otherwise the refusals below could come from the
  // decoder or the options. Blank 3 is the last of the 4 classes, and no durations means RNN-T.
  EXPECT_TRUE(v3::decodeOnCpu(*decoder.value(), good.value(), 4, {3, {}, 10}, {}, kGoOn));
  for (const auto& tensor : bad) {
    auto refused = v3::decodeOnCpu(*decoder.value(), tensor, 4, {3, {}, 10}, {}, kGoOn);
    ASSERT_FALSE(refused);
    EXPECT_EQ(messageOf(refused.error()), "Expected a contiguous float32 encoder snapshot");
  }
}

}  // namespace v3greedytest
}  // namespace pellumar::parakeetruntime
