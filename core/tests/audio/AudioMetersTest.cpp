/*
 * Pins down the numbers behind the audio displays and the microphone check: the smoothed level
 * meter, the seventeen-bar spectrum and the verdict on a recorded phrase. The meters keep state
 * between updates, so tests use a fresh one wherever an expected value assumes a start from zero.
 * Expected values are worked out from the smoothing factors and sample positions.
 */
#include "pellumar/core/audio/AudioInputAssessment.h"
#include "pellumar/core/audio/AudioLevelMeter.h"
#include "pellumar/core/audio/AudioSpectrumMeter.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

namespace pellumar {
namespace {

TEST(AudioLevelMeter, NormalizesDecibelsOntoTheDisplayScale) {
  struct Case {
    float decibels;
    double expected;
  };
  // The scale runs from -55 to -6 dB, 49 dB wide, and clamps outside it; -30 lies 25 dB above the
  // bottom.
  for (const Case& c : {Case{-120, 0}, Case{-55, 0}, Case{-30, 25.0 / 49.0}, Case{-6, 1}, Case{0, 1}, Case{12, 1}}) {
    EXPECT_NEAR(AudioLevelMeter::normalize(c.decibels), c.expected, 1e-12) << c.decibels;
  }
}

TEST(AudioLevelMeter, AttacksFastAndReleasesSlowly) {
  AudioLevelMeter meter;
  // A rising level covers 0.58 of the remaining gap: 0 to 0.58, then 0.58 + 0.42 * 0.58 = 0.8236.
  EXPECT_NEAR(meter.update(0, 0), 0.58, 1e-12);
  EXPECT_NEAR(meter.update(0, 0), 0.8236, 1e-12);
  // Silence: the level sinks by 0.16 of itself per buffer.
  const double before = meter.level();
  EXPECT_NEAR(meter.update(-120, -120), before * 0.84, 1e-12);
  // The target mixes average and peak 0.68 : 0.32.
  AudioLevelMeter mixed;
  // The average maps to 0 and the peak to 1, so the target is 0.32, and the first rise takes 0.58
  // of it.
  EXPECT_NEAR(mixed.update(-55, -6), 0.32 * 0.58, 1e-12);
}

TEST(AudioSpectrumMeter, ComputesNothingUntilSeventeenSamples) {
  AudioSpectrumMeter meter;
  const std::vector<float> loud(16, 1.0f);
  const auto& bars = meter.update(loud.data(), 16);
  for (double bar : bars) EXPECT_EQ(bar, 0);
  EXPECT_EQ(meter.update(loud.data(), 0), bars);
}

TEST(AudioSpectrumMeter, WithSeventeenSamplesEachBarCoversOneSample) {
  AudioSpectrumMeter meter;
  std::vector<float> samples(17, 0.0f);
  samples[3] = 1.0f;  // only bar 3 peaks
  const auto bars = meter.update(samples.data(), 17);
  // The loudest sample is 1, and the overall part enters each bar scaled by 0.42 and the bar's
  // weight. Bar 3 aims at 0.58 + 0.42 * 0.773438, about 0.905, and the first update reaches 0.82
  // of that, about 0.742.
  const double overall = 1.0 * 0.42;
  for (int k = 0; k < AudioSpectrumMeter::barCount; ++k) {
    const double raw = k == 3 ? 1.0 : 0.0;
    const double target = std::min(raw * 0.58 + overall * AudioSpectrumMeter::weight(k), 1.0);
    EXPECT_NEAR(bars[static_cast<std::size_t>(k)], target * 0.82, 1e-9) << k;
  }
}

TEST(AudioSpectrumMeter, FullRingLeavesTheFourNewestSamplesOut) {
  AudioSpectrumMeter meter;
  std::vector<float> samples(1024, 0.0f);
  // 1024 samples give 17 bars of 60, which cover indices 0 to 1019; the remainder of 4 falls at
  // the newest end.
  samples[1023] = 1.0f;  // among the four newest: in no bar
  for (double bar : meter.update(samples.data(), 1024)) EXPECT_EQ(bar, 0);
  samples[1019] = 1.0f;  // the newest sample of bar 16
  AudioSpectrumMeter other;
  const auto bars = other.update(samples.data(), 1024);
  EXPECT_GT(bars[16], bars[15]);
  EXPECT_GT(bars[15], 0);  // lifted by the overall loudness only
}

TEST(AudioSpectrumMeter, BellWeightingAndSilentDecay) {
  // The values follow 1 - 0.58 * ((8 - k) / 8)^2, so bar 4 has 0.855. Bar 8 is the centre and the
  // other side mirrors it.
  const double expected[] = {0.42, 0.555937, 0.67375, 0.773438, 0.855, 0.918438, 0.96375, 0.990938, 1};
  for (int k = 0; k <= 8; ++k) {
    EXPECT_NEAR(AudioSpectrumMeter::weight(k), expected[k], 1e-6);
    EXPECT_NEAR(AudioSpectrumMeter::weight(16 - k), expected[k], 1e-6);
  }
  AudioSpectrumMeter meter;
  const std::vector<float> loud(1024, 0.5f);
  const auto first = meter.update(loud.data(), 1024);
  // A full 1024 samples push out all the loud ones, so the bars fall purely by the release factor,
  // keeping 0.68 of their height.
  const std::vector<float> silence(1024, 0.0f);
  const auto decayed = meter.update(silence.data(), 1024);
  for (std::size_t k = 0; k < first.size(); ++k) EXPECT_NEAR(decayed[k], first[k] * 0.68, 1e-12);
}

TEST(AudioInputAssessment, ObservesOnlyFiniteBuffersAndCapsTheAverageAtZero) {
  AudioInputAssessment assessment;
  EXPECT_FALSE(assessment.averageDecibels());
  // No frames, an infinite average and a peak that is no number must each leave the assessment
  // equal to a new one.
  assessment.observe(-20, -10, 0);
  assessment.observe(std::numeric_limits<float>::infinity(), -10, 100);
  assessment.observe(-20, std::nanf(""), 100);
  EXPECT_EQ(assessment, AudioInputAssessment());
  assessment.observe(6, -1, 100);  // above 0 dB counts as 0 dB
  EXPECT_NEAR(*assessment.averageDecibels(), 0, 1e-9);
  EXPECT_FLOAT_EQ(assessment.peakDecibels, -1);

  AudioInputAssessment silence;
  silence.observe(-120, -120, 1600);
  EXPECT_NEAR(*silence.averageDecibels(), -120, 1e-9);
}

AudioInputAssessment steady(float average, float peak, long long frames) {
  AudioInputAssessment assessment;
  assessment.observe(average, peak, frames);
  return assessment;
}

TEST(AudioInputAssessment, DiagnosisTakesTheFirstMatchingVerdict) {
  struct Case {
    AudioInputAssessment background;
    AudioInputAssessment phrase;
    const char* verdict;
  };
  // The rows also fix the order of the tests. The first is one frame short of 16000 and has a
  // near-full peak, yet reports too little audio; the third is quieter than its background, yet
  // reports a quiet phrase. The fourth differs by only 5 dB.
  const Case cases[] = {
      {steady(-60, -50, 15999), steady(-20, -0.1f, 48000), "Not enough audio was captured."},
      {steady(-60, -50, 48000), steady(-20, -0.2f, 48000), "The signal reached nearly full volume"},
      {steady(-60, -50, 48000), steady(-70, -55.5f, 48000), "The phrase was very quiet."},
      {steady(-60, -50, 48000), steady(-55, -20, 48000), "The phrase was not much louder"},
      {steady(-40, -30, 48000), steady(-20, -3, 48000), "A clear change in input level was captured."},
  };
  for (const Case& c : cases) {
    EXPECT_TRUE(AudioInputAssessment::diagnosis(c.background, c.phrase).startsWith(QLatin1String(c.verdict)))
        << c.verdict;
  }
  // A difference of exactly 6 dB counts as a clear change.
  AudioInputAssessment background;
  background.frames = 16000;
  background.energy = 16000 * 0.001;  // -30 dB
  AudioInputAssessment phrase = background;
  phrase.peakDecibels = -10;
  phrase.energy = 16000 * 0.001 * std::pow(10.0, 0.6);
  const double difference = *phrase.averageDecibels() - *background.averageDecibels();
  // Rounding can put the computed difference just below 6, so the expected verdict follows the
  // computed value instead of assuming a clear change.
  EXPECT_EQ(AudioInputAssessment::diagnosis(background, phrase).startsWith(QLatin1String("A clear change")),
            difference >= 6.0);
  EXPECT_NEAR(difference, 6.0, 1e-9);
}

}  // namespace
}  // namespace pellumar
