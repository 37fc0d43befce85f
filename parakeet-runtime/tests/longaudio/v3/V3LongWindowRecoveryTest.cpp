/*
 * Drives the recovery of long windows with a fake decoder that hands out queued results in order
 * and logs the size and request window of every call. A window decoded without tokens is tried
 * again on its halves; a long one with tokens is searched for blank spans, decoded again in 15 s
 * windows, and the new tokens are spliced into the gaps. The tests cover these steps singly and
 * then through `decodeLongWindow`. Once its queue is empty the fake reads tokens from the samples
 * instead, so each test must queue at least as many answers as the decodes it expects.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3LongWindowRecovery.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "longaudio/v3/SyntheticTokens.h"
#include "support/FailureText.h"
#include "support/Noise.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {
namespace v3recoverytest {

using testsupport::FakeWindowDecoder;
using testsupport::neverStops;

std::vector<size_t> callSizes(const FakeWindowDecoder& decoder) {
  std::vector<size_t> sizes;
  for (const auto& call : decoder.calls) sizes.push_back(call.samples);
  return sizes;
}

// Noise whose level rises and falls from block to block, as speech does.
std::vector<float> speechLike(size_t samples) {
  std::vector<float> audio = testsupport::noise(samples, 3);
  for (size_t i = 0; i < audio.size(); ++i) {
    // The integer division holds the gain constant over blocks of 160 samples (10 ms). The gain
    // swings between 0.10 and 1.00, repeating about every nine blocks.
    const double block = static_cast<double>(i / 160);
    audio[i] *= static_cast<float>(0.55 + 0.45 * std::sin(block * 0.7));
  }
  return audio;
}

// Durations and confidences are left to the constructor, which gives each token 1 and 1.0.
ParakeetTdtV3Result tokensAt(const std::vector<int>& ids, const std::vector<int>& frames) {
  return ParakeetTdtV3Result(QString(), ids, frames);
}

struct RetryCase {
  std::string name;
  size_t samples;
  bool silent;
  int64_t requestWindowSamples;
  // Sample counts in call order: a half is followed by its own halves before the second half is
  // decoded.
  std::vector<size_t> expectedDecodes;
};

class EmptyWindowRetryTest : public ::testing::TestWithParam<RetryCase> {};

TEST_P(EmptyWindowRetryTest, RetriesOnHalvesOnlyWhenLongAndNotSilent) {
  const RetryCase& c = GetParam();
  FakeWindowDecoder decoder(c.requestWindowSamples);
  // Eight empty answers outnumber the seven decodes of the longest case. If the queue ran out, the
  // fake would read the noise as tokens and end the retries.
  for (int i = 0; i < 8; ++i) decoder.scripted.push_back(ParakeetTdtV3Result{});
  const std::vector<float> audio = c.silent ? std::vector<float>(c.samples, 0.0f) : testsupport::noise(c.samples, 1);
  auto result = decodeLongWindow(decoder, audio, 0, neverStops);
  ASSERT_TRUE(result) << testsupport::messageOf(result.error()).toStdString();
  EXPECT_TRUE(result.value().tokenIDs.empty());
  EXPECT_EQ(callSizes(decoder), c.expectedDecodes);
}

// Half of 80000 is 40000 samples, or 31.25 frames of 1280; rounding down to 31 gives 39680 and
// leaves 40320. Likewise 160000 splits at 62 frames into 79360 and 80640. That last piece is above
// the five-second limit, so only the depth limit stops it from being split again.
INSTANTIATE_TEST_SUITE_P(
    Cases, EmptyWindowRetryTest,
    ::testing::Values(RetryCase{"AllZeroLongWindowIsNotRetried", 480000, true, 480000, {480000}},
                      RetryCase{"JustUnderFiveSecondsIsNotRetried", 79999, false, 240000, {79999}},
                      // Split at 31 whole frames.
                      RetryCase{"FiveSecondsSplitIntoWholeFrames", 80000, false, 240000, {80000, 39680, 40320}},
                      // Halves of a half, never deeper.
                      RetryCase{"TwentySecondsGoToQuartersAtMost", 320000, false, 480000,
                                {320000, 160000, 79360, 80640, 160000, 79360, 80640}}),
    [](const ::testing::TestParamInfo<RetryCase>& info) { return info.param.name; });

TEST(EmptyWindowRetry, SecondHalfTokensMoveByTheSplit) {
  FakeWindowDecoder decoder(240000);
  // The answers are for the whole window, the first half and the second half, in that order.
  decoder.scripted = {ParakeetTdtV3Result{}, tokensAt({5}, {1}), tokensAt({9, 10}, {3, 4})};
  auto result = decodeLongWindow(decoder, testsupport::noise(80000, 2), 0, neverStops);
  ASSERT_TRUE(result);
  EXPECT_EQ(result.value().tokenIDs, (std::vector<int>{5, 9, 10}));
  EXPECT_EQ(result.value().emissionFrames, (std::vector<int>{1, 3 + 31, 4 + 31}));
  // The queued results carry no text, so this must have been built from the merged ids.
  EXPECT_EQ(result.value().text, QStringLiteral("<5><9><10>"));
}

TEST(EmptyWindowRetry, AFailingHalfFailsTheWindow) {
  FakeWindowDecoder decoder(240000);
  // The first half is empty but too short to split further, so the failure falls to the second
  // half. The error comes through as it is, without the outcome of the first half.
  decoder.scripted = {ParakeetTdtV3Result{}, ParakeetTdtV3Result{},
                      unexpected(ParakeetFailure(ParakeetError::badConfig(QStringLiteral("Nonfinite joint logits"))))};
  auto result = decodeLongWindow(decoder, testsupport::noise(80000, 2), 0, neverStops);
  ASSERT_FALSE(result);
  EXPECT_EQ(testsupport::messageOf(result.error()), QStringLiteral("Nonfinite joint logits"));
}

struct SpanCase {
  std::string name;
  std::vector<int> frames;
  bool steady;
  // Each span holds the number of tokens before the gap, the frame of the last of them and the
  // frame of the next token. With no token on a side, -1 stands for the start and the frame count
  // for the end.
  std::vector<BlankSpan> expected;
};

class BlankSpansTest : public ::testing::TestWithParam<SpanCase> {};

// 30 s of audio: 375 frames.
TEST_P(BlankSpansTest, FindsLongGapsThatSoundLikeSpeech) {
  const SpanCase& c = GetParam();
  std::vector<float> audio;
  if (c.steady) {
    // A sine with a period of 8 samples has the same level in every 160-sample block, so it is
    // loud but never varies as speech does.
    for (size_t i = 0; i < 480000; ++i) audio.push_back(0.5f * static_cast<float>(std::sin(static_cast<double>(i) * 0.25 * M_PI)));
  } else {
    audio = speechLike(480000);
  }
  // Only the frames matter here, so every token gets the same id.
  const ParakeetTdtV3Result result(QString(), std::vector<int>(c.frames.size(), 7), c.frames);
  EXPECT_EQ(blankSpans(result, audio), c.expected);
}

std::vector<int> framesWithGap(int gap) {
  std::vector<int> frames = {10, 10 + gap};
  // Later tokens come every 40 frames and run to within 22 frames of the end, so the requested gap
  // is the only one that can reach the limit of 64.
  for (int f = 10 + gap + 40; f < 375; f += 40) frames.push_back(f);
  return frames;
}

// 64 frames are 5.12 s. A leading gap is counted from -1, which is why a first token at frame 63
// already makes a span of 64.
INSTANTIATE_TEST_SUITE_P(
    Cases, BlankSpansTest,
    ::testing::Values(SpanCase{"AGapOf64FramesIsASpan", framesWithGap(64), false, {{1, 10, 74}}},
                      SpanCase{"AGapOf63FramesIsNot", framesWithGap(63), false, {}},
                      SpanCase{"ASteadyLevelIsNotSpeech", framesWithGap(64), true, {}},
                      SpanCase{"NoTokensIsOneLeadingSpan", {}, false, {{0, -1, 375}}},
                      SpanCase{"ALateFirstTokenLeavesALeadingSpan", {63, 100, 140, 180, 220, 260, 300, 340}, false,
                               {{0, -1, 63}}}),
    [](const ::testing::TestParamInfo<SpanCase>& info) { return info.param.name; });

// Duration 2 and confidence 0.5 differ from the defaults of a decoded result, so a test can tell
// which side each merged token came from.
TokenTrack candidateOf(const std::vector<int>& ids, const std::vector<int>& frames) {
  TokenTrack track;
  for (size_t i = 0; i < ids.size(); ++i) {
    track.tokenIDs.push_back(ids[i]);
    track.emissionFrames.push_back(frames[i]);
    track.durations.push_back(2);
    track.confidences.push_back(0.5f);
  }
  return track;
}

TEST(InsertRecoveredTokens, FillsAGapBetweenTwoAnchorsWithTheCandidatesTokens) {
  const ParakeetTdtV3Result result(QString(), {1, 2, 3, 4, 5, 6}, {0, 1, 2, 100, 101, 102});
  const TokenTrack candidate = candidateOf({1, 2, 3, 7, 8, 9, 4, 5, 6}, {0, 1, 2, 50, 51, 52, 100, 101, 102});
  const auto inserted = insertRecoveredTokens(result, candidate, {{3, 2, 100}});
  ASSERT_TRUE(inserted);
  EXPECT_EQ(inserted->tokenIDs, (std::vector<int>{1, 2, 3, 7, 8, 9, 4, 5, 6}));
  EXPECT_EQ(inserted->emissionFrames, (std::vector<int>{0, 1, 2, 50, 51, 52, 100, 101, 102}));
  EXPECT_EQ(inserted->durations, (std::vector<int>{1, 1, 1, 2, 2, 2, 1, 1, 1}));
  EXPECT_EQ(inserted->confidences, (std::vector<float>{1, 1, 1, 0.5f, 0.5f, 0.5f, 1, 1, 1}));
  // The insertion has no decoder to turn ids into text; `recoverPartialBlanks` fills the text in
  // afterwards.
  EXPECT_TRUE(inserted->text.isEmpty());
}

struct RefusedGap {
  std::string name;
  std::vector<int> candidateIds;
  std::vector<int> candidateFrames;
  BlankSpan gap;
};

class UnfilledGapTest : public ::testing::TestWithParam<RefusedGap> {};

TEST_P(UnfilledGapTest, LeavesTheResultAsDecoded) {
  const RefusedGap& c = GetParam();
  const ParakeetTdtV3Result result(QString(), {1, 2, 3, 4, 5, 6}, {0, 1, 2, 100, 101, 102});
  // A gap that cannot be filled gives no value at all, rather than an unchanged copy.
  EXPECT_FALSE(insertRecoveredTokens(result, candidateOf(c.candidateIds, c.candidateFrames), {c.gap}));
}

// Each case breaks one condition: two new tokens where three are needed, one token before the gap
// where an anchor takes three, and a closing anchor 30 frames (2.4 s) away from where the result
// has it.
INSTANTIATE_TEST_SUITE_P(
    Cases, UnfilledGapTest,
    ::testing::Values(RefusedGap{"TwoTokensBetweenTheAnchorsAreTooFew", {1, 2, 3, 7, 8, 4, 5, 6}, {0, 1, 2, 50, 51, 100, 101, 102}, {3, 2, 100}},
                      RefusedGap{"AGapBeforeTheThirdTokenIsNeverFilled", {1, 7, 8, 9, 2, 3, 4, 5, 6}, {0, 10, 11, 12, 40, 41, 100, 101, 102}, {1, 0, 40}},
                      RefusedGap{"AnchorsTooFarInTimeDoNotHold", {1, 2, 3, 7, 8, 9, 4, 5, 6}, {0, 1, 2, 50, 51, 52, 130, 131, 132}, {3, 2, 100}}),
    [](const ::testing::TestParamInfo<RefusedGap>& info) { return info.param.name; });

TEST(RecoverPartialBlanks, SplicesTheReDecodedTokensIntoTheGap) {
  // The window heard tokens in its first and last seconds only; the re-decode in 15 s windows
  // heard the middle too.
  std::vector<float> audio = speechLike(480000);
  FakeWindowDecoder decoder(480000);
  const ParakeetTdtV3Result first(QString(), {1, 2, 3, 4, 5, 6}, {1, 2, 3, 310, 311, 312});
  // The 15 s windows of a re-decode over 30 s: cut by the fallback at frames 138 and 276, the
  // seams at frames 163 and 301.
  decoder.scripted = {tokensAt({1, 2, 3, 7, 8, 9}, {1, 2, 3, 100, 101, 102}), tokensAt({20, 21}, {60, 62}),
                      tokensAt({4, 5, 6}, {310 - 276, 311 - 276, 312 - 276})};
  auto recovered = recoverPartialBlanks(decoder, first, audio, neverStops);
  ASSERT_TRUE(recovered) << testsupport::messageOf(recovered.error()).toStdString();
  // Tokens 20 and 21 sit at frames 60 and 62 of the window that starts at 138, which gives 198 and
  // 200. Tokens 1 to 6 are in both decodes and must appear once.
  EXPECT_EQ(recovered.value().tokenIDs, (std::vector<int>{1, 2, 3, 7, 8, 9, 20, 21, 4, 5, 6}));
  EXPECT_EQ(recovered.value().emissionFrames, (std::vector<int>{1, 2, 3, 100, 101, 102, 198, 200, 310, 311, 312}));
  EXPECT_EQ(recovered.value().text, QStringLiteral("<1><2><3><7><8><9><20><21><4><5><6>"));
  ASSERT_EQ(decoder.calls.size(), 3u);
  // The re-decode switches the shared decoder to 15 s windows and must put the earlier size back,
  // or the windows after this one would run at the wrong size.
  for (const auto& call : decoder.calls) EXPECT_EQ(call.requestWindowSamples, 240000);
  EXPECT_EQ(decoder.requestWindowSamples(), 480000);
}

// The request window has to be restored on the error path too, since the caller goes on holding
// the same decoder.
TEST(RecoverPartialBlanks, RestoresTheRequestWindowWhenTheReDecodeFails) {
  FakeWindowDecoder decoder(480000);
  decoder.scripted = {unexpected(ParakeetFailure(ParakeetLibraryError{QStringLiteral("The decode failed.")}))};
  const ParakeetTdtV3Result first(QString(), {1, 2, 3, 4, 5, 6}, {1, 2, 3, 300, 301, 302});
  auto recovered = recoverPartialBlanks(decoder, first, speechLike(480000), neverStops);
  ASSERT_FALSE(recovered);
  EXPECT_EQ(testsupport::messageOf(recovered.error()), QStringLiteral("<passed on> The decode failed."));
  ASSERT_EQ(decoder.calls.size(), 1u);
  EXPECT_EQ(decoder.calls[0].requestWindowSamples, 240000);
  EXPECT_EQ(decoder.requestWindowSamples(), 480000);
}

TEST(DecodeLongWindow, ALongWindowWithTokensGoesThroughTheGapRefill) {
  FakeWindowDecoder decoder(480000);
  // The first answer has tokens, so there is no retry on halves. The queued failure can then only
  // be reached by the gap refill, and the second call shows that it ran.
  decoder.scripted = {tokensAt({1, 2, 3, 4, 5, 6}, {1, 2, 3, 300, 301, 302}),
                      unexpected(ParakeetFailure(ParakeetLibraryError{QStringLiteral("The decode failed.")}))};
  auto result = decodeLongWindow(decoder, speechLike(480000), 0, neverStops);
  ASSERT_FALSE(result);
  EXPECT_EQ(decoder.calls.size(), 2u);
  EXPECT_EQ(decoder.requestWindowSamples(), 480000);
}

}  // namespace v3recoverytest
}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
