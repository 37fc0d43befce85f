/*
 * Builds WAV files byte by byte in a temporary folder and checks that the direct WAV reader gives
 * the same result, to the bit, as the FFmpeg path. A table of shapes drives two tests, one reading
 * a file at once and one streaming it. Each shape is turned into bytes, written, then read by the
 * direct reader, by FFmpeg and by the application's own entry point, with FFmpeg's answer as the
 * reference. The table also states whether the direct reader should take the file or leave it. The
 * remaining tests cover files made by the recorder's writer, during and after recording, and a
 * missing file.
 */
#include "posix/WavMediaReader.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <optional>
#include <vector>

#include "pellumar/platform/audio/AudioFileStream.h"
#include "pellumar/platform/audio/MediaReader.h"
#include "pellumar/platform/audio/WavFile.h"
#include "posix/MediaCodecsLoader.h"

namespace pellumar::platform {
namespace {

// A WAV file as a writer lays it out, with the ways real files (and files cut short by a crash)
// differ from the plain form.
struct WavShape {
  int formatTag = 3;  // 1 integer PCM, 3 IEEE float
  int channels = 1;
  int sampleRate = 16000;
  int bits = 32;
  // With the other defaults this gives 4000 frames of 4 bytes, so 16000 bytes of data; the cut and
  // declared lengths in the table are chosen against that size.
  long long frames = 4000;
  // WAVE_FORMAT_EXTENSIBLE with this channel mask, valid bits and sub-format GUID tail.
  bool extensible = false;
  quint32 channelMask = 0;
  int validBits = -1;  // -1: the stored bits
  bool foreignSubFormat = false;
  std::optional<quint32> fact{};
  QByteArray before{};                   // chunks between the format and the data
  std::optional<quint32> declaredBytes{};  // the data length as written; the real one when unset
  QByteArray after{};                   // chunks after the data
  int cutBytes = 0;                      // taken off the end of the file
  QByteArray firstBytes{};               // the data's first bytes, in place of the generated ones
};

// Lowest byte first, keeping the low size bytes: le(0xFFFE, 2) gives FE FF. The size must not
// exceed 4, since the value has 32 bits to shift.
QByteArray le(quint32 value, int size) {
  QByteArray bytes(size, '\0');
  for (int i = 0; i < size; ++i) bytes[i] = static_cast<char>(value >> (8 * i));
  return bytes;
}

// The length field counts the body without its padding byte, as RIFF asks: "abc" is written with
// length 3 but takes 4 bytes after the 8-byte header. The id must have four characters.
QByteArray chunk(const char* id, const QByteArray& body) {
  QByteArray bytes = QByteArray(id, 4) + le(static_cast<quint32>(body.size()), 4) + body;
  if (body.size() & 1) bytes += '\0';
  return bytes;
}

// Every value a sample can take at its edges (full scale both ways, zero, the smallest steps) and
// a varied signal between, so that any conversion that is not the FFmpeg path's shows.
QByteArray sampleBytes(const WavShape& shape) {
  const int bytesPerSample = shape.bits / 8;
  QByteArray data(static_cast<qsizetype>(shape.frames * shape.channels * bytesPerSample), '\0');
  const long long count = shape.frames * shape.channels;
  for (long long n = 0; n < count; ++n) {
    char* at = data.data() + n * bytesPerSample;
    if (shape.bits == 16) {
      static const qint16 edges[] = {-32768, 32767, 0, 1, -1};
      // 7919 is odd, so the product runs through all 65536 values before one repeats. For n = 5 it
      // is 39595, which gives 6827.
      const qint16 value = n < 5 ? edges[n] : static_cast<qint16>((n * 7919) % 65536 - 32768);
      qToLittleEndian(value, at);
    } else if (shape.bits == 32 && shape.formatTag == 3) {
      // Beyond full scale, negative zero and a subnormal value are here so that a reader that
      // clamps, drops the sign or flushes tiny values to zero differs from the expected bits.
      static const float edges[] = {-1.0f, 1.0f, 0.0f, -0.0f, 1e-40f, 3.5f, -7.25f};
      const float value = n < 7 ? edges[n] : std::sin(static_cast<float>(n) * 0.01f) * 0.8f;
      std::memcpy(at, &value, 4);
    } else {
      // For the other widths the bytes are a plain pattern in which neighbours differ, so swapped
      // or shifted bytes would show. The second 24-bit sample, n = 1, is 31, 48, 65.
      for (int b = 0; b < bytesPerSample; ++b) at[b] = static_cast<char>((n * 31 + b * 17) & 0xff);
    }
  }
  data.replace(0, shape.firstBytes.size(), shape.firstBytes);
  return data;
}

// Lays out the format, the optional fact chunk, the extra chunks, the data and the trailing chunks
// in that order. The cut comes last, so the lengths in the headers still describe the uncut file.
QByteArray wavBytes(const WavShape& shape) {
  const int blockAlign = shape.channels * shape.bits / 8;
  // In the extensible form the tag field holds 0xFFFE and the real format tag moves into the
  // sub-format GUID below.
  QByteArray format = le(shape.extensible ? 0xFFFE : static_cast<quint32>(shape.formatTag), 2) +
                      le(static_cast<quint32>(shape.channels), 2) + le(static_cast<quint32>(shape.sampleRate), 4) +
                      le(static_cast<quint32>(shape.sampleRate * blockAlign), 4) + le(static_cast<quint32>(blockAlign), 2) +
                      le(static_cast<quint32>(shape.bits), 2);
  if (shape.extensible) {
    // The 22 bytes announced are 2 of valid bits, 4 of channel mask and 16 of GUID. The GUID
    // starts with the format tag, and the foreign one differs from the standard one in its last
    // byte alone.
    format += le(22, 2) + le(static_cast<quint32>(shape.validBits < 0 ? shape.bits : shape.validBits), 2) +
              le(shape.channelMask, 4) + le(static_cast<quint32>(shape.formatTag), 4) +
              QByteArray::fromHex(shape.foreignSubFormat ? "00001000800000aa00389b72" : "00001000800000aa00389b71");
  } else if (shape.formatTag == 3) {
    // An empty extension length makes the float format chunk 18 bytes long; plain integer PCM
    // keeps the 16-byte form.
    format += le(0, 2);
  }
  const QByteArray data = sampleBytes(shape);
  QByteArray body = QByteArray("WAVE") + chunk("fmt ", format);
  if (shape.fact) body += chunk("fact", le(*shape.fact, 4));
  body += shape.before;
  // Written without chunk() because the declared length may differ from the bytes that follow. The
  // padding below goes by the real size, not the declared one.
  body += QByteArray("data") + le(shape.declaredBytes.value_or(static_cast<quint32>(data.size())), 4) + data;
  if (data.size() & 1) body += '\0';
  body += shape.after;
  QByteArray file = QByteArray("RIFF") + le(static_cast<quint32>(body.size()), 4) + body;
  file.chop(shape.cutBytes);
  return file;
}

// Also serves as a comparison in expectSameReading, so a field left out here is a field not
// compared there. The sample values are absent; they are compared separately.
QString describe(const Expected<DecodedAudio, MediaReaderError>& read) {
  if (!read) return QStringLiteral("error %1: %2").arg(static_cast<int>(read.error().kind)).arg(read.error().detail);
  return QStringLiteral("%1 Hz x %2 (from %3 Hz x %4), %5 samples")
      .arg(read->sampleRate)
      .arg(read->channels)
      .arg(read->sourceSampleRate)
      .arg(read->sourceChannels)
      .arg(read->samples.size());
}

// The same bits (NaN payloads and the sign of zero among them). An empty vector's data may be
// null, which memcmp must not be given even for no bytes.
bool samePattern(float a, float b) { return std::bit_cast<std::uint32_t>(a) == std::bit_cast<std::uint32_t>(b); }

// The same result to the bit, or the same kind of failure.
void expectSameReading(const Expected<DecodedAudio, MediaReaderError>& ours,
                       const Expected<DecodedAudio, MediaReaderError>& ffmpeg) {
  // A failed ASSERT leaves this helper but not the calling test, so the loop over the cases goes
  // on to the next shape.
  ASSERT_EQ(ours.hasValue(), ffmpeg.hasValue()) << "ours: " << describe(ours).toStdString()
                                                << "; FFmpeg: " << describe(ffmpeg).toStdString();
  if (!ours) {
    // The kind has to match but the detail text does not, as two readers may word the same failure
    // differently.
    EXPECT_EQ(ours.error().kind, ffmpeg.error().kind);
    return;
  }
  EXPECT_EQ(describe(ours), describe(ffmpeg));
  ASSERT_EQ(ours->samples.size(), ffmpeg->samples.size());
  EXPECT_TRUE(std::equal(ours->samples.begin(), ours->samples.end(), ffmpeg->samples.begin(), samePattern));
}

// Chunks are kept apart rather than joined, so that a stream which splits the same samples at
// other places counts as different.
struct StreamReading {
  std::vector<std::vector<float>> chunks;
  double durationSeconds = 0;
  bool durationIsDeclared = false;
  std::optional<MediaReaderError::Kind> failure;
};

// Reads a stream to its end in chunks of a size that splits frames of any channel count.
StreamReading readStream(Expected<std::unique_ptr<AudioFileStream>, MediaReaderError> opened) {
  StreamReading reading;
  if (!opened) {
    reading.failure = opened.error().kind;
    return reading;
  }
  reading.durationSeconds = (*opened)->durationSeconds();
  reading.durationIsDeclared = (*opened)->durationIsDeclared();
  // The bound ends the test even if a stream never returns a short chunk.
  for (int guard = 0; guard < 100000; ++guard) {
    // 1001 samples is no multiple of 2 or 6, so chunk ends fall inside stereo and six-channel
    // frames: 1001 is 166 six-channel frames and 5 samples.
    auto chunk = (*opened)->read(1001);
    if (!chunk) {
      reading.failure = chunk.error().kind;
      break;
    }
    // A short chunk marks the end, so 4000 samples arrive as three chunks of 1001 and one of 997.
    // The size has to be taken before the chunk is moved away on the next line.
    const bool last = chunk->size() < 1001;
    reading.chunks.push_back(std::move(chunk).value());
    if (last) break;
  }
  return reading;
}

// Durations are compared exactly, without a tolerance. When both streams fail alike, the chunks
// read before the failure must still match.
void expectSameStream(const StreamReading& ours, const StreamReading& ffmpeg) {
  EXPECT_EQ(ours.failure, ffmpeg.failure);
  EXPECT_EQ(ours.durationSeconds, ffmpeg.durationSeconds);
  EXPECT_EQ(ours.durationIsDeclared, ffmpeg.durationIsDeclared);
  ASSERT_EQ(ours.chunks.size(), ffmpeg.chunks.size());
  for (size_t i = 0; i < ours.chunks.size(); ++i) {
    ASSERT_EQ(ours.chunks[i].size(), ffmpeg.chunks[i].size()) << "chunk " << i;
    EXPECT_TRUE(std::equal(ours.chunks[i].begin(), ours.chunks[i].end(), ffmpeg.chunks[i].begin(), samePattern))
        << "chunk " << i;
  }
}

class WavMediaReaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A failed check here keeps the test body from running, so the tests may use the folder and
    // codecs without checking them again.
    ASSERT_TRUE(folder.isValid());
    const auto loaded = mediaCodecs();
    ASSERT_TRUE(loaded) << loaded.error().detail.toStdString();
    codecs = *loaded;
  }

