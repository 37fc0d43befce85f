#include "pellumar/platform/audio/MediaReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <utility>
#include <vector>

#include "pellumar/testing/fixtures/AudioFixtures.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "posix/MediaCodecsLoader.h"

namespace pellumar::platform {
namespace {

using testing::SpeechFixtures;

// Files made with ffmpeg and sox in a private folder, the way users' files come.
class FfmpegMediaReaderTest : public ::testing::Test {
 protected:
  // A tone of `seconds` through ffmpeg with the given output options.
  QString tone(const QString& name, double seconds, const QStringList& options) {
    const QString path = folder.filePath(name);
    const auto made = SpeechFixtures::run("ffmpeg", QStringList{"-v", "error", "-y", "-f", "lavfi", "-i",
                                                                QStringLiteral("sine=f=440:d=%1").arg(seconds)} +
                                                        options + QStringList{path});
    EXPECT_TRUE(made) << (made ? std::string() : made.error().message.toStdString());
    return path;
  }

  QString joined(const QString& name, const QString& first, const QString& second) {
    const QString path = folder.filePath(name);
    QFile out(path), a(first), b(second);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly) && a.open(QIODevice::ReadOnly) && b.open(QIODevice::ReadOnly));
    out.write(a.readAll());
    out.write(b.readAll());
    return path;
  }

  // The WAV files below through both paths: what the application reads (our own reader where it
  // takes the file) and FFmpeg itself.
  std::vector<std::pair<const char*, std::shared_ptr<const MediaReader>>> bothReaders() {
    const auto codecs = mediaCodecs();
    EXPECT_TRUE(codecs) << codecs.error().detail.toStdString();
    if (!codecs) return {};
    return {{"the system reader", systemMediaReader()}, {"FFmpeg", (*codecs)->mediaReader()}};
  }

  QTemporaryDir folder;
  std::shared_ptr<const MediaReader> reader = systemMediaReader();
};

TEST_F(FfmpegMediaReaderTest, StreamsWhoseLayoutChangesMidwayDecodeWhole) {
  // Two files joined byte-wise, the second with fewer channels (and for AAC another rate).
  const struct {
    const char* extension;
    QStringList first;
    QStringList second;
  } cases[] = {
      {"mp3", {"-ac", "2", "-ar", "44100"}, {"-ac", "1", "-ar", "44100"}},
      {"aac", {"-ac", "2", "-ar", "44100"}, {"-ac", "1", "-ar", "22050"}},
      {"mp3", {"-ac", "1", "-ar", "22050"}, {"-ac", "2", "-ar", "22050"}},
  };
  for (const auto& c : cases) {
    const QString extension = QString::fromLatin1(c.extension);
    const QString first = tone("first." + extension, 2, c.first);
    const QString second = tone("second." + extension, 2, c.second);
    const QString mixed = joined("mixed." + extension, first, second);
    SCOPED_TRACE(mixed.toStdString() + " " + c.first.join(' ').toStdString());

    const auto speech = reader->readAudio(mixed, {16000, 1});
    ASSERT_TRUE(speech.hasValue()) << speech.error().detail.toStdString();
    EXPECT_NEAR(static_cast<double>(speech->frameCount()) / 16000.0, 4.0, 0.2);

    // Kept in the source layout, the whole stream stays in the first part's layout.
    const auto source = reader->readAudio(mixed, {});
    ASSERT_TRUE(source.hasValue()) << source.error().detail.toStdString();
    EXPECT_EQ(source->channels, c.first[1].toInt());
    EXPECT_EQ(source->sampleRate, c.first[3].toInt());
    EXPECT_NEAR(static_cast<double>(source->frameCount()) / source->sampleRate, 4.0, 0.2);
  }
}

TEST_F(FfmpegMediaReaderTest, ARecordingIsHeldOnceWithoutRoomToGrow) {
  // A minute as the recorder writes it: 16 kHz mono float. Grown a packet at a time, its buffer
  // would be copied at each doubling and end with up to as much unused room again.
  const QString minute = tone("minute.wav", 60, {"-ar", "16000", "-ac", "1", "-c:a", "pcm_f32le"});
  for (const auto& [name, each] : bothReaders()) {
    SCOPED_TRACE(name);
    const auto read = each->readAudio(minute, {16000, 1});
    ASSERT_TRUE(read) << read.error().detail.toStdString();
    ASSERT_EQ(read->samples.size(), 60u * 16000u);
    EXPECT_LE(read->samples.capacity(), read->samples.size() + 16000u);
    // Room for the half second the engine puts in front, so that it pads in place.
    EXPECT_GE(read->samples.capacity(), read->samples.size() + 8000u);
  }
}

TEST_F(FfmpegMediaReaderTest, ImpossibleFormatsAreRefusedBeforeDecoding) {
  // A 110 kB file whose header claims 1 Hz would decode to hours of samples and gigabytes.
  const struct {
    const char* name;
    quint32 sampleRate;
    quint16 channels;
  } cases[] = {
      {"1 Hz", 1, 1},
      {"999 Hz", 999, 1},
      {"a million Hz", 1000000, 1},
      {"no channels", 16000, 0},
  };
  const QString lowest = tone(QStringLiteral("lowest.wav"), 1, {"-ac", "1", "-ar", "16000", "-c:a", "pcm_s16le"});
  ASSERT_TRUE(testing::rewriteWavFormat(lowest, 1000, 1));
  for (const auto& [name, each] : bothReaders()) {
    SCOPED_TRACE(name);
    for (const auto& c : cases) {
      const QString path = tone(QStringLiteral("damaged.wav"), 3.4, {"-ac", "1", "-ar", "16000", "-c:a", "pcm_s16le"});
      ASSERT_TRUE(testing::rewriteWavFormat(path, c.sampleRate, c.channels)) << c.name;
      const auto read = each->readAudio(path, {16000, 1});
      ASSERT_FALSE(read.hasValue()) << c.name << ": " << read->samples.size() << " samples";
      EXPECT_FALSE(read.error().detail.isEmpty()) << c.name;
    }
    // The edges of the range are real formats.
    const auto slow = each->readAudio(lowest, {});
    ASSERT_TRUE(slow.hasValue()) << slow.error().detail.toStdString();
    EXPECT_EQ(slow->frameCount(), 16000);
  }
}

