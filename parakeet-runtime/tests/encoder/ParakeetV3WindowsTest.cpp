/*
 * Encodes generated audio with the v3 window encoder and checks its limits, its output layout and
 * which window models stay loaded. An encode call names the window length to run in; the audio may
 * be shorter and is refused if longer. The result is a snapshot of the features for the whole
 * window together with the number of valid frames, and a cancellation check is consulted on the
 * way. The model is loaded once and shared by the tests, while each test builds its own windows
 * over it.
 */
#include "pellumar/parakeetruntime/encoder/ParakeetV3Windows.h"

#include <gtest/gtest.h>


#include "folder/GeneratedFolders.h"
#include "support/FailureText.h"
#include "support/Noise.h"
#include "support/Tiny110M.h"

namespace pellumar::parakeetruntime {
namespace v3windowstest {

using testsupport::messageOf;

// The static keeps one loaded model for the whole test process. If loading fails it stays null,
// which is why the tests assert on it before they build windows.
std::shared_ptr<ParakeetEncoderModel> v3Model() {
  static const auto model = [] {
    auto loaded = ParakeetEncoderModel::load(testsupport::v3Model().path);
    return loaded ? loaded.value() : nullptr;
  }();
  return model;
}

using testsupport::noise;

const ParakeetV3Windows::CancellationCheck neverCancelled = [] { return Status<ParakeetFailure>(Done{}); };

// Fifteen seconds at 16 kHz are 15 * 16000 = 240000 samples. The limit is inclusive, so 240001 is
// the first count refused, and the flag lifts it.
TEST(ParakeetV3Windows, ARestrictedInstanceTakesOneFifteenSecondWindow) {
  EXPECT_TRUE(ParakeetV3Windows::checkSampleCount(240000, false));
  auto refused = ParakeetV3Windows::checkSampleCount(240001, false);
  ASSERT_FALSE(refused);
  ASSERT_NE(parakeetError(refused.error()), nullptr);
  EXPECT_EQ(parakeetError(refused.error())->kind, ParakeetError::Kind::invalidAudio);
  EXPECT_EQ(messageOf(refused.error()), "This v3 instance is restricted to a single 15-second window");
  EXPECT_TRUE(ParakeetV3Windows::checkSampleCount(240001, true));
}

TEST(ParakeetV3Windows, ARestrictedRuntimeRefusesOneSampleMoreThanFifteenSeconds) {
  testsupport::V3Folder folder(testsupport::v3Model());
  ASSERT_TRUE(folder.ok);
  // The third field, false, is the long-audio permission. It is read back from the runtime and
  // passed to the check, which shows that creation does not change it.
  auto runtime = ParakeetTdtV3::create({folder.directory(), folder.cache(), false, std::nullopt});
  ASSERT_TRUE(runtime) << messageOf(runtime.error()).toStdString();
  const bool allowed = runtime.value()->allowExperimentalLongAudio();
  EXPECT_TRUE(ParakeetV3Windows::checkSampleCount(240000, allowed));
  EXPECT_FALSE(ParakeetV3Windows::checkSampleCount(240001, allowed));
}

TEST(ParakeetV3Windows, OneSecondInTheFifteenSecondWindowHasThirteenValidFrames) {
  ASSERT_TRUE(v3Model());
  // No window list is given, and the 240000-sample window is available all the same.
  ParakeetV3Windows windows(v3Model(), std::nullopt, true);
  auto encoded = windows.encode(noise(16000, 1), 240000, neverCancelled);
  ASSERT_TRUE(encoded) << messageOf(encoded.error()).toStdString();
  EXPECT_EQ(encoded.value().frames, 13);
  // The shape describes the whole padded window: 188 frames, of which the first 13 hold the second
  // of audio. A reader has to go by frames, not by the shape.
  EXPECT_EQ(encoded.value().features->shape, (std::vector<int64_t>{1, 1024, 188}));
  EXPECT_EQ(windows.loadedWindowSamples(), (std::vector<int64_t>{240000}));
}

TEST(ParakeetV3Windows, TheSnapshotHoldsTheEncoderOutputChannelByChannel) {
  ASSERT_TRUE(v3Model());
  ParakeetV3Windows windows(v3Model(), std::vector<ParakeetTdtV3::Window>{{80000, QStringLiteral("w5")}}, true);
  // The audio fills the window, so the valid frames and the third dimension of the shape are both
  // 63.
  auto encoded = windows.encode(noise(80000, 2), 80000, neverCancelled);
  ASSERT_TRUE(encoded) << messageOf(encoded.error()).toStdString();
  auto models = windows.windowModels(80000);
  ASSERT_TRUE(models);
  // This is the output left by the encode above, held by reference, so it has to be compared
  // before the window is used again.
  const auto& frames = models.value()->output;
  const auto& snapshot = *encoded.value().features;
  ASSERT_EQ(snapshot.shape, (std::vector<int64_t>{1, 1024, 63}));
  EXPECT_EQ(encoded.value().frames, 63);
  // The model stores frame by frame and the snapshot channel by channel. For channel 500 of frame
  // 31 the source index is 31 * 1024 + 500 = 32244. The pairs (1, 0) and (0, 1) would expose
  // swapped axes, and (1023, 62) is the last value.
  for (const auto& [channel, frame] : std::vector<std::pair<int64_t, int64_t>>{{0, 0}, {1, 0}, {0, 1}, {1023, 62}, {500, 31}}) {
    EXPECT_EQ(snapshot.floats()[channel * snapshot.strides[1] + frame * snapshot.strides[2]],
              frames.values[static_cast<size_t>(frame * 1024 + channel)]);
  }
}

TEST(ParakeetV3Windows, NotKeepingAllWindowsDropsTheOtherLength) {
  ASSERT_TRUE(v3Model());
  const std::vector<ParakeetTdtV3::Window> configured{{80000, QStringLiteral("w5")}, {160000, QStringLiteral("w10")}};
  // With false, one length is loaded at a time: running the other length replaces it.
  ParakeetV3Windows windows(v3Model(), configured, false);
  ASSERT_TRUE(windows.encode(noise(50000, 3), 80000, neverCancelled));
  EXPECT_EQ(windows.loadedWindowSamples(), (std::vector<int64_t>{80000}));
  ASSERT_TRUE(windows.encode(noise(150000, 4), 160000, neverCancelled));
  EXPECT_EQ(windows.loadedWindowSamples(), (std::vector<int64_t>{160000}));
  // Going back to the first length shows that a dropped window is loaded again on demand.
  ASSERT_TRUE(windows.encode(noise(50000, 3), 80000, neverCancelled));
  EXPECT_EQ(windows.loadedWindowSamples(), (std::vector<int64_t>{80000}));

  ParakeetV3Windows kept(v3Model(), configured, true);
  ASSERT_TRUE(kept.encode(noise(50000, 3), 80000, neverCancelled));
  ASSERT_TRUE(kept.encode(noise(150000, 4), 160000, neverCancelled));
  EXPECT_EQ(kept.loadedWindowSamples(), (std::vector<int64_t>{80000, 160000}));
}

TEST(ParakeetV3Windows, MoreSamplesThanTheWindowHoldsAreRefused) {
  ASSERT_TRUE(v3Model());
  ParakeetV3Windows windows(v3Model(), std::vector<ParakeetTdtV3::Window>{{80000, QStringLiteral("w5")}}, true);
  // One sample more than the window holds must give an error rather than a shortened encoding.
  auto encoded = windows.encode(noise(80001, 5), 80000, neverCancelled);
  ASSERT_FALSE(encoded);
  EXPECT_EQ(messageOf(encoded.error()), "Window longer than its model");
}

TEST(ParakeetV3Windows, CancellationIsAskedAfterTheFrontEndAndAfterTheEncoder) {
  ASSERT_TRUE(v3Model());
  ParakeetV3Windows windows(v3Model(), std::vector<ParakeetTdtV3::Window>{{80000, QStringLiteral("w5")}}, true);
  // The count must be exactly 2 for one encode, so a check added or left out along the way makes
  // the test fail.
  int asked = 0;
  auto counted = windows.encode(noise(16000, 6), 80000, [&] {
    ++asked;
    return Status<ParakeetFailure>(Done{});
  });
  ASSERT_TRUE(counted);
  EXPECT_EQ(asked, 2);
  const ParakeetFailure stop = ParakeetError::invalidAudio(QStringLiteral("stopped by the caller"));
  // This check fails at once, and the caller's own message must come back unchanged.
  auto cancelled = windows.encode(noise(16000, 6), 80000, [&] { return Status<ParakeetFailure>(unexpected(stop)); });
  ASSERT_FALSE(cancelled);
  EXPECT_EQ(messageOf(cancelled.error()), "stopped by the caller");
}

TEST(ParakeetV3Windows, AModelOfAnotherEncoderWidthIsRefused) {
  ASSERT_TRUE(testsupport::tiny110MModel());
  // The constructor accepts the 110M model without complaint; the mismatch comes out as an error
  // of encode, so callers have to look at that result.
  ParakeetV3Windows windows(testsupport::tiny110MModel(), std::nullopt, true);
  auto encoded = windows.encode(noise(16000, 7), 240000, neverCancelled);
  ASSERT_FALSE(encoded);
  EXPECT_EQ(messageOf(encoded.error()), "Unexpected v3 tensor contract: encoder");
}

}  // namespace v3windowstest
}  // namespace pellumar::parakeetruntime