  // Numbers the files so that each case has its own path. The QFile closes on return, which puts
  // the bytes on disk before a reader opens them.
  QString write(const QByteArray& bytes) {
    const QString path = folder.filePath(QStringLiteral("case-%1.wav").arg(++files));
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size());
    return path;
  }

  QTemporaryDir folder;
  const MediaCodecs* codecs = nullptr;
  int files = 0;
};

// The two flags say whether the direct reader takes the file or declines it with an empty
// optional. Declining is not an error: the file then goes to FFmpeg.
struct WavCase {
  const char* name;
  WavShape shape;
  AudioOutputFormat format;
  bool oursWhole;   // our reader takes it when read at once
  bool oursStream;  // and when streamed
};

// The body is 17 bytes long, an odd size, so chunk() pads it and a reader that ignores the padding
// loses its place.
QByteArray listChunk() { return chunk("LIST", QByteArray("INFOISFT") + le(5, 4) + QByteArray("Lavf\0", 5)); }

// No row expects a file to be streamed but not read whole. Cut files are read whole but not
// streamed. For the stereo 16-bit row, 16000 bytes less 3 leave 3999 whole frames and one stray
// byte. The declared length 4001 * 2 is 8002 bytes, which is 2000 float frames and 2 bytes over.
const WavCase cases[] = {
    // The layouts our recorders write, read as the engine and file transcription ask for them.
    {"float mono 16 kHz, as recorded", {}, {16000, 1}, true, true},
    {"float mono 16 kHz, in its own layout", {}, {}, true, true},
    {"16-bit mono", {.formatTag = 1, .bits = 16}, {16000, 1}, true, true},
    {"16-bit stereo 44.1 kHz kept stereo", {.formatTag = 1, .channels = 2, .sampleRate = 44100, .bits = 16}, {}, true, true},
    {"float stereo 48 kHz asked as it is", {.channels = 2, .sampleRate = 48000}, {48000, 2}, true, true},
    {"16-bit, six channels", {.formatTag = 1, .channels = 6, .bits = 16, .frames = 999}, {}, true, true},
    {"no samples", {.frames = 0}, {16000, 1}, true, false},
    {"one frame", {.formatTag = 1, .bits = 16, .frames = 1}, {16000, 1}, true, true},
    // The extensible form of the same layouts.
    {"extensible float mono, no mask", {.extensible = true}, {16000, 1}, true, true},
    {"extensible float mono, centre", {.extensible = true, .channelMask = 0x4}, {16000, 1}, true, true},
    {"extensible float mono, valid bits unset", {.extensible = true, .validBits = 0}, {16000, 1}, true, true},
    {"extensible 16-bit stereo, left and right",
     {.formatTag = 1, .channels = 2, .bits = 16, .extensible = true, .channelMask = 0x3}, {}, true, true},
    // Other chunks around the samples.
    {"fact and odd-sized chunks before the data", {.fact = 4000, .before = chunk("junk", "abc") + listChunk()}, {16000, 1}, true, true},
    {"a list chunk after the data", {.formatTag = 1, .bits = 16, .after = listChunk()}, {16000, 1}, true, true},
    {"a second format chunk", {.before = chunk("fmt ", le(1, 2) + le(2, 2) + le(8000, 4) + le(32000, 4) + le(4, 2) + le(16, 2))},
     {16000, 1}, true, true},
    // Recordings cut short by a crash or a full disk.
    {"a partial last frame", {.formatTag = 1, .channels = 2, .bits = 16, .cutBytes = 3}, {}, true, false},
    {"a partial last float frame", {.cutBytes = 1}, {16000, 1}, true, false},
    {"a header longer than the file", {.cutBytes = 1000}, {16000, 1}, true, false},
    {"a header longer than the file, with a fact chunk", {.fact = 4000, .cutBytes = 999}, {16000, 1}, true, false},
    {"a header never closed (length 0)", {.fact = 0, .declaredBytes = 0}, {16000, 1}, true, false},
    {"a header never closed (length 0), cut in a frame", {.declaredBytes = 0, .cutBytes = 2}, {16000, 1}, true, false},
    {"a header never closed (length 0xFFFFFFFF)", {.formatTag = 1, .bits = 16, .declaredBytes = 0xFFFFFFFFu}, {16000, 1}, true, false},
    {"a header never closed, nothing recorded", {.frames = 0, .declaredBytes = 0}, {16000, 1}, true, false},
    {"a data length short of the samples", {.declaredBytes = 4001 * 2}, {16000, 1}, true, true},
    // Files FFmpeg reads another way: left to it.
    {"a resample", {.sampleRate = 48000}, {16000, 1}, false, false},
    {"a downmix", {.formatTag = 1, .channels = 2, .bits = 16}, {16000, 1}, false, false},
    {"an upmix", {}, {16000, 2}, false, false},
    {"24-bit samples", {.formatTag = 1, .bits = 24}, {}, false, false},
    {"8-bit samples", {.formatTag = 1, .bits = 8}, {}, false, false},
    {"extensible mono on the left channel", {.extensible = true, .channelMask = 0x1}, {16000, 1}, false, false},
    {"extensible 16-bit with 12 valid bits", {.formatTag = 1, .bits = 16, .extensible = true, .validBits = 12}, {}, false, false},
    {"extensible with a foreign sub-format", {.extensible = true, .foreignSubFormat = true}, {}, false, false},
    {"16-bit samples that open like S/PDIF", {.formatTag = 1, .bits = 16, .firstBytes = QByteArray::fromHex("72f81f4e0100")}, {},
     false, false},
    {"a second data chunk", {.after = chunk("data", QByteArray(400, '\x11'))}, {16000, 1}, false, false},
};

