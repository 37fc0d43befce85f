/*
 * Cuts five-minute synthetic recordings, whose tokens and frames are known beforehand, into
 * overlapping windows and checks that the joined track loses, repeats and shifts no token. A
 * source hands out the audio, from an array or from a WAV reader, and the loop passes it window by
 * window to a fake decoder through the function that longWindowsOf makes. The last two tests end
 * the loop midway, by cancellation or by a decode failure, and expect that error instead of a
 * partial track.
 */
#include "pellumar/parakeetruntime/longaudio/v3/V3WindowLoop.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <string>

#include "longaudio/v3/SyntheticTokens.h"
#include "pellumar/parakeetruntime/longaudio/v3/V3LongWindowRecovery.h"
#include "support/FailureText.h"
#include "support/WavWriter.h"

namespace pellumar::parakeetruntime::ParakeetV3LongAudio {
namespace v3windowlooptest {

using testsupport::FakeWindowDecoder;
using testsupport::neverStops;

// 4,800,000 samples at 16 kHz, a whole multiple of both window lengths used here: 20 windows of
// 240,000 or 10 of 480,000.
constexpr int64_t fiveMinutes = 5 * 60 * 16000;

// The returned function holds a reference to the decoder, so the decoder must outlive it. Its
// inner check never stops, which leaves the check given to runWindowLoop as the only one that can
// cancel.
DecodeWindow longWindowsOf(FakeWindowDecoder& decoder) {
  return [&decoder](std::span<const float> samples) { return decodeLongWindow(decoder, samples, 0, neverStops); };
}

struct LoopCase {
  std::string name;
  int64_t windowSamples;
  int pauseMin;
  int pauseMax;
};

class FiveMinutesTest : public ::testing::TestWithParam<LoopCase> {};

TEST_P(FiveMinutesTest, EveryTokenComesOutOnceOnItsFrame) {
  const LoopCase& c = GetParam();
  const auto recording = testsupport::syntheticRecording(fiveMinutes, c.pauseMin, c.pauseMax, 11);
  // Guards the comparisons below: an almost empty recording would match without proving anything.
  ASSERT_GT(recording.ids.size(), 1000u);
  FakeWindowDecoder decoder(c.windowSamples);
  ArrayWindowSource source(recording.samples, c.windowSamples);
  auto track = runWindowLoop(source, c.windowSamples, longWindowsOf(decoder), neverStops);
  ASSERT_TRUE(track) << testsupport::messageOf(track.error()).toStdString();
  EXPECT_EQ(track.value().tokenIDs, recording.ids);
  EXPECT_EQ(track.value().emissionFrames, recording.frames);
  // More than one window per window length of audio: they overlap.
  EXPECT_GT(static_cast<int64_t>(decoder.calls.size()), fiveMinutes / c.windowSamples);
}

INSTANTIATE_TEST_SUITE_P(Cases, FiveMinutesTest,
                         ::testing::Values(LoopCase{"PausesInFifteenSecondWindows", 240000, 2, 12},
                                           LoopCase{"NoPausesInFifteenSecondWindows", 240000, 1, 1},
                                           LoopCase{"PausesInThirtySecondWindows", 480000, 2, 12},
                                           LoopCase{"NoPausesInThirtySecondWindows", 480000, 1, 1}),
                         [](const ::testing::TestParamInfo<LoopCase>& info) { return info.param.name; });

TEST(WindowLoop, AFileGivesTheSameTracksAsTheArrayHoldingOneWindowAtATime) {
  const auto recording = testsupport::syntheticRecording(fiveMinutes, 1, 6, 5);
  QTemporaryDir dir;
  const QString path = dir.filePath("synthetic.wav");
  // Float samples keep their exact values in the file; 16-bit ones would be rounded, and the fake
  // decoder's tokens are read from the samples.
  ASSERT_TRUE(testsupport::writeWav(path, recording.samples, 16000, 1, true));
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_TRUE(reader);
  // One sample more than a window, because the plan treats exactly 240,000 remaining samples as
  // the last window and 240,001 as audio that goes on.
  auto first = reader.value()->read(240001);
  ASSERT_TRUE(first);
  FakeWindowDecoder decoder(240000);
  ReaderWindowSource source(*reader.value(), std::move(first).value());
  auto track = runWindowLoop(source, 240000, longWindowsOf(decoder), neverStops);
  ASSERT_TRUE(track) << testsupport::messageOf(track.error()).toStdString();
  EXPECT_EQ(track.value().tokenIDs, recording.ids);
  EXPECT_EQ(track.value().emissionFrames, recording.frames);
  EXPECT_LE(source.peakSamples(), 240001u);
}

TEST(WindowLoop, CancellationBetweenWindowsEndsTheLoopWithItsError) {
  const auto recording = testsupport::syntheticRecording(fiveMinutes, 2, 12, 3);
  FakeWindowDecoder decoder(240000);
  ArrayWindowSource source(recording.samples, 240000);
  int asked = 0;
  // Passes twice and fails on the third call, so the two decoder calls expected below show one
  // check ahead of each window.
  const CheckCancellation stopAtThird = [&asked]() -> Status<ParakeetFailure> {
    if (++asked == 3) return unexpected(ParakeetFailure(CancellationError{}));
    return Done{};
  };
  auto track = runWindowLoop(source, 240000, longWindowsOf(decoder), stopAtThird);
  ASSERT_FALSE(track);
  EXPECT_TRUE(std::holds_alternative<CancellationError>(track.error()));
  EXPECT_EQ(decoder.calls.size(), 2u);
}

TEST(WindowLoop, ADecodeFailureEndsTheLoopWithItsError) {
  const auto recording = testsupport::syntheticRecording(fiveMinutes, 2, 12, 3);
  FakeWindowDecoder decoder(240000);
  // The first window decodes normally and the second fails, so the loop already holds tokens when
  // the error arrives.
  decoder.scripted = {testsupport::readTokens(std::span<const float>(recording.samples).first(240000)),
                      unexpected(ParakeetFailure(ParakeetError::invalidAudio(QStringLiteral("Invalid v3 window"))))};
  ArrayWindowSource source(recording.samples, 240000);
  auto track = runWindowLoop(source, 240000, longWindowsOf(decoder), neverStops);
  ASSERT_FALSE(track);
  EXPECT_EQ(testsupport::messageOf(track.error()), QStringLiteral("Invalid v3 window"));
}

}  // namespace v3windowlooptest
}  // namespace pellumar::parakeetruntime::ParakeetV3LongAudio
