/*
 * Checks that AudioSampleLoader turns audio into 16 kHz mono float samples, and that failures come
 * back as errors with fixed texts. Real decoding runs on the shared speech fixtures and on WAV
 * files that writeWav puts into a temporary folder, with tone supplying a signal of known level
 * and rms measuring what came back. Where a result is hard to get from a real file, a
 * FakeMediaReader is filled first and passed as the second argument. ASSERT checks stand before
 * code that uses a result's value, since reading on without one would make the later figures
 * meaningless.
 */
#include "pellumar/runtime/audio/AudioSampleLoader.h"

#include <gtest/gtest.h>

#include <QDataStream>
#include <QFile>
#include <QTemporaryDir>
#include <cmath>
#include <cstdint>
#include <limits>

#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/testing/fakes/FakeMediaReader.h"

namespace pellumar {
namespace {

using testing::SpeechFixtures;

// A PCM WAV file: 16-bit integers or 32-bit floats, interleaved frames.
void writeWav(const QString& path, int rate, int channels, const std::vector<float>& interleaved, bool asFloat) {
  QFile file(path);
  // A failed ASSERT returns from this helper only; the calling test goes on and then fails when it
  // loads the file.
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  QDataStream out(&file);
  out.setByteOrder(QDataStream::LittleEndian);
  const quint16 bytesPerSample = asFloat ? 4 : 2;
  const auto dataBytes = static_cast<quint32>(interleaved.size() * bytesPerSample);
  out.writeRawData("RIFF", 4);
  // The RIFF size leaves out its own 8-byte header: 4 bytes of "WAVE", 24 of the fmt chunk and 8
  // of the data chunk's header make 36, and the samples come on top.
  out << quint32(36 + dataBytes);
  out.writeRawData("WAVEfmt ", 8);
  // Format tag 3 is IEEE float and 1 is integer PCM. For 44,100 Hz stereo in 16 bits the derived
  // fields are 176,400 bytes a second, 4 bytes a frame and 16 bits a sample.
  out << quint32(16) << quint16(asFloat ? 3 : 1) << quint16(channels) << quint32(rate)
      << quint32(rate * channels * bytesPerSample) << quint16(channels * bytesPerSample)
      << quint16(bytesPerSample * 8);
  out.writeRawData("data", 4);
  out << dataBytes;
  // QDataStream writes a float as an 8-byte double by default, which would break the 4 bytes a
  // sample promised in the header.
  out.setFloatingPointPrecision(QDataStream::SinglePrecision);
  for (float sample : interleaved) {
    if (asFloat) {
      out << sample;
    } else {
      // Samples must lie within -1 to 1 to fit in 16 bits. 0.25 gives 8191.75 and is stored as
      // 8192; -1.0 is stored as -32767, so -32768 does not occur.
      out << static_cast<qint16>(std::lround(sample * 32767.0f));
    }
  }
}

// A 440 Hz sine with a peak of 0.4, the same value in each channel of a frame, so averaging the
// channels leaves the level unchanged. Over one second it makes 440 whole cycles, which puts its
// RMS at 0.4 / √2, about 0.283.
std::vector<float> tone(std::size_t frames, int channels, int rate) {
  std::vector<float> samples(frames * static_cast<std::size_t>(channels));
  for (std::size_t i = 0; i < frames; ++i) {
    const float value = 0.4f * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * static_cast<double>(i) / rate));
    for (int c = 0; c < channels; ++c) samples[i * static_cast<std::size_t>(channels) + static_cast<std::size_t>(c)] = value;
  }
  return samples;
}

// Root mean square, summed in double so that long recordings lose little precision. An empty
// vector gives 0 instead of the NaN of 0 / 0.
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
  // Length and level of the reference are checked first: an empty or silent reference would let
  // equally empty or silent results pass the comparisons below.
  ASSERT_GT(seconds, 2.0);
  ASSERT_GT(rms(*reference), 0.01);

  for (const QString& path : {fixtures.speechWav22k, fixtures.speechMp3, fixtures.stereoWav44k, fixtures.speechVideo}) {
    const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
    ASSERT_TRUE(loaded.hasValue()) << path.toStdString() << ": " << loaded.error().description().toStdString();
    // Same length within the codec's padding (an MP3 frame is 1,152 samples) and a similar level.
    EXPECT_NEAR(static_cast<double>(loaded->size()) / 16000.0, seconds, 0.2) << path.toStdString();
    // The tolerance is a quarter of the reference level: a reference of 0.08 accepts 0.06 to 0.10.
    EXPECT_NEAR(rms(*loaded), rms(*reference), rms(*reference) * 0.25) << path.toStdString();
  }
}

