/*
 * Reads audio files chunk by chunk and checks the sample counts, the pitch, the stated duration
 * and the errors. Most inputs are made on the spot by sox or ffmpeg, while the WAV files with an
 * overstated length are written byte by byte. A test opens a reader with a chunk length in seconds
 * and calls nextChunk() until it returns an empty chunk, which marks the end, or an error. Samples
 * come out as one channel at 16 kHz whatever the source, so the expected counts are seconds times
 * 16,000.
 */
#include "pellumar/runtime/filetranscription/StreamingAudioFileReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

namespace pellumar {
namespace {

// Each test gets a temporary folder of its own, so fixtures with the same name in different tests
// never meet.
class StreamingAudioFileReaderTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return folder.filePath(name); }

  // Runs sox or ffmpeg to make a fixture; fails the test when the tool does.
  void make(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.start(program, arguments);
    // False on a timeout of 60 seconds and also when the program could not be started, so a
    // missing tool fails here and not at the exit code.
    ASSERT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  }

  // Collects samples until the first empty chunk. An error is recorded as a test failure and ends
  // the loop too, returning what was read before it. `sizes` receives the non-empty chunks only,
  // so the closing empty one never appears in it.
  static std::vector<float> readAll(StreamingAudioFileReader& reader, std::vector<qsizetype>* sizes = nullptr) {
    std::vector<float> all;
    while (true) {
      auto chunk = reader.nextChunk();
      // EXPECT and not ASSERT, because the fatal macros return without a value and this function
      // has to return one.
      EXPECT_TRUE(chunk) << (chunk ? "" : chunk.error().errorDescription().toStdString());
      // The error has to be tested first: only a successful result holds a vector to ask for its
      // size.
      if (!chunk || chunk->empty()) return all;
      if (sizes) sizes->push_back(static_cast<qsizetype>(chunk->size()));
      all.insert(all.end(), chunk->begin(), chunk->end());
    }
  }

  QTemporaryDir folder;
};

TEST_F(StreamingAudioFileReaderTest, AWavFileComesInChunksOfOneSecondAndTheRest) {
  make(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                               QStringLiteral("1"), path(QStringLiteral("tone.wav")), QStringLiteral("synth"),
                               QStringLiteral("2.5"), QStringLiteral("sine"), QStringLiteral("300")});
  auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("tone.wav"))), 1.0);
  ASSERT_TRUE(reader) << reader.error().errorDescription().toStdString();
  EXPECT_EQ((*reader)->chunkSamples(), 16000);
  EXPECT_NEAR((*reader)->durationSeconds(), 2.5, 0.01);
  std::vector<qsizetype> sizes;
  readAll(**reader, &sizes);
  // 2.5 s at 16,000 samples a second is 40,000 samples: two full chunks of 16,000 and a last one
  // of 8,000, which is handed over short and not padded.
  EXPECT_EQ(sizes, (std::vector<qsizetype>{16000, 16000, 8000}));
  EXPECT_EQ((*reader)->samplesRead(), 40000);
  // Exhausted, it keeps answering nothing.
  auto after = (*reader)->nextChunk();
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->empty());
  // A tiny chunk length still gives chunks of 1,024 samples.
  auto small = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("tone.wav"))), 0.001);
  ASSERT_TRUE(small);
  // 0.001 s would be 16 samples, so the lower limit applies.
  EXPECT_EQ((*small)->chunkSamples(), 1024);
}