TEST_F(WavMediaReaderTest, ReadsEveryRecordingLayoutAsTheFfmpegPathDoes) {
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = write(wavBytes(c.shape));
    const auto ours = readWavAudio(path, c.format);
    // Checked apart from the samples, since a file wrongly left to FFmpeg would still read
    // correctly through the application's reader.
    EXPECT_EQ(ours.has_value(), c.oursWhole);
    const auto ffmpeg = codecs->mediaReader()->readAudio(path, c.format);
    // What the application reads goes through ours where ours takes the file, else through FFmpeg.
    expectSameReading(systemMediaReader()->readAudio(path, c.format), ffmpeg);
    if (ours) expectSameReading(*ours, ffmpeg);
  }
}

TEST_F(WavMediaReaderTest, StreamsEveryRecordingLayoutAsTheFfmpegPathDoes) {
  for (const WavCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = write(wavBytes(c.shape));
    auto ours = openWavAudioFileStream(path, c.format);
    EXPECT_EQ(ours.has_value(), c.oursStream);
    const StreamReading ffmpeg = readStream(codecs->openAudioFileStream(path, c.format));
    expectSameStream(readStream(openAudioFileStream(path, c.format)), ffmpeg);
    // The stream is moved in because readStream reads it to its end and can't start again; each of
    // the three readings opens the file anew.
    if (ours) expectSameStream(readStream(std::move(*ours)), ffmpeg);
  }
}