// A FIFO put where a recording should be would keep FFmpeg waiting for a writer, and the zero
// device would be probed without end: each is refused as a file that cannot be opened, at once,
// by both readers and by the stream a long file is read through.
TEST_F(FfmpegMediaReaderTest, AFifoOrADeviceInAFilesPlaceIsRefusedWithoutWaiting) {
  const QString fifo = folder.filePath(QStringLiteral("take.wav"));
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString device = folder.filePath(QStringLiteral("zero.wav"));
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), device));
  const auto codecs = mediaCodecs();
  ASSERT_TRUE(codecs) << codecs.error().detail.toStdString();
  for (const QString& path : {fifo, device}) {
    SCOPED_TRACE(path.toStdString());
    for (const auto& [name, each] : bothReaders()) {
      SCOPED_TRACE(name);
      const auto read = each->readAudio(path, {16000, 1});
      ASSERT_FALSE(read.hasValue());
      EXPECT_EQ(read.error().kind, MediaReaderError::Kind::cannotOpen);
    }
    const auto stream = (*codecs)->openAudioFileStream(path, {16000, 1});
    ASSERT_FALSE(stream.hasValue());
    EXPECT_EQ(stream.error().kind, MediaReaderError::Kind::cannotOpen);
  }
}

// A file to transcribe is read as the recording it is, never as directions to others: a playlist
// or a list of files given an audio file's name would have FFmpeg decode the files it names (here
// a recording beside it) or fetch them from the network. Each is refused as a file that cannot be
// opened, by the reader and by the stream; the recording they name opens on its own.
TEST_F(FfmpegMediaReaderTest, APlaylistOrAListOfFilesIsNeverFollowed) {
  const QString named = tone(QStringLiteral("private.wav"), 1, {"-ac", "1", "-ar", "16000", "-c:a", "pcm_s16le"});
  const struct {
    const char* name;
    QByteArray contents;
  } cases[] = {
      {"talk.mp3", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\nprivate.wav\n#EXT-X-ENDLIST\n"},
      {"meeting.m4a", "#EXTM3U\n#EXT-X-TARGETDURATION:1\n#EXTINF:1,\n" + QFile::encodeName(named) + "\n#EXT-X-ENDLIST\n"},
      {"notes.wav", "ffconcat version 1.0\nfile 'private.wav'\n"},
      {"notes.flac", "ffconcat version 1.0\nfile private.wav\nfile private.wav\n"},
  };
  const auto codecs = mediaCodecs();
  ASSERT_TRUE(codecs) << codecs.error().detail.toStdString();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString path = folder.filePath(QString::fromUtf8(c.name));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(c.contents);
    file.close();
    for (const auto& [name, each] : bothReaders()) {
      SCOPED_TRACE(name);
      const auto read = each->readAudio(path, {16000, 1});
      ASSERT_FALSE(read.hasValue()) << read->samples.size() << " samples of the file it names";
      EXPECT_EQ(read.error().kind, MediaReaderError::Kind::cannotOpen);
    }
    const auto stream = (*codecs)->openAudioFileStream(path, {16000, 1});
    ASSERT_FALSE(stream.hasValue()) << "a stream of the file it names";
    EXPECT_EQ(stream.error().kind, MediaReaderError::Kind::cannotOpen);
  }
  const auto itself = (*codecs)->mediaReader()->readAudio(named, {16000, 1});
  ASSERT_TRUE(itself.hasValue()) << itself.error().detail.toStdString();
  EXPECT_EQ(itself->frameCount(), 16000);
}

TEST_F(FfmpegMediaReaderTest, AWavCutInsideItsLastFrameKeepsEveryWholeFrame) {
  const QString path = folder.filePath(QStringLiteral("cut.wav"));
  const auto made =
      SpeechFixtures::run("sox", {"-n", "-r", "16000", "-c", "2", "-b", "16", path, "synth", "1", "sine", "300"});
  ASSERT_TRUE(made) << (made ? std::string() : made.error().message.toStdString());
  QFile file(path);
  const qint64 whole = file.size();
  // One byte past the last frame's first three: the frame itself is incomplete.
  for (const auto& [name, each] : bothReaders()) {
    SCOPED_TRACE(name);
    for (const qint64 cut : {qint64{1}, qint64{3}, qint64{4 * 100 + 1}}) {
      ASSERT_TRUE(file.resize(whole - cut));
      const auto read = each->readAudio(path, {});
      ASSERT_TRUE(read.hasValue()) << cut << ": " << read.error().detail.toStdString();
      EXPECT_EQ(read->channels, 2);
      EXPECT_EQ(read->frameCount(), 16000 - (cut + 3) / 4) << cut;
      ASSERT_TRUE(file.resize(whole));
    }
  }
}

}  // namespace
}  // namespace pellumar::platform