TEST_F(StreamingAudioFileReaderTest, StereoAt44KilohertzKeepsItsPitch) {
  make(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                               QStringLiteral("2"), path(QStringLiteral("a440.wav")), QStringLiteral("synth"),
                               QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440")});
  auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("a440.wav"))), 1.0);
  ASSERT_TRUE(reader);
  const std::vector<float> samples = readAll(**reader);
  // Three seconds hold 132,300 frames at 44.1 kHz and 48,000 at 16 kHz. Two channels passed on
  // interleaved would give twice that. The 16 samples of slack leave room for the resampler's
  // edges.
  ASSERT_NEAR(static_cast<double>(samples.size()), 48000, 16);
  long long rising = 0;
  // A sine crosses zero upwards once per cycle, so 440 Hz over 3 s gives about 1,320 crossings. A
  // sample of exactly 0 counts as already risen, which keeps one crossing from being counted
  // twice.
  for (size_t i = 1; i < samples.size(); ++i) rising += samples[i - 1] < 0 && samples[i] >= 0;
  EXPECT_NEAR(static_cast<double>(rising) / 3.0, 440, 2);
}

TEST_F(StreamingAudioFileReaderTest, AVideoWithoutSoundSaysSoAndNamesTheFile) {
  make(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                  QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x64:d=1"), QStringLiteral("-c:v"),
                                  QStringLiteral("mpeg4"), path(QStringLiteral("silent film.mp4"))});
  const auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("silent film.mp4"))), 1.0);
  ASSERT_FALSE(reader);
  // The error carries the bare file name, without its folder and with its space intact after the
  // trip through a URL.
  EXPECT_EQ(reader.error(), FileTranscriptionError::noAudioTrack(QStringLiteral("silent film.mp4")));
}

TEST_F(StreamingAudioFileReaderTest, TheSoundTrackOfAVideoIsRead) {
  make(QStringLiteral("ffmpeg"),
       {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("color=c=black:s=64x64:d=2"), QStringLiteral("-f"), QStringLiteral("lavfi"), QStringLiteral("-i"),
        QStringLiteral("sine=frequency=500:duration=2"), QStringLiteral("-c:v"), QStringLiteral("mpeg4"),
        QStringLiteral("-c:a"), QStringLiteral("aac"), QStringLiteral("-shortest"), path(QStringLiteral("clip.mp4"))});
  auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("clip.mp4"))), 1.0);
  ASSERT_TRUE(reader) << reader.error().errorDescription().toStdString();
  EXPECT_NEAR((*reader)->durationSeconds(), 2.0, 0.2);
  // 2 s are 32,000 samples. AAC codes sound in fixed blocks, so the decoded length need not match
  // exactly; 1,600 samples allow a tenth of a second.
  EXPECT_NEAR(static_cast<double>(readAll(**reader).size()), 32000, 1600);
}

// A recording whose container states more than it holds. One rule for every kind of file: sound
// that ends before the first chunk is complete and holds less than half the stated length is no
// recording worth transcribing; sound that goes on past that is read to where it ends, as a
// dictation's loader reads it. A recording cut off later used to be refused whole at its end,
// losing all that had been read of it. (A WAV header's data size that the file cannot hold states
// nothing: such a file is read as long as it is.)
struct StatedLengthCase {
  // Becomes the last part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  enum class Kind { flac, mp3, wav } kind;
  double keptSeconds;  // of the 60 s (a WAV: 10 hours) the file states
  bool refused;
};