TEST_F(WavMediaReaderTest, ARecordingStillBeingWrittenReadsAsTheFfmpegPathReadsIt) {
  // The recorder's own file while it records: its header still says no samples.
  WavFileWriter writer;
  ASSERT_TRUE(writer.open(folder.filePath(QStringLiteral("live.wav")), 16000));
  // Three seconds and 7 samples, so the length is not a whole number of seconds.
  std::vector<float> samples(16000 * 3 + 7);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::sin(static_cast<float>(i) * 0.003f);
  ASSERT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
  // The unfinished recording lies under a temporary name with a varying ending, so it is found by
  // pattern, and there must be exactly one.
  const QStringList partial = QDir(folder.path()).entryList({QStringLiteral("live.wav.partial-*")}, QDir::Files);
  ASSERT_EQ(partial.size(), 1);
  const QString path = folder.filePath(partial.first());

  const auto ours = readWavAudio(path, {16000, 1});
  ASSERT_TRUE(ours.has_value());
  ASSERT_TRUE(ours->hasValue()) << ours->error().detail.toStdString();
  // The writer is still open here, so equality shows that the samples can be read from the file as
  // soon as write() has returned.
  EXPECT_EQ((*ours)->samples, samples);
  expectSameReading(*ours, codecs->mediaReader()->readAudio(path, {16000, 1}));
  writer.abandon();
}

