#include "pellumar/runtime/audio/AudioSampleLoader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <cmath>

#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;

double rms(const std::vector<float>& samples) {
  double sum = 0;
  for (float s : samples) sum += static_cast<double>(s) * s;
  return samples.empty() ? 0.0 : std::sqrt(sum / static_cast<double>(samples.size()));
}

TEST(AudioSampleLoaderTest, AnyFileBecomesTheSameSixteenKilohertzMonoSpeech) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  auto reference = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.speechWav16k);
  ASSERT_TRUE(reference.hasValue()) << reference.error().description().toStdString();
  const double seconds = static_cast<double>(reference->size()) / 16000.0;
  ASSERT_GT(seconds, 2.0);
  ASSERT_GT(rms(*reference), 0.01);

  for (const QString& path : {fixtures.speechWav22k, fixtures.speechMp3, fixtures.stereoWav44k, fixtures.speechVideo}) {
    const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
    ASSERT_TRUE(loaded.hasValue()) << path.toStdString() << ": " << loaded.error().description().toStdString();
    // Same length within the codec's padding (an MP3 frame is 1,152 samples) and a similar level.
    EXPECT_NEAR(static_cast<double>(loaded->size()) / 16000.0, seconds, 0.2) << path.toStdString();
    EXPECT_NEAR(rms(*loaded), rms(*reference), rms(*reference) * 0.25) << path.toStdString();
  }
}

TEST(AudioSampleLoaderTest, ReaderKeepsTheSourceLayoutWhenAskedTo) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  const auto stereo = platform::systemMediaReader()->readAudio(fixtures.stereoWav44k, {});
  ASSERT_TRUE(stereo.hasValue());
  EXPECT_EQ(stereo->sampleRate, 44100);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->sourceSampleRate, 44100);
  EXPECT_EQ(stereo->sourceChannels, 2);
  EXPECT_EQ(stereo->samples.size() % 2, 0u);
}

TEST(AudioSampleLoaderTest, FailuresCarryTheirTexts) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  const QString missing = fixtures.folder + "/missing.wav";
  const auto notThere = AudioSampleLoader::load16kHzMonoFloatSamples(missing);
  ASSERT_FALSE(notThere.hasValue());
  EXPECT_EQ(notThere.error().kind, AudioSampleLoaderError::Kind::cannotOpen);
  EXPECT_EQ(notThere.error().description(), "Could not open audio at file://" + missing + ".");

  const QString text = fixtures.folder + "/notes.wav";
  QFile file(text);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("these are not audio bytes, only a note with a misleading name\n");
  file.close();
  const auto garbage = AudioSampleLoader::load16kHzMonoFloatSamples(text);
  ASSERT_FALSE(garbage.hasValue());
  EXPECT_NE(garbage.error().kind, AudioSampleLoaderError::Kind::conversionFailed);

  // A video without a sound track holds nothing to transcribe.
  const auto silentVideo = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.silentVideo);
  ASSERT_FALSE(silentVideo.hasValue());
  EXPECT_EQ(silentVideo.error().description(), "Audio is not a readable PCM format.");

  auto fake = std::make_shared<platform::FakeMediaReader>();
  fake->setFailure("/video-only.mp4", {platform::MediaReaderError::Kind::noAudio, "no stream"});
  fake->setFailure("/broken.mp3", {platform::MediaReaderError::Kind::decodeFailed, "Invalid data"});
  fake->setFailure("/silent-failure.mp3", {platform::MediaReaderError::Kind::decodeFailed, ""});
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/video-only.mp4", fake).error().description(),
            "Audio is not a readable PCM format.");
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/broken.mp3", fake).error().description(),
            "Audio conversion failed: Invalid data");
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/silent-failure.mp3", fake).error().description(),
            "Audio conversion failed");
}

}  // namespace
}  // namespace pellumar
