/*
 * Drives transcribeWindows with fake models that read scripted tokens out of the samples and
 * record what they were asked to do. That makes exact checks possible: which tokens and frames
 * come out, how many windows were prepared, on which queue and with which options. The same loop
 * runs with TDT decoding, CTC only in sequence and CTC only through the pipeline, and is then
 * stopped or made to fail midway. The fakes keep counts, so each run needs a new FakeWindowModels.
 */
#include "pellumar/parakeetruntime/longaudio/WindowLoop110M.h"

#include <gtest/gtest.h>

#include <stop_token>

#include "longaudio/FakeWindowModels.h"
#include "support/FailureText.h"

namespace pellumar::parakeetruntime::longaudio110m {
namespace windowlooptest {

using fakemodels::FakeWindowModels;
using testsupport::messageOf;

// 4,800,000 samples at 1280 a frame: 3750 frames.
constexpr int64_t fiveMinutesOfFrames = 5 * 60 * 16000 / 1280;

// CTC-only mode is the opposite of TDT decoding here, so the plan and the loop cannot disagree
// about it. The consistent join and the fitted last window are on in both modes.
LoopSettings settingsFor(bool tdt, double overlap, bool adaptive, std::optional<int64_t> ctcLongWindow, bool pipeline) {
  LoopSettings s;
  s.plan = {!tdt, ctcLongWindow, std::nullopt, overlap, 160000, adaptive};
  s.tdtDecoding = tdt;
  s.ctcPipeline = pipeline;
  s.ctcConsistentJoin = true;
  s.ctcFitLastWindow = true;
  return s;
}

// The reader gives views into the audio, which has to live until the call returns.
Expected<LoopResult, ParakeetFailure> run(FakeWindowModels& models, const LoopSettings& settings, const std::vector<float>& audio,
                                          bool values, std::stop_token stop = {}) {
  const auto count = static_cast<int64_t>(audio.size());
  return transcribeWindows(models, settings, count, count, values, samplesReader(audio), std::move(stop));
}

struct SeamCase {
  const char* name;
  LoopSettings settings;
  int64_t windows;
};

// gtest finds this by argument lookup and prints the name; otherwise a failure would show the raw
// bytes of the case.
void PrintTo(const SeamCase& c, std::ostream* os) { *os << c.name; }

class FiveMinutes : public ::testing::TestWithParam<SeamCase> {};

TEST_P(FiveMinutes, EveryTokenComesOutOnceAtItsTimeAndEveryFrameOnce) {
  const auto& c = GetParam();
  const auto script = fakemodels::script(fiveMinutesOfFrames, 11);
  FakeWindowModels models;
  auto result = run(models, c.settings, script.samples, true);
  ASSERT_TRUE(result) << messageOf(result.error()).toStdString();
  EXPECT_EQ(static_cast<int64_t>(models.prepared.size()), c.windows);

  const std::vector<int64_t> expectedCtc(script.tokens.begin(), script.tokens.end());
  EXPECT_EQ(result->ctcTokens, expectedCtc);
  ASSERT_EQ(result->ctcFrameCount, fiveMinutesOfFrames);
  ASSERT_TRUE(result->ctcValues);
  ASSERT_EQ(static_cast<int64_t>(result->ctcValues->size()), fiveMinutesOfFrames * 1025);
  for (int64_t f = 0; f < fiveMinutesOfFrames; ++f) {
    // The first of the 1025 scores of a frame carries the frame's number in the recording, so a
    // frame dropped, doubled or moved at a seam shows at once. Whole numbers this small are exact
    // in a float.
    ASSERT_EQ((*result->ctcValues)[static_cast<size_t>(f * 1025)], static_cast<float>(f)) << "merged frame " << f;
  }
  // In CTC-only mode no decoding job may run at all, and the checks on times and ranges below have
  // nothing to look at.
  if (!c.settings.tdtDecoding) {
    EXPECT_TRUE(result->tdtTokens.empty());
    EXPECT_EQ(models.decoded, 0);
    return;
  }
  EXPECT_EQ(result->tdtTokens, script.tokens);
  ASSERT_EQ(result->tdtTokenTimes.size(), script.tokenFrames.size());
  for (size_t i = 0; i < script.tokenFrames.size(); ++i) {
    EXPECT_DOUBLE_EQ(result->tdtTokenTimes[i], 0.08 * static_cast<double>(script.tokenFrames[i])) << "token " << i;
  }
  // The TDT parts tile the recording in window order.
  ASSERT_EQ(static_cast<int64_t>(models.ranges.size()), c.windows);
  EXPECT_EQ(models.ranges.front().first, 0);
  EXPECT_EQ(models.ranges.back().second, fiveMinutesOfFrames);
  // Ranges are half open: each part begins at the frame where the one before ended, so no frame is
  // decoded twice or left out.
  for (size_t i = 1; i < models.ranges.size(); ++i) EXPECT_EQ(models.ranges[i].first, models.ranges[i - 1].second);
  for (const auto& name : models.decodedOn) EXPECT_EQ(name, "tdt") << "TDT jobs run on the call's TDT queue";
  // One job at a time, in window order, is what lets decoder state pass from one window to the
  // next.
  EXPECT_EQ(models.maxInFlight, 1);
}

// 4,800,000 samples, 38 windows at strides of 128,000 (2 s of overlap), 64,000 (adaptive, 6 s) and, for a
// 20 s CTC long window with 6 s, 224,000.
INSTANTIATE_TEST_SUITE_P(
    Seams, FiveMinutes,
    ::testing::Values(SeamCase{"TDT, 2 s overlap", settingsFor(true, 2.0, false, std::nullopt, false), 38},
                      SeamCase{"TDT, adaptive", settingsFor(true, 2.0, true, std::nullopt, false), 74},
                      SeamCase{"CTC only, sequential", settingsFor(false, 2.0, false, std::nullopt, false), 38},
                      SeamCase{"CTC only, pipeline", settingsFor(false, 2.0, false, std::nullopt, true), 38},
                      SeamCase{"CTC long window, pipeline", settingsFor(false, 2.0, false, 320000, true), 21}),
    [](const auto& info) { return std::to_string(info.index); });

TEST(WindowLoop110M, ThePipelineGivesWhatTheSequentialLoopGives) {
  for (const unsigned seed : {1u, 2u, 3u}) {
    // 97 s and a few frames: a short last window, fitted in CTC-only mode.
    const auto script = fakemodels::script(1215, seed);
    FakeWindowModels sequentialModels;
    FakeWindowModels pipelineModels;
    auto sequential = run(sequentialModels, settingsFor(false, 2.0, true, std::nullopt, false), script.samples, true);
    auto pipelined = run(pipelineModels, settingsFor(false, 2.0, true, std::nullopt, true), script.samples, true);
    ASSERT_TRUE(sequential);
    ASSERT_TRUE(pipelined);
    EXPECT_EQ(pipelined->ctcTokens, sequential->ctcTokens) << seed;
    EXPECT_EQ(pipelined->ctcFrameCount, sequential->ctcFrameCount) << seed;
    EXPECT_EQ(*pipelined->ctcValues, *sequential->ctcValues) << seed;
    ASSERT_EQ(pipelineModels.prepared.size(), sequentialModels.prepared.size());
    for (size_t i = 0; i < pipelineModels.prepared.size(); ++i) {
      // The pipeline prepares a window while another may be running and names the rung to protect;
      // the sequential loop names none. With that field cleared the remaining options have to be
      // the same.
      WindowOptions unprotected = pipelineModels.prepared[i];
      unprotected.protecting.reset();
      EXPECT_EQ(unprotected, sequentialModels.prepared[i]) << "window " << i;
    }
    // Every window after the first is prepared on the pipeline queue, against the rung in use.
    ASSERT_GE(pipelineModels.preparedOn.size(), 2u);
    for (size_t i = 1; i < pipelineModels.preparedOn.size(); ++i) {
      EXPECT_EQ(pipelineModels.preparedOn[i], "ctc-pipeline");
      EXPECT_EQ(pipelineModels.prepared[i].protecting, std::optional<size_t>(0));
    }
    // The first window is prepared outside the queue, as no rung is in use yet that could be
    // protected.
    EXPECT_NE(pipelineModels.preparedOn.front(), "ctc-pipeline");
  }
}

struct OptionCase {
  const char* name;
  LoopSettings settings;
  int64_t samples;
  WindowOptions last;  // of the last window
};

// Only the last window is compared, since that is where the modes part. 1,130,000 samples at a
// stride of 64,000 end with a window from 1,024,000 that holds 106,000. With TDT decoding it still
// gets the full 160,000, while CTC-only mode leaves that unset and fits it. The 200,000 samples
// stay under a minute, so adaptive mode forces nothing.
TEST(WindowLoop110M, WindowsAreForcedOntoTheLongRungAsThePlanSays) {
  const std::vector<OptionCase> cases = {
      {"short call: by size", settingsFor(true, 2.0, true, std::nullopt, false), 200000, {100, false, std::nullopt, std::nullopt}},
      {"adaptive TDT: every window forced", settingsFor(true, 2.0, true, std::nullopt, false), 1130000,
       {800, true, 160000, std::nullopt}},
      {"adaptive CTC-only: the short last window fitted", settingsFor(false, 2.0, true, std::nullopt, false), 1130000,
       {800, true, std::nullopt, std::nullopt}},
      {"CTC long window longer than the call: not forced", settingsFor(false, 2.0, false, 320000, false), 300000,
       {0, false, std::nullopt, std::nullopt}},
  };
  for (const auto& c : cases) {
    FakeWindowModels models;
    const std::vector<float> audio(static_cast<size_t>(c.samples), static_cast<float>(fakemodels::blank));
    ASSERT_TRUE(run(models, c.settings, audio, false)) << c.name;
    ASSERT_FALSE(models.prepared.empty());
    EXPECT_EQ(models.prepared.back(), c.last) << c.name;
    // The flag follows the plan, not the decoder: it is also set for the long recording in
    // CTC-only mode.
    EXPECT_EQ(models.carried, c.settings.plan.adaptiveLongAudio && c.samples >= 960000) << c.name;
  }
}

TEST(WindowLoop110M, AStopRequestEndsTheCallWithTheCancelErrorAndNoJobOutlivesIt) {
  for (const bool pipeline : {false, true}) {
    const auto script = fakemodels::script(fiveMinutesOfFrames, 5);
    FakeWindowModels models;
    std::stop_source stop;
    models.onPrepare = [&](int index) {
      // The request comes from inside a window's preparation, so the loop is in the middle of its
      // work when it sees it.
      if (index == 6) stop.request_stop();
    };
    // TDT decoding is on exactly when the pipeline is off, so the two rounds cover the decoding
    // queue and the pipeline queue in turn.
    auto result = run(models, settingsFor(!pipeline, 2.0, false, std::nullopt, pipeline), script.samples, true, stop.get_token());
    ASSERT_FALSE(result) << "no partial result";
    EXPECT_TRUE(std::holds_alternative<CancellationError>(result.error())) << messageOf(result.error()).toStdString();
    // The bound leaves room for a window already under way when the stop came, and is far below
    // the 38 of the whole recording.
    EXPECT_LE(models.prepared.size(), 8u) << "it stopped mid-way";
    const int decodedAtReturn = models.decoded;
    EXPECT_EQ(models.inFlight, 0);
    EXPECT_EQ(models.decoded, decodedAtReturn);
  }
}

struct FailureCase {
  const char* name;
  // Both positions count from zero, and -1 means that the stage never fails.
  int failEncoderAt;
  int failTdtAt;
  const char* message;
  int encoderRuns;  // windows encoded before the call ended
};

TEST(WindowLoop110M, TheFirstErrorEndsTheCallAfterTheTdtQueueIsDrained) {
  const std::vector<FailureCase> cases = {
      {"the encoder of the fourth window", 3, -1, "encoder failed", 4},
      // A TDT error stops the decoding, not the windows: they are encoded to the end.
      {"the TDT job of the second window", -1, 1, "decoder failed", 38},
  };
  for (const auto& c : cases) {
    const auto script = fakemodels::script(fiveMinutesOfFrames, 9);
    FakeWindowModels models;
    models.failEncoderAt = c.failEncoderAt;
    models.failTdtAt = c.failTdtAt;
    auto result = run(models, settingsFor(true, 2.0, false, std::nullopt, false), script.samples, false);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(messageOf(result.error()), c.message) << c.name;
    EXPECT_EQ(models.encoded, c.encoderRuns) << c.name;
    // Jobs use the models, so none may still be running when the call returns, even with an error.
    EXPECT_EQ(models.inFlight, 0) << c.name;
    if (c.failTdtAt >= 0) {
      // The failing job is counted too: a failure at position 1 leaves two decoded. The jobs after
      // it decode nothing, though their windows are still encoded.
      EXPECT_EQ(models.decoded, c.failTdtAt + 1) << "no window decoded after the error";
    }
  }
}

struct ShortCase {
  int64_t samples;
  bool values;
  // Also the expected frame count, because the one case that runs has 320 samples and gives one
  // window of one frame.
  int64_t windows;
};

TEST(WindowLoop110M, BelowTwentyMillisecondsNothingRuns) {
  // 320 samples are 20 ms at 16 kHz, so 319 is the longest recording for which no model runs. It
  // still counts as a success, with an empty result.
  const std::vector<ShortCase> cases = {{0, true, 0}, {319, true, 0}, {319, false, 0}, {320, true, 1}};
  for (const auto& c : cases) {
    FakeWindowModels models;
    const std::vector<float> audio(static_cast<size_t>(c.samples), static_cast<float>(fakemodels::blank));
    auto result = run(models, settingsFor(true, 2.0, false, std::nullopt, false), audio, c.values);
    ASSERT_TRUE(result);
    EXPECT_EQ(static_cast<int64_t>(models.prepared.size()), c.windows) << c.samples;
    EXPECT_EQ(result->ctcValues.has_value(), c.values) << "asked for, the values are there even when empty";
    EXPECT_EQ(result->ctcFrameCount, c.windows) << c.samples;
  }
}

}  // namespace windowlooptest
}  // namespace pellumar::parakeetruntime::longaudio110m
