/*
 * Checks the rules that prepare a Whisper decode: which model sizes use beam search, how long a
 * decode may take, and how much silence is put before the audio. Many cases sit on a limit or pass
 * unusable numbers, which must lead to a defined result.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "pellumar/core/engine/WhisperDecoding.h"

namespace pellumar {
namespace {

TEST(WhisperDecoding, BeamSearchOnlyForSmallModels) {
  struct Case {
    qint64 size;
    bool beam;
  };
  // The limit is exclusive: 299,999,999 still uses beam search and 300,000,000 does not. Zero and
  // negative sizes count as not small.
  for (const Case c : {Case{1, true}, Case{147964211, true}, Case{299999999, true}, Case{300000000, false},
                       Case{574041195, false}, Case{0, false}, Case{-1, false},
                       Case{std::numeric_limits<qint64>::min(), false}}) {
    EXPECT_EQ(WhisperDecoding::usesBeamSearch(c.size), c.beam) << c.size;
  }
  EXPECT_EQ(WhisperDecoding::beamSize, 5);
}

TEST(WhisperDecoding, DeadlineIsTwiceTheAudioWithAFloorOfFifteenSeconds) {
  EXPECT_DOUBLE_EQ(WhisperDecoding::decodeDeadline(5.0), 15.0);
  // 7.5 s is where the two rules meet: twice the audio is exactly the floor of 15 s.
  EXPECT_DOUBLE_EQ(WhisperDecoding::decodeDeadline(7.5), 15.0);
  EXPECT_DOUBLE_EQ(WhisperDecoding::decodeDeadline(20.0), 40.0);
  EXPECT_DOUBLE_EQ(WhisperDecoding::decodeDeadline(-3.0), 15.0);
  // A NaN length must end at the floor too, as a NaN deadline would make every later comparison
  // false.
  EXPECT_DOUBLE_EQ(WhisperDecoding::decodeDeadline(std::nan("")), 15.0);
}

TEST(WhisperDecoding, LeadInIsSkippedOnlyForThePrimeModelOnWholeRecordings) {
  EXPECT_DOUBLE_EQ(WhisperDecoding::leadInSilenceSecondsForModel("ggml-hindi2hinglish-prime-q8_0.bin", true), 0.0);
  EXPECT_DOUBLE_EQ(WhisperDecoding::leadInSilenceSecondsForModel("ggml-hindi2hinglish-prime-q8_0.bin", false), 0.5);
  EXPECT_DOUBLE_EQ(WhisperDecoding::leadInSilenceSecondsForModel("ggml-base.en.bin", true), 0.5);
  // The model name is matched with its case, so the upper-case form gets the usual half second.
  EXPECT_DOUBLE_EQ(WhisperDecoding::leadInSilenceSecondsForModel("GGML-HINDI2HINGLISH-PRIME-Q8_0.BIN", true), 0.5);
}

TEST(WhisperDecoding, LeadInSilencePrefixesTruncatedZeroSamples) {
  const std::vector<float> audio{0.25f, -0.5f, 1.0f};
  const auto padded = WhisperDecoding::withLeadInSilence(audio, 0.5, 16000);
  // 0.5 s at 16,000 samples per second gives 8,000 zeros before the three samples.
  ASSERT_EQ(padded.size(), 8000u + audio.size());
  for (size_t i = 0; i < 8000; ++i) ASSERT_EQ(padded[i], 0.0f) << i;
  EXPECT_EQ(std::vector<float>(padded.begin() + 8000, padded.end()), audio);

  EXPECT_EQ(WhisperDecoding::withLeadInSilence(audio, 0.00019, 16000).size(), audio.size() + 3);  // 3.04 → 3

  // Empty audio stays empty: silence is not added where there is nothing to lead into.
  EXPECT_TRUE(WhisperDecoding::withLeadInSilence({}, 0.5, 16000).empty());
  for (const double seconds : {0.0, -1.0, std::nan("")}) {
    EXPECT_EQ(WhisperDecoding::withLeadInSilence(audio, seconds, 16000), audio) << seconds;
  }
  // Rates no caller passes must not crash or allocate without bound.
  const double inf = std::numeric_limits<double>::infinity();
  for (const double rate : {-16000.0, inf, std::nan(""), 1e300}) {
    EXPECT_EQ(WhisperDecoding::withLeadInSilence(audio, 0.5, rate), audio) << rate;
  }
}

TEST(WhisperDecoding, HandedOverSamplesArePaddedInTheirOwnBuffer) {
  const std::vector<float> audio{0.25f, -0.5f, 1.0f};
  // A recording read with room to spare (as the media reader leaves it) is padded where it lies:
  // it is never held twice.
  std::vector<float> roomy = audio;
  // The room must cover the 8,000 added zeros. 16,000 spare places are more than enough, so no
  // reallocation is needed.
  roomy.reserve(audio.size() + 16000);
  // Taken after reserve(), which may move the samples to a new buffer, and before the vector is
  // moved from.
  const float* buffer = roomy.data();
  const auto padded = WhisperDecoding::withLeadInSilence(std::move(roomy), 0.5, 16000);
  // The same address means that the samples were shifted within the buffer and not copied to a
  // second one.
  EXPECT_EQ(padded.data(), buffer);
  EXPECT_EQ(padded, WhisperDecoding::withLeadInSilence(audio, 0.5, 16000));
  // Without room it still pads, and what it refuses to pad comes back unchanged.
  EXPECT_EQ(WhisperDecoding::withLeadInSilence(std::vector<float>(audio), 0.5, 16000),
            WhisperDecoding::withLeadInSilence(audio, 0.5, 16000));
  EXPECT_EQ(WhisperDecoding::withLeadInSilence(std::vector<float>(audio), std::nan(""), 16000), audio);
  EXPECT_EQ(WhisperDecoding::withLeadInSilence(std::vector<float>(audio), 0.5, 1e300), audio);
}

}  // namespace
}  // namespace pellumar
