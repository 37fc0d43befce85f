#include "pellumar/core/text/SpokenStructure.h"

#include <gtest/gtest.h>

#include <cmath>

namespace pellumar {
namespace {

using Segments = std::vector<TranscriptSegment>;

TEST(SpokenStructureTest, ParagraphBreaksNeedAFinishedSentenceAndAPauseLongerThanTheRecordingsUsual) {
  const Segments two{{"Hello there.", 0.0, 1.0}, {"New topic.", 3.0, 4.0}};
  EXPECT_EQ(SpokenStructure::text(two, {}), "Hello there. New topic.");
  // The only pause is 1.9 s, so the threshold is clamp(1.9 x 2.5) = 3.0 and 1.9 stays below it.
  EXPECT_EQ(SpokenStructure::text(two, {{1.0, 2.9}}), "Hello there. New topic.");
  // Short ordinary pauses elsewhere bring the threshold down to 0.9.
  EXPECT_EQ(SpokenStructure::text(two, {{1.0, 2.9}, {5.0, 5.3}, {6.0, 6.3}}), "Hello there.\n\nNew topic.");
  const Segments comma{{"Hello there,", 0.0, 1.0}, {"new topic.", 3.0, 4.0}};
  EXPECT_EQ(SpokenStructure::text(comma, {{1.0, 2.9}, {5.0, 5.3}, {6.0, 6.3}}), "Hello there, new topic.");
  // Pauses of 0.05 s or less do not lower the threshold but still measure a boundary.
  EXPECT_EQ(SpokenStructure::text(two, {{1.0, 2.9}, {5.0, 5.04}, {6.0, 6.05}}), "Hello there. New topic.");
}

TEST(SpokenStructureTest, BlankSegmentsAreDroppedAndDoNotCountAsNeighbours) {
  const Segments segments{{" One. ", 0.0, 1.0}, {"   ", 1.0, 2.0}, {"Two।", 4.0, 5.0}, {"Three", 9.0, 10.0}};
  EXPECT_EQ(SpokenStructure::text(segments, {}), "One. Two। Three");
  EXPECT_EQ(SpokenStructure::text(Segments{}, {}), "");
  EXPECT_EQ(SpokenStructure::text(Segments{{" only ", 0, 1}}, {}), "only");
  // From the segments' own gaps: 3 s and 4 s pauses, median 4 x 2.5 clamps to 3.0.
  EXPECT_EQ(SpokenStructure::text(segments), "One.\n\nTwo।\n\nThree");
}

TEST(SpokenStructureTest, GapsAndThreshold) {
  EXPECT_TRUE(SpokenStructure::gaps(Segments{{"a", 0, 1}}).empty());
  EXPECT_EQ(SpokenStructure::gaps(Segments{{"a", 0, 2}, {"b", 1, 3}}), std::vector<double>{0.0});
  EXPECT_DOUBLE_EQ(SpokenStructure::paragraphGap(Segments{{"a", 0, 1}, {"b", 1.2, 2}}), 0.9);
  EXPECT_DOUBLE_EQ(SpokenStructure::paragraphGap(Segments{{"a", 0, 1}, {"b", 1.5, 2}, {"c", 2.5, 3}}), 1.25);
}

std::vector<float> tone(double seconds, float amplitude) {
  std::vector<float> samples(static_cast<size_t>(seconds * 16000));
  for (size_t i = 0; i < samples.size(); ++i) {
    samples[i] = amplitude * static_cast<float>(std::sin(2 * M_PI * 220 * static_cast<double>(i) / 16000.0) *
                                                 (0.6 + 0.4 * std::sin(2 * M_PI * 3 * static_cast<double>(i) / 16000.0)));
  }
  return samples;
}

TEST(SpokenStructureTest, SilencesBetweenSpeechAreFoundAndTrailingSilenceIsNot) {
  EXPECT_TRUE(SpokenStructure::silences({}, 16000, 1024).empty());
  std::vector<float> audio(16000, 0.0f);  // one quiet second first
  const auto speech = tone(1.0, 0.5);
  audio.insert(audio.end(), speech.begin(), speech.end());
  audio.insert(audio.end(), 24000, 0.0f);  // 1.5 s pause
  audio.insert(audio.end(), speech.begin(), speech.end());
  audio.insert(audio.end(), 16000, 0.0f);  // trailing, never closed
  const auto found = SpokenStructure::silences(audio, 16000, 1024);
  ASSERT_EQ(found.size(), 2u);
  EXPECT_DOUBLE_EQ(found[0].first, 0.0);
  EXPECT_NEAR(found[0].second, 1.0, 0.07);
  EXPECT_NEAR(found[1].first, 2.0, 0.15);
  EXPECT_NEAR(found[1].second, 3.5, 0.15);
  for (const auto& [start, end] : found) EXPECT_LE(start, end);
}

// Quiet, then a steady hum that begins part of the way into a window, then speech: once the hum
// is background, the silence before the speech is dated back to the window the hum began in, to
// the sample, whatever the window size.
TEST(SpokenStructureTest, ASteadyHumIsSilenceFromTheWindowItBeganIn) {
  struct Case {
    int window;
    int onsetPercent;
  };
  for (const Case& c : {Case{160, 0}, Case{441, 0}, Case{480, 0}, Case{800, 0}, Case{1024, 0}, Case{800, 74},
                        Case{1024, 74}, Case{1024, 90}}) {
    const size_t window = static_cast<size_t>(c.window);
    const size_t openingStart = (16000 / window) * window;  // the window in which the hum begins
    const size_t humStart = openingStart + window * static_cast<size_t>(c.onsetPercent) / 100;
    const size_t speechStart = ((humStart + 4 * 16000) / window + 1) * window;
    std::vector<float> audio(speechStart, 0.0f);
    for (size_t i = humStart; i < speechStart; ++i) {
      audio[i] = 0.1f * static_cast<float>(std::cos(2 * M_PI * 120 * static_cast<double>(i - humStart) / 16000.0));
    }
    const auto speech = tone(1.0, 0.9);
    audio.insert(audio.end(), speech.begin(), speech.end());
    audio.insert(audio.end(), 16000, 0.0f);
    const auto found = SpokenStructure::silences(audio, 16000, c.window);
    ASSERT_EQ(found.size(), 2u) << c.window << " " << c.onsetPercent;
    EXPECT_DOUBLE_EQ(found[1].first, static_cast<double>(openingStart) / 16000) << c.window << " " << c.onsetPercent;
    EXPECT_DOUBLE_EQ(found[1].second, static_cast<double>(speechStart) / 16000) << c.window << " " << c.onsetPercent;
  }
}

}  // namespace
}  // namespace pellumar