TEST_F(WavMediaReaderTest, AScratchFileEndsAsTheKeptOneDoes) {
  // Made once outside the loop, so the kept and the scratch file are held to the same samples.
  std::vector<float> samples(16000 + 11);
  for (size_t i = 0; i < samples.size(); ++i) samples[i] = std::cos(static_cast<float>(i) * 0.007f);
  for (const bool scratch : {false, true}) {
    SCOPED_TRACE(scratch ? "scratch" : "kept");
    const QString path = folder.filePath(scratch ? QStringLiteral("scratch.wav") : QStringLiteral("kept.wav"));
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(path, 16000));
    ASSERT_TRUE(writer.write(samples.data(), static_cast<long long>(samples.size())));
    ASSERT_TRUE(scratch ? writer.finishScratch() : writer.finish());
    // At its name, whole, and nothing of it left under a temporary name.
    EXPECT_TRUE(QDir(folder.path()).entryList({QStringLiteral("*.partial-*")}, QDir::Files).isEmpty());
    const auto ours = readWavAudio(path, {16000, 1});
    ASSERT_TRUE(ours.has_value());
    ASSERT_TRUE(ours->hasValue()) << ours->error().detail.toStdString();
    EXPECT_EQ((*ours)->samples, samples);
    // A finished writer finishes nothing more.
    EXPECT_FALSE(writer.finishScratch());
  }
}

TEST_F(WavMediaReaderTest, AMissingFileFailsAsInTheFfmpegPath) {
  const QString path = folder.filePath(QStringLiteral("gone.wav"));
  const auto ours = readWavAudio(path, {16000, 1});
  // The outer optional holds a value and the inner result an error: the direct reader answers for
  // a missing file itself instead of leaving it to FFmpeg.
  ASSERT_TRUE(ours.has_value());
  ASSERT_FALSE(ours->hasValue());
  const auto ffmpeg = codecs->mediaReader()->readAudio(path, {16000, 1});
  ASSERT_FALSE(ffmpeg.hasValue());
  EXPECT_EQ(ours->error().kind, ffmpeg.error().kind);
  // Here the detail text must match too, which expectSameReading does not ask for.
  EXPECT_EQ(ours->error().detail, ffmpeg.error().detail);
  const auto stream = openAudioFileStream(path, {16000, 1});
  ASSERT_FALSE(stream.hasValue());
  EXPECT_EQ(stream.error().kind, MediaReaderError::Kind::cannotOpen);
}

}  // namespace
}  // namespace pellumar::platform