TEST(AudioSampleLoaderTest, ReaderKeepsTheSourceLayoutWhenAskedTo) {
  const auto& fixtures = SpeechFixtures::shared();
  ASSERT_TRUE(fixtures.ready) << fixtures.problem.toStdString();
  // Calls the platform's reader directly with default options, so neither resampling nor mixing is
  // asked for and the delivered layout must equal the source's.
  const auto stereo = platform::systemMediaReader()->readAudio(fixtures.stereoWav44k, {});
  ASSERT_TRUE(stereo.hasValue());
  EXPECT_EQ(stereo->sampleRate, 44100);
  EXPECT_EQ(stereo->channels, 2);
  EXPECT_EQ(stereo->sourceSampleRate, 44100);
  EXPECT_EQ(stereo->sourceChannels, 2);
  // Samples are interleaved, so an odd count would mean that a stereo frame was cut in half.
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
  // Closing flushes the bytes to disk before the loader opens the same path.
  file.close();
  const auto garbage = AudioSampleLoader::load16kHzMonoFloatSamples(text);
  ASSERT_FALSE(garbage.hasValue());
  // Only conversionFailed is ruled out; which of the other kinds comes back is left open.
  EXPECT_NE(garbage.error().kind, AudioSampleLoaderError::Kind::conversionFailed);

  // A video without a sound track holds nothing to transcribe.
  const auto silentVideo = AudioSampleLoader::load16kHzMonoFloatSamples(fixtures.silentVideo);
  ASSERT_FALSE(silentVideo.hasValue());
  EXPECT_EQ(silentVideo.error().description(), "Audio is not a readable PCM format.");

  // The fake answers by path, so these names need no files on disk. It shows how the loader maps
  // reader errors: noAudio becomes the PCM text and drops its detail, while decodeFailed appends
  // its detail after a colon.
  auto fake = std::make_shared<platform::FakeMediaReader>();
  fake->setFailure("/video-only.mp4", {platform::MediaReaderError::Kind::noAudio, "no stream"});
  fake->setFailure("/broken.mp3", {platform::MediaReaderError::Kind::decodeFailed, "Invalid data"});
  fake->setFailure("/silent-failure.mp3", {platform::MediaReaderError::Kind::decodeFailed, ""});
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/video-only.mp4", fake).error().description(),
            "Audio is not a readable PCM format.");
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/broken.mp3", fake).error().description(),
            "Audio conversion failed: Invalid data");
  // With an empty detail the colon goes too, so the text doesn't end in ": ".
  EXPECT_EQ(AudioSampleLoader::load16kHzMonoFloatSamples("/silent-failure.mp3", fake).error().description(),
            "Audio conversion failed");
}

TEST(AudioSampleLoaderTest, SixteenKilohertzMonoComesBackFrameForFrame) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // These values are exact in binary floating point, so the float file can be compared with a
  // tolerance of 0.
  const std::vector<float> samples{0.0f, 0.25f, -0.5f, 0.75f, -1.0f, 0.125f, 0.0625f};
  for (const bool asFloat : {true, false}) {
    const QString path = folder.filePath(asFloat ? "float.wav" : "int16.wav");
    writeWav(path, 16000, 1, samples, asFloat);
    const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
    ASSERT_TRUE(loaded.hasValue()) << loaded.error().description().toStdString();
    // An equal count shows that no frame was added or dropped, and it keeps the index below within
    // both vectors.
    ASSERT_EQ(loaded->size(), samples.size()) << (asFloat ? "float" : "int16");
    for (std::size_t i = 0; i < samples.size(); ++i) {
      // 16-bit samples come back as the reader scales them, within one step of the integer grid.
      EXPECT_NEAR((*loaded)[i], samples[i], asFloat ? 0.0 : 1.0 / 32767.0) << i;
    }
  }
}

TEST(AudioSampleLoaderTest, OneSecondOfStereoAtFortyFourKilohertzBecomesOneSecondOfMono) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  // 44,100 Hz needs both resampling and mixing down, 16,000 Hz only the mixing, so a failure at
  // one rate alone points to the step at fault.
  for (const int rate : {44100, 16000}) {
    const QString path = folder.filePath(QStringLiteral("stereo-%1.wav").arg(rate));
    writeWav(path, rate, 2, tone(static_cast<std::size_t>(rate), 2, rate), false);
    const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
    ASSERT_TRUE(loaded.hasValue()) << loaded.error().description().toStdString();
    // 32 frames at 16 kHz are 2 ms, which leaves room for a resampler's edges.
    EXPECT_NEAR(static_cast<double>(loaded->size()), 16000.0, 32.0) << rate;
    // Summing the two equal channels instead of averaging them would double the level to about
    // 0.566 and fail here.
    EXPECT_NEAR(rms(*loaded), 0.4 / std::sqrt(2.0), 0.05) << rate;
  }
}

