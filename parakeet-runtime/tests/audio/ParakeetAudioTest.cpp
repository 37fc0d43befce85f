/*
 * Checks audio reading against small WAV files written to a temporary folder, so the expected
 * samples are known exactly. The tests go through both ways in, the Reader that hands out samples
 * in requested counts and the one-call read, and expect them to agree on lengths, on empty files
 * and on refusals. Output is mono at 16,000 samples per second whatever the input's rate and
 * channels.
 */
#include "pellumar/parakeetruntime/audio/ParakeetAudio.h"

#include <gtest/gtest.h>

#include "support/FailureText.h"

#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <limits>

#include "support/WavWriter.h"

namespace pellumar::parakeetruntime {
namespace {

using testsupport::writeWav;

// Interleaved samples with the same value in each channel of a frame, peaking at 0.4 and so clear
// of full scale.
std::vector<float> tone(size_t frames, uint16_t channels, double rate) {
  std::vector<float> samples(frames * channels);
  for (size_t i = 0; i < frames; ++i) {
    for (uint16_t c = 0; c < channels; ++c) samples[i * channels + c] = 0.4f * static_cast<float>(std::sin(i * 440.0 * 6.283 / rate));
  }
  return samples;
}

using testsupport::messageOf;

TEST(ParakeetAudio, FortyFourKilohertzStereoSecondBecomesSixteenThousandMonoSamples) {
  QTemporaryDir dir;
  const QString path = dir.filePath("stereo.wav");
  ASSERT_TRUE(writeWav(path, tone(44100, 2, 44100), 44100, 2, false));
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_TRUE(reader) << messageOf(reader.error()).toStdString();
  EXPECT_EQ(reader.value()->estimatedSampleCount(), 16000);
  auto whole = ParakeetAudio::read(path);
  ASSERT_TRUE(whole);
  EXPECT_EQ(whole.value().size(), 16000u);
}

// One frame at 44,100 per second is 1/44100 × 16000 ≈ 0.36 samples, which rounds up to 1. Refusal
// is the value -1; 1e15 seconds would need 1.6e19 samples, more than int64_t can hold.
TEST(ParakeetAudio, EstimateRoundsUpToWholeSamplesAndRefusesLengthsOutOfRange) {
  struct Case {
    double seconds;
    int64_t samples;
  };
  for (const Case& c : {Case{0.0, 0}, Case{1.0 / 44100.0, 1}, Case{1.0, 16000}, Case{2.5, 40000},
                        Case{-1.0, -1}, Case{std::numeric_limits<double>::infinity(), -1},
                        Case{std::numeric_limits<double>::quiet_NaN(), -1}, Case{1e15, -1}}) {
    EXPECT_EQ(ParakeetAudio::estimatedSamples(c.seconds), c.samples) << c.seconds;
  }
}

TEST(ParakeetAudio, ReadsInRequestedCountsWithoutGapsAndNothingAfterTheEnd) {
  QTemporaryDir dir;
  const QString path = dir.filePath("mono.wav");
  std::vector<float> samples(10000);
  // A ramp, so a skipped or repeated sample shows up as a wrong value further on.
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = static_cast<float>(i % 1000) / 1000.0f;
  ASSERT_TRUE(writeWav(path, samples, 16000, 1, true));
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_TRUE(reader);
  // Zero and negative counts succeed with nothing and consume nothing: the joined parts below
  // still start at the first sample.
  EXPECT_TRUE(reader.value()->read(0).value().empty());
  EXPECT_TRUE(reader.value()->read(-5).value().empty());
  std::vector<float> joined;
  // The first three reads take 1 + 4095 + 4097 = 8193 samples, leaving 1807, so the request for
  // 3000 comes back short instead of failing.
  for (const int64_t count : {1, 4095, 4097, 3000}) {
    auto part = reader.value()->read(count);
    ASSERT_TRUE(part);
    joined.insert(joined.end(), part.value().begin(), part.value().end());
  }
  EXPECT_EQ(joined, samples) << "same samples, same order";
  for (int i = 0; i < 3; ++i) EXPECT_TRUE(reader.value()->read(10).value().empty());
}

TEST(ParakeetAudio, AFileOfNoFramesReadsAsNothing) {
  QTemporaryDir dir;
  const QString path = dir.filePath("empty.wav");
  ASSERT_TRUE(writeWav(path, {}, 16000, 1, true));
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_TRUE(reader);
  EXPECT_EQ(reader.value()->estimatedSampleCount(), 0);
  EXPECT_TRUE(reader.value()->read(10).value().empty());
  EXPECT_TRUE(ParakeetAudio::read(path).value().empty());
}

// Sample 5000 lies in the second block, 4096 to 8191. The first block is therefore handed out
// before the NaN is met, whereas the one-call read returns only the error.
TEST(ParakeetAudio, ABlockHoldingANaNIsRefusedAndEarlierSamplesStayHandedOut) {
  QTemporaryDir dir;
  const QString path = dir.filePath("nan.wav");
  std::vector<float> samples(12000, 0.25f);
  samples[5000] = std::numeric_limits<float>::quiet_NaN();
  ASSERT_TRUE(writeWav(path, samples, 16000, 1, true));
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_TRUE(reader);
  auto first = reader.value()->read(4096);
  ASSERT_TRUE(first);
  EXPECT_EQ(first.value().size(), 4096u);
  auto second = reader.value()->read(4096);
  ASSERT_FALSE(second);
  EXPECT_EQ(parakeetError(second.error())->kind, ParakeetError::Kind::invalidAudio);
  EXPECT_EQ(messageOf(second.error()), "PCM samples must be finite");
  auto whole = ParakeetAudio::read(path);
  ASSERT_FALSE(whole);
  EXPECT_EQ(messageOf(whole.error()), "PCM samples must be finite");
}

TEST(ParakeetAudio, ATextFileIsRefusedWithTheMediaReadersOwnError) {
  QTemporaryDir dir;
  const QString path = dir.filePath("notes.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("These are notes, not a recording.\n");
  // Closing flushes the text to disk before the reader opens the path.
  file.close();
  auto reader = ParakeetAudio::Reader::open(path);
  ASSERT_FALSE(reader);
  // A null pointer means the failure is not a ParakeetError, so the media reader's own error has
  // come through unwrapped. The alternative is asserted before std::get, which would throw on
  // another one.
  EXPECT_EQ(parakeetError(reader.error()), nullptr) << messageOf(reader.error()).toStdString();
  ASSERT_TRUE(std::holds_alternative<platform::MediaReaderError>(reader.error()));
  EXPECT_EQ(std::get<platform::MediaReaderError>(reader.error()).kind, platform::MediaReaderError::Kind::cannotOpen);
  EXPECT_FALSE(ParakeetAudio::read(path));
}

}  // namespace
}  // namespace pellumar::parakeetruntime
