#include "pellumar/runtime/filetranscription/StreamingAudioFileReader.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>

namespace pellumar {
namespace {

class StreamingAudioFileReaderTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return folder.filePath(name); }

  // Runs sox or ffmpeg to make a fixture; fails the test when the tool does.
  void make(const QString& program, const QStringList& arguments) const {
    QProcess process;
    process.start(program, arguments);
    ASSERT_TRUE(process.waitForFinished(60'000)) << program.toStdString();
    ASSERT_EQ(process.exitCode(), 0) << program.toStdString() << ": " << process.readAllStandardError().toStdString();
  }

  static std::vector<float> readAll(StreamingAudioFileReader& reader, std::vector<qsizetype>* sizes = nullptr) {
    std::vector<float> all;
    while (true) {
      auto chunk = reader.nextChunk();
      EXPECT_TRUE(chunk) << (chunk ? "" : chunk.error().errorDescription().toStdString());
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
  EXPECT_EQ(sizes, (std::vector<qsizetype>{16000, 16000, 8000}));
  EXPECT_EQ((*reader)->samplesRead(), 40000);
  // Exhausted, it keeps answering nothing.
  auto after = (*reader)->nextChunk();
  ASSERT_TRUE(after);
  EXPECT_TRUE(after->empty());
  // A tiny chunk length still gives chunks of 1,024 samples.
  auto small = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("tone.wav"))), 0.001);
  ASSERT_TRUE(small);
  EXPECT_EQ((*small)->chunkSamples(), 1024);
}

TEST_F(StreamingAudioFileReaderTest, StereoAt44KilohertzKeepsItsPitch) {
  make(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("44100"), QStringLiteral("-c"),
                               QStringLiteral("2"), path(QStringLiteral("a440.wav")), QStringLiteral("synth"),
                               QStringLiteral("3"), QStringLiteral("sine"), QStringLiteral("440")});
  auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("a440.wav"))), 1.0);
  ASSERT_TRUE(reader);
  const std::vector<float> samples = readAll(**reader);
  ASSERT_NEAR(static_cast<double>(samples.size()), 48000, 16);
  long long rising = 0;
  for (size_t i = 1; i < samples.size(); ++i) rising += samples[i - 1] < 0 && samples[i] >= 0;
  EXPECT_NEAR(static_cast<double>(rising) / 3.0, 440, 2);
}

TEST_F(StreamingAudioFileReaderTest, AVideoWithoutSoundSaysSoAndNamesTheFile) {
  make(QStringLiteral("ffmpeg"), {QStringLiteral("-v"), QStringLiteral("error"), QStringLiteral("-f"), QStringLiteral("lavfi"),
                                  QStringLiteral("-i"), QStringLiteral("color=c=black:s=64x64:d=1"), QStringLiteral("-c:v"),
                                  QStringLiteral("mpeg4"), path(QStringLiteral("silent film.mp4"))});
  const auto reader = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("silent film.mp4"))), 1.0);
  ASSERT_FALSE(reader);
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
  EXPECT_NEAR(static_cast<double>(readAll(**reader).size()), 32000, 1600);
}

// Only the first chunk used to be checked against the stated length, so a recording cut off later
// finished as if complete; a stream that ends well before its length is refused whenever it ends.
TEST_F(StreamingAudioFileReaderTest, SoundThatEndsLongBeforeTheStatedLengthIsUnreadable) {
  // A FLAC file states its length in its header; cut off, it keeps stating 60 s.
  make(QStringLiteral("sox"), {QStringLiteral("-n"), QStringLiteral("-r"), QStringLiteral("16000"), QStringLiteral("-c"),
                               QStringLiteral("1"), path(QStringLiteral("long.flac")), QStringLiteral("synth"),
                               QStringLiteral("60"), QStringLiteral("whitenoise"), QStringLiteral("vol"), QStringLiteral("0.3")});
  QFile whole(path(QStringLiteral("long.flac")));
  ASSERT_TRUE(whole.open(QIODevice::ReadOnly));
  const QByteArray bytes = whole.readAll();
  const auto cutTo = [&](const QString& name, qsizetype size) {
    QFile file(path(name));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes.left(size));
  };
  cutTo(QStringLiteral("short.flac"), bytes.size() * 4 / 600 + 200);  // about 0.3 s of sound
  cutTo(QStringLiteral("cut.flac"), bytes.size() / 12);                 // about 5 s

  auto shortOne = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("short.flac"))), 1.0);
  ASSERT_TRUE(shortOne);
  EXPECT_NEAR((*shortOne)->durationSeconds(), 60, 0.01);
  const auto first = (*shortOne)->nextChunk();
  ASSERT_FALSE(first);
  EXPECT_EQ(first.error(), FileTranscriptionError::unreadableAudio(QStringLiteral("short.flac")));

  auto cut = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("cut.flac"))), 1.0);
  ASSERT_TRUE(cut);
  Expected<std::vector<float>, FileTranscriptionError> chunk = std::vector<float>{};
  int chunks = 0;
  while ((chunk = (*cut)->nextChunk()) && !chunk->empty()) ++chunks;
  EXPECT_GE(chunks, 3);
  ASSERT_FALSE(chunk);
  EXPECT_EQ(chunk.error(), FileTranscriptionError::unreadableAudio(QStringLiteral("cut.flac")));

  // The whole file reads to its end.
  auto complete = StreamingAudioFileReader::open(QUrl::fromLocalFile(path(QStringLiteral("long.flac"))), 1.0);
  ASSERT_TRUE(complete);
  EXPECT_EQ(readAll(**complete).size(), 960'000u);
}

TEST_F(StreamingAudioFileReaderTest, WhatIsNoRecordingIsUnreadableByName) {
  QFile text(path(QStringLiteral("notes.mp3")));
  ASSERT_TRUE(text.open(QIODevice::WriteOnly));
  text.write("these are not the sounds you are looking for\n");
  text.close();
  struct Case {
    QString file;
    QString name;
  };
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