// The base fixture is already a Test, so only the parameter interface is added; TestWithParam
// would bring in a second Test base.
class StatedLengthTable : public StreamingAudioFileReaderTest,
                          public ::testing::WithParamInterface<StatedLengthCase> {
 protected:
  // Noise at 16 kHz that the container says lasts a minute, cut off after about `kept` seconds.
  QString compressedFile(StatedLengthCase::Kind kind, double kept) {
    const bool flac = kind == StatedLengthCase::Kind::flac;
    const QString whole = path(flac ? QStringLiteral("whole.flac") : QStringLiteral("whole.mp3"));
    // Noise hardly compresses and stays alike throughout, so a share of the bytes is roughly the
    // same share of the time. For the MP3, 64 kbit/s over 60 s is about 480,000 bytes, and keeping
    // 5 s leaves about 40,000. The stated length stands at the front of the file and so survives
    // the cut.
    make(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                    QStringLiteral("-i"), QStringLiteral("anoisesrc=d=60:c=white:r=16000:a=0.3"),
                                    QStringLiteral("-ac"), QStringLiteral("1"), QStringLiteral("-b:a"), QStringLiteral("64k"), whole});
    QFile file(whole);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    const QString cut = path(flac ? QStringLiteral("cut.flac") : QStringLiteral("cut.mp3"));
    QFile out(cut);
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    // FLAC's stream header and metadata take a few hundred bytes before the first frame.
    out.write(bytes.left(static_cast<qsizetype>(static_cast<double>(bytes.size()) * kept / 60.0) + (flac ? 200 : 0)));
    // Both files close as the function returns, which flushes the cut one before a reader opens
    // it.
    return cut;
  }

  // A 16-bit WAV whose header states ten hours of sound, with `kept` seconds of it in the file.
  QString wavFile(double kept) {
    // 0.4 s gives 6,400 frames, or 12,800 bytes of samples at two bytes each.
    const auto frames = static_cast<quint32>(kept * 16000);
    // Seconds times rate times two bytes comes to 1,152,000,000, which still fits the header's
    // unsigned 32-bit size field.
    const quint32 stated = 10u * 3600u * 16000u * 2u;
    QByteArray header("RIFF");
    const auto put32 = [&](quint32 value) {
      // WAV stores numbers with the lowest byte first. Shifting writes them so on any host: 16000
      // is 0x3E80 and becomes 80 3E 00 00.
      for (int shift = 0; shift < 32; shift += 8) header.append(static_cast<char>((value >> shift) & 0xFF));
    };
    const auto put16 = [&](quint16 value) {
      header.append(static_cast<char>(value & 0xFF));
      header.append(static_cast<char>(value >> 8));
    };
    // The RIFF size counts what follows it: 4 bytes for WAVE, 24 for the format chunk and 8 for
    // the data chunk's own header, 36 in all, plus the samples.
    put32(36 + stated);
    header.append("WAVEfmt ");
    // The format chunk's body is 16 bytes: PCM, one channel, 16,000 frames a second, 32,000 bytes
    // a second, 2 bytes a frame and 16 bits a sample. The rate, frame size and byte rate have to
    // agree when one of them changes.
    put32(16);
    put16(1);
    put16(1);
    put32(16000);
    put32(32000);
    put16(2);
    put16(16);
    header.append("data");
    put32(stated);
    QByteArray samples;
    for (quint32 i = 0; i < frames; ++i) {
      // A peak of 8,000 stays well inside the 16-bit range, so the conversion cannot overflow.
      const auto value = static_cast<qint16>(8000.0 * std::sin(2 * 3.14159265358979 * 300.0 * i / 16000.0));
      samples.append(static_cast<char>(value & 0xFF));
      samples.append(static_cast<char>((value >> 8) & 0xFF));
    }
    QFile out(path(QStringLiteral("claims ten hours.wav")));
    EXPECT_TRUE(out.open(QIODevice::WriteOnly));
    out.write(header + samples);
    return out.fileName();
  }
};

TEST_P(StatedLengthTable, SoundEndingInTheFirstChunkShortOfHalfIsRefusedAndLaterSoundIsReadToItsEnd) {
  const StatedLengthCase& c = GetParam();
  const QString file = c.kind == StatedLengthCase::Kind::wav ? wavFile(c.keptSeconds) : compressedFile(c.kind, c.keptSeconds);
  const QString name = QFileInfo(file).fileName();
  auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(file), 1.0);
  // Opening succeeds for the refused rows as well; the refusal comes from the first nextChunk().
  ASSERT_TRUE(reader) << reader.error().errorDescription().toStdString();
  std::vector<float> all;
  // Lives outside the loop so that the result which ended it can be examined: an error for a
  // refused file, an empty chunk for one read to its end. readAll() would not do here, since it
  // counts the expected error as a failure. The empty start value is overwritten before it is
  // tested.
  Expected<std::vector<float>, FileTranscriptionError> chunk = std::vector<float>{};
  while ((chunk = (*reader)->nextChunk()) && !chunk->empty()) all.insert(all.end(), chunk->begin(), chunk->end());
  if (c.refused) {
    ASSERT_FALSE(chunk);
    EXPECT_EQ(chunk.error(), FileTranscriptionError::unreadableAudio(name));
    EXPECT_TRUE(all.empty()) << "refused on the first chunk";
    return;
  }
  ASSERT_TRUE(chunk) << chunk.error().errorDescription().toStdString();
  // The compressed files are cut by a share of their bytes, possibly inside a frame, so their
  // length only comes near the nominal seconds.
  EXPECT_NEAR(static_cast<double>(all.size()) / 16000.0, c.keptSeconds, 0.6);
  // Exhausted, it keeps answering nothing.
  const auto after = (*reader)->nextChunk();
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->empty());
}

