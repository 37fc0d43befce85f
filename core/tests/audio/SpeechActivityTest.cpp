#include "pellumar/core/audio/NoiseFloorEstimator.h"
#include "pellumar/core/audio/SpeechActivityDetector.h"
#include "pellumar/core/audio/SustainedSpeechTracker.h"

#include <gtest/gtest.h>

#include <limits>
#include <vector>

namespace pellumar {
namespace {

TEST(NoiseFloorEstimator, FirstReadingIsTakenAndClamped) {
  struct Case {
    float level;
    float floor;
  };
  for (const Case& c : {Case{-50, -50}, Case{-90, -75}, Case{-10, -30}}) {
    NoiseFloorEstimator estimator;
    estimator.observe(c.level);
    EXPECT_FLOAT_EQ(estimator.floor(), c.floor);
    EXPECT_TRUE(estimator.hasReading());
  }
  NoiseFloorEstimator estimator;
  estimator.observe(std::numeric_limits<float>::quiet_NaN());
  EXPECT_FALSE(estimator.hasReading());
  estimator.observe(-60);
  estimator.observe(-40);  // louder: creeps up by 0.08
  EXPECT_FLOAT_EQ(estimator.floor(), -59.92f);
  estimator.observe(-70);  // quieter: drops at once
  EXPECT_FLOAT_EQ(estimator.floor(), -70);
}

SpeechActivityDetector detectorWithFloor(float floor, SpeechInputMode mode = SpeechInputMode::standard) {
  SpeechActivityDetector detector(mode);
  EXPECT_FALSE(detector.isSpeech(floor, floor, 0.1));
  EXPECT_FLOAT_EQ(detector.noiseFloor(), floor);
  return detector;
}

TEST(SpeechActivityDetector, StandardMarginsAreStrict) {
  struct Case {
    float average;
    float peak;
    bool speech;
  };
  for (const Case& c : {Case{-47, -47, true}, Case{-48, -38, false}, Case{-80, -37, true}}) {
    auto detector = detectorWithFloor(-60);
    EXPECT_EQ(detector.isSpeech(c.average, c.peak, 0.1), c.speech) << c.average << " " << c.peak;
  }
  auto detector = detectorWithFloor(-60);
  EXPECT_FALSE(detector.isSpeech(std::numeric_limits<float>::infinity(), -10, 0.1));
}

TEST(SpeechActivityDetector, SteadyToneBecomesBackgroundAfterThreeSeconds) {
  auto detector = detectorWithFloor(-60);
  const float tone = -45;  // 15 dB above the floor
  for (int buffer = 1; buffer <= 11; ++buffer) {
    EXPECT_TRUE(detector.isSpeech(tone, tone + 3, 0.25)) << buffer;
    EXPECT_EQ(detector.takeReclassifiedSeconds(), 0);
  }
  EXPECT_FALSE(detector.isSpeech(tone, tone + 3, 0.25));
  EXPECT_DOUBLE_EQ(detector.takeReclassifiedSeconds(), 2.75);
  EXPECT_DOUBLE_EQ(detector.takeReclassifiedSeconds(), 0);
  EXPECT_FLOAT_EQ(detector.noiseFloor(), tone);
  EXPECT_FALSE(detector.isSpeech(tone, tone + 3, 0.25));
}

// A hum over digital silence, judged in the block sizes and levels a sound server delivered: long
// blocks hold steady while short ones swing by about 0.4 dB with the hum's phase. The block the
// hum began in is quieter by the share of it that came before the hum; once the hum, that block
// included, has lasted three seconds, all of it is background. A louder knock before the hum is
// not part of it and stays speech.
TEST(SpeechActivityDetector, SteadyHumIsBackgroundFromTheBlockItBeganIn) {
  struct Block {
    float average;
    long long frames;
  };
  const std::vector<Block> hum{{-29.05f, 1024}, {-28.59f, 179}, {-29.07f, 845}, {-29.41f, 185}};
  struct Case {
    const char* name;
    float opening;
    bool openingIsHum;
  };
  for (const Case& c : {Case{"began three quarters in", -34.92f, true}, Case{"began near the end", -39.66f, true},
                        Case{"began a quarter in", -30.5f, true}, Case{"began with the block", -29.05f, true},
                        Case{"began in the last frames", -59.36f, true}, Case{"a knock first", -18.0f, false}}) {
    auto detector = detectorWithFloor(-75);
    const double openingSeconds = 1024 / 16000.0;
    EXPECT_TRUE(detector.isSpeech(c.opening, c.opening + 3, openingSeconds)) << c.name;
    double heard = openingSeconds;
    for (std::size_t next = 0;; ++next) {
      ASSERT_LT(heard, 4.0) << c.name << ": the hum never became background";
      const Block& block = hum[next % hum.size()];
      const double seconds = static_cast<double>(block.frames) / 16000.0;
      const bool speech = detector.isSpeech(block.average, -26, seconds);
      if (speech) {
        heard += seconds;
        EXPECT_EQ(detector.takeReclassifiedSeconds(), 0) << c.name;
        continue;
      }
      EXPECT_GE(heard + seconds, c.openingIsHum ? 3.0 : 3.0 + openingSeconds) << c.name;
      EXPECT_NEAR(detector.takeReclassifiedSeconds(), c.openingIsHum ? heard : heard - openingSeconds, 1e-9) << c.name;
      break;
    }
  }
}

TEST(SpeechActivityDetector, SwingingLoudnessNeverBecomesBackground) {
  auto detector = detectorWithFloor(-60);
  for (int buffer = 0; buffer < 100; ++buffer) {
    EXPECT_TRUE(detector.isSpeech(buffer % 2 ? -40.0f : -33.0f, -20, 0.25)) << buffer;
  }
  EXPECT_EQ(detector.takeReclassifiedSeconds(), 0);
}

TEST(SpeechActivityDetector, QuietModeLowersItsMarginsWhileSpeechGoesOn) {
  auto detector = detectorWithFloor(-60, SpeechInputMode::quiet);
  EXPECT_FALSE(detector.isSpeech(-55, -55, 0.1));   // 5 dB: below the 6 dB margin
  EXPECT_TRUE(detector.isSpeech(-53.9f, -53.9f, 0.1));  // above 6 dB
  EXPECT_TRUE(detector.isSpeech(-56.9f, -56.9f, 0.1));  // 3.1 dB after speech
  EXPECT_FALSE(detector.isSpeech(-70, -70, 0.1));
  EXPECT_FALSE(detector.isSpeech(-65.5f, -65.5f, 0.1));  // 4.5 dB: the 6 dB margin is back (floor -70)
}

TEST(SustainedSpeechTracker, SpeechCountsOnlyFromAQuarterSecond) {
  SustainedSpeechTracker tracker;
  tracker.observe(true, 3999, 3999);
  EXPECT_FALSE(tracker.heardSpeech());
  tracker.observe(true, 1, 4000);
  ASSERT_TRUE(tracker.heardSpeech());
  EXPECT_EQ(tracker.ranges(), (std::vector<SampleRange>{{0, 4000}}));
  tracker.observe(true, 1000, 5000);  // confirmed at once once the run is sustained
  EXPECT_EQ(tracker.ranges(), (std::vector<SampleRange>{{0, 5000}}));
}

TEST(SustainedSpeechTracker, GapsUpToATenthOfASecondKeepTheRun) {
  struct Case {
    long long gap;
    bool oneRun;
  };
  for (const Case& c : {Case{1600, true}, Case{1601, false}}) {
    SustainedSpeechTracker tracker;
    tracker.observe(true, 2000, 2000);
    tracker.observe(false, c.gap, 2000 + c.gap);
    tracker.observe(true, 2000, 4000 + c.gap);
    EXPECT_EQ(tracker.heardSpeech(), c.oneRun) << c.gap;
  }
}

TEST(SustainedSpeechTracker, DiscardCutsRangesAndForgetsThePendingRun) {
  SustainedSpeechTracker tracker;
  tracker.observe(true, 8000, 8000);
  tracker.observe(false, 2000, 10000);
  tracker.observe(true, 8000, 18000);
  tracker.observe(true, 2000, 20000);
  tracker.discardSpeech(14000);
  EXPECT_EQ(tracker.ranges(), (std::vector<SampleRange>{{0, 8000}, {10000, 14000}}));
  EXPECT_DOUBLE_EQ(tracker.speechSeconds({4000, 12000}), 6000.0 / 16000);
  EXPECT_EQ(tracker.speechSeconds({8000, 10000}), 0);
  // The run was forgotten: 3,999 more samples are not sustained speech yet.
  tracker.observe(true, 3999, 23999);
  EXPECT_EQ(tracker.ranges().size(), 2u);
}

}  // namespace
}  // namespace pellumar