TEST(AudioSampleLoaderTest, ATextFileCannotBeOpened) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const QString path = folder.filePath("notes.txt");
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("Shopping: milk, bread, and a reminder to call the plumber.\n");
  file.close();
  const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples(path);
  ASSERT_FALSE(loaded.hasValue());
  EXPECT_EQ(loaded.error().description(), "Could not open audio at file://" + path + ".");
}

TEST(AudioSampleLoaderTest, EmptyResultsDependOnWhetherTheSourceNeededConverting) {
  auto fake = std::make_shared<platform::FakeMediaReader>();
  // No samples are set, so both cases below hold an empty array and differ only in the source
  // layout.
  platform::DecodedAudio empty;
  empty.sampleRate = 16000;
  empty.channels = 1;
  empty.sourceSampleRate = 16000;
  empty.sourceChannels = 1;
  fake->setAudio("/direct.wav", empty);
  // The delivered layout stays 16 kHz mono; only the source now differs from it, which marks the
  // audio as converted.
  empty.sourceSampleRate = 44100;
  empty.sourceChannels = 2;
  fake->setAudio("/converted.wav", empty);
  const auto direct = AudioSampleLoader::load16kHzMonoFloatSamples("/direct.wav", fake);
  ASSERT_FALSE(direct.hasValue());
  // A source already at 16 kHz mono that yields nothing counts as unreadable, whereas an empty
  // conversion result further down is a success with no samples.
  EXPECT_EQ(direct.error().description(), "Audio is not a readable PCM format.");
  const auto converted = AudioSampleLoader::load16kHzMonoFloatSamples("/converted.wav", fake);
  ASSERT_TRUE(converted.hasValue());
  EXPECT_TRUE(converted->empty());
}

TEST(AudioSampleLoaderTest, AReaderThatMissedTheLayoutHasFailedItsConversion) {
  auto fake = std::make_shared<platform::FakeMediaReader>();
  platform::DecodedAudio stereo;
  stereo.sampleRate = 16000;
  // The loader needs mono, yet this reader delivers two channels. The samples must be refused, not
  // passed on as if they were mono.
  stereo.channels = 2;
  stereo.sourceSampleRate = 44100;
  stereo.sourceChannels = 2;
  stereo.samples = {0.1f, 0.1f};
  fake->setAudio("/stereo.wav", stereo);
  const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples("/stereo.wav", fake);
  ASSERT_FALSE(loaded.hasValue());
  EXPECT_EQ(loaded.error().description(), "Audio conversion failed");
}

TEST(AudioSampleLoaderTest, FrameCountsBeyondThirtyTwoBitsAreRefused) {
  // The cast comes before the shift, since shifting a 32-bit value by 32 is undefined.
  constexpr std::uint64_t limit = std::uint64_t{1} << 32;
  struct Case {
    std::uint64_t source;
    std::uint64_t converted;
    bool fits;
  };
  // Source frames must stay below 2^32, converted frames below 2^32 - 4096. Each bound is tried on
  // both sides, and the largest 64-bit value shows that the check doesn't wrap around.
  const Case cases[] = {
      {0, 0, true},
      {limit - 1, 1000, true},
      {limit, 1000, false},
      {1000, limit - 4097, true},
      {1000, limit - 4096, false},
      {std::numeric_limits<std::uint64_t>::max(), 0, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AudioSampleLoader::fitsFrameRange(c.source, c.converted), c.fits) << c.source << " " << c.converted;
  }
  EXPECT_EQ(AudioSampleLoader::sourceFramesOf(16000, 44100), 44100u);
  // One frame at 16 kHz stands for 44,100 / 16,000 = 2.76 source frames, reported as 3. The next
  // line needs 64-bit arithmetic, as its result is already 2^32.
  EXPECT_EQ(AudioSampleLoader::sourceFramesOf(1, 44100), 3u);
  EXPECT_EQ(AudioSampleLoader::sourceFramesOf(limit, 16000), limit);

  // A source rate that makes a short converted array stand for more than 2^32 source frames.
  auto fake = std::make_shared<platform::FakeMediaReader>();
  platform::DecodedAudio audio;
  audio.sampleRate = 16000;
  audio.channels = 1;
  // 40,000 frames at 16 kHz last 2.5 seconds; at this source rate they stand for 40,000 × 125,000
  // = 5,000,000,000 source frames. The limit is passed without a large allocation.
  audio.sourceSampleRate = 2'000'000'000;
  audio.sourceChannels = 1;
  audio.samples.assign(40'000, 0.0f);
  fake->setAudio("/endless.wav", audio);
  const auto loaded = AudioSampleLoader::load16kHzMonoFloatSamples("/endless.wav", fake);
  ASSERT_FALSE(loaded.hasValue());
  EXPECT_EQ(loaded.error().kind, AudioSampleLoaderError::Kind::tooLong);
  EXPECT_EQ(loaded.error().description(), "Audio is too long to load: it holds more than 4,294,967,295 frames.");
}

}  // namespace
}  // namespace pellumar