using StatedKind = StatedLengthCase::Kind;
// The 5 s rows hold far less than half of the 60 s stated, yet they fill the first chunk of 1 s
// and are read on; the 0.3 s rows fail on both counts. The 0.4 s WAV also ends inside the first
// chunk but is accepted, because its header states over a billion bytes in a file of 12,844.
INSTANTIATE_TEST_SUITE_P(
    StreamingAudioFileReader, StatedLengthTable,
    ::testing::Values(StatedLengthCase{"FlacCutToAFewTenthsOfASecond", StatedKind::flac, 0.3, true},
                      StatedLengthCase{"FlacCutAfterFiveSeconds", StatedKind::flac, 5, false},
                      StatedLengthCase{"Mp3CutToAFewTenthsOfASecond", StatedKind::mp3, 0.3, true},
                      StatedLengthCase{"Mp3CutAfterFiveSeconds", StatedKind::mp3, 5, false},
                      StatedLengthCase{"WavClaimingTenHoursWithPointFourSeconds", StatedKind::wav, 0.4, false},
                      StatedLengthCase{"WavClaimingTenHoursWithOneSecond", StatedKind::wav, 1, false},
                      StatedLengthCase{"WavClaimingTenHoursWithFiveSeconds", StatedKind::wav, 5, false}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(StreamingAudioFileReaderTest, ACompleteRecordingReadsToItsStatedEnd) {
  make(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                               QStringLiteral("1"), path(QStringLiteral("long.flac")), QStringLiteral("synth"),
                               QStringLiteral("60"), QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.3")});
  auto complete = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("long.flac"))), 1.0);
  ASSERT_TRUE(complete);
  EXPECT_NEAR((*complete)->durationSeconds(), 60, 0.01);
  // 60 s times 16,000. The count can be exact because FLAC is lossless and the file is already at
  // the reader's rate, so nothing is resampled.
  EXPECT_EQ(readAll(**complete).size(), 960'000u);
}

TEST_F(StreamingAudioFileReaderTest, WhatIsNoRecordingIsUnreadableByName) {
  QFile text(path(QStringLiteral("notes.mp3")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("these are not the sounds you are looking for\n");
  // Closing flushes the text to disk; the reader opens the same path while this object still
  // exists.
  text.close();
  struct Case {
    QString file;
    QString name;
  };
  // Wrong contents, no file at all and a folder give the same error, which differs only in the
  // last part of the path it names.
  const Case cases[] = {
      {path(QStringLiteral("notes.mp3")), QStringLiteral("notes.mp3")},
      {path(QStringLiteral("missing.wav")), QStringLiteral("missing.wav")},
      {folder.path(), QFileInfo(folder.path()).fileName()},
  };
  for (const auto& c : cases) {
    const auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(c.file), 1.0);
    ASSERT_FALSE(reader) << c.file.toStdString();
    EXPECT_EQ(reader.error(), FileTranscriptionError::unreadableAudio(c.name)) << c.file.toStdString();
  }
}

}  // namespace
}  // namespace pellumar
