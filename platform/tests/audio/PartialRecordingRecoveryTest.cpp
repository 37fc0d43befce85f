#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "pellumar/platform/audio/PartialRecordingRecovery.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/fixtures/ChildProcess.h"

namespace pellumar {
namespace {

// Sample n of every test recording, so that recovered audio can be checked sample by sample.
float sampleAt(long long n) { return static_cast<float>(n % 1000) / 1000.0f; }

// Records into the path until killed, in blocks of 160 frames.
PELLUMAR_TEST_CHILD(recordUntilKilled, [](const QStringList& arguments) {
  WavFileWriter writer;
  if (!writer.open(arguments.value(0), 16000)) return 2;
  std::vector<float> block(160);
  for (long long written = 0;; written += 160) {
    for (long long i = 0; i < 160; ++i) block[static_cast<std::size_t>(i)] = sampleAt(written + i);
    if (!writer.write(block.data(), 160)) return 3;
    QThread::msleep(2);
  }
  return 0;
});

class PartialRecordingRecoveryTest : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(folder.isValid()); }

  QStringList partials() const { return QDir(folder.path()).entryList({QStringLiteral("*.partial-*")}, QDir::Files); }

  // Starts a recorder child and waits until its partial file holds some audio.
  void startRecorder(QProcess& child, const QString& name) {
    testing::startChild(child, QStringLiteral("recordUntilKilled"), {folder.filePath(name)});
    ASSERT_TRUE(child.waitForStarted());
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 20'000) {
      const QStringList found = QDir(folder.path()).entryList({name + QStringLiteral(".partial-*")}, QDir::Files);
      if (!found.isEmpty() && QFileInfo(folder.filePath(found.first())).size() > 58 + 16'000) return;
      QThread::msleep(10);
    }
    FAIL() << "the recorder wrote nothing";
  }

  void kill(QProcess& child) {
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished(10'000));
  }

  // The recovered file holds exactly the whole frames that were on disk, in order.
  void expectWholeRecording(const QString& path, qint64 partialBytes) {
    auto contents = readWavFile(path, true);
    ASSERT_TRUE(contents) << qPrintable(contents.error().message);
    EXPECT_EQ(contents->format.sampleRate, 16000);
    EXPECT_EQ(contents->format.channels, 1);
    EXPECT_EQ(contents->frames, (partialBytes - 58) / 4);
    EXPECT_EQ(QFileInfo(path).size(), 58 + contents->frames * 4) << "a cut frame was kept";
    // The samples follow a 58-byte header, so they need not sit on a float's alignment.
    for (long long n = 0; n < contents->frames; ++n) {
      float sample = 0;
      std::memcpy(&sample, contents->data.constData() + n * 4, sizeof sample);
      ASSERT_EQ(sample, sampleAt(n)) << "frame " << n;
    }
  }

  QTemporaryDir folder;
};

TEST_F(PartialRecordingRecoveryTest, AKilledRecordingBecomesAPlayableFileAndALiveOneIsLeftAlone) {
  QProcess live;
  startRecorder(live, QStringLiteral("live.wav"));
  QProcess killed;
  startRecorder(killed, QStringLiteral("take.wav"));
  kill(killed);
  QString killedPartial;
  for (const QString& name : partials()) {
    if (name.startsWith(QStringLiteral("take.wav."))) killedPartial = folder.filePath(name);
  }
  ASSERT_FALSE(killedPartial.isEmpty());
  // What the kill may leave: the header still says 0 frames, and the last frame may be cut short.
  {
    QFile file(killedPartial);
    ASSERT_TRUE(file.open(QIODevice::Append));
    file.write("\x01\x02", 2);
  }
  const qint64 partialBytes = QFileInfo(killedPartial).size();

  const auto recovered = recoverPartialRecordings(folder.path());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered.front().partialPath, killedPartial);
  EXPECT_EQ(recovered.front().recoveredPath, folder.filePath(QStringLiteral("take.wav")));
  EXPECT_FALSE(QFile::exists(killedPartial));
  expectWholeRecording(folder.filePath(QStringLiteral("take.wav")), partialBytes);

  // The live recorder kept its file and is still writing to it.
  ASSERT_EQ(live.state(), QProcess::Running);
  const QStringList stillLive = partials();
  ASSERT_EQ(stillLive.size(), 1);
  EXPECT_TRUE(stillLive.first().startsWith(QStringLiteral("live.wav.")));
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("live.wav"))));
  kill(live);
}

// A recording whose finish fails (here its place was taken by a folder) is kept, not deleted:
// the failure is reported and the launch's recovery makes it playable.
TEST_F(PartialRecordingRecoveryTest, AFailedFinishKeepsWhatWasRecorded) {
  const QString path = folder.filePath(QStringLiteral("take.wav"));
  WavFileWriter writer;
  ASSERT_TRUE(writer.open(path, 16000));
  std::vector<float> samples(1600);
  for (long long n = 0; n < 1600; ++n) samples[static_cast<std::size_t>(n)] = sampleAt(n);
  ASSERT_TRUE(writer.write(samples.data(), 1600));
  ASSERT_TRUE(QDir().mkpath(path + QStringLiteral("/taken")));
  const auto finished = writer.finish();
  ASSERT_FALSE(finished) << "a failure reported as done";
  ASSERT_EQ(partials().size(), 1) << "the recording was deleted";
  ASSERT_TRUE(QDir(path).removeRecursively());

  const auto recovered = recoverPartialRecordings(folder.path());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered.front().recoveredPath, path);
  expectWholeRecording(path, 58 + 1600 * 4);
}

TEST_F(PartialRecordingRecoveryTest, ATakenNameIsNeverOverwritten) {
  for (const QString& taken : {QStringLiteral("take.wav"), QStringLiteral("take-recovered-1.wav")}) {
    QFile file(folder.filePath(taken));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(taken.toUtf8());
  }
  QProcess killed;
  startRecorder(killed, QStringLiteral("take.wav"));
  kill(killed);
  const qint64 partialBytes = QFileInfo(folder.filePath(partials().first())).size();

  const auto recovered = recoverPartialRecordings(folder.path());
  ASSERT_EQ(recovered.size(), 1u);
  EXPECT_EQ(recovered.front().recoveredPath, folder.filePath(QStringLiteral("take-recovered-2.wav")));
  expectWholeRecording(recovered.front().recoveredPath, partialBytes);
  for (const QString& taken : {QStringLiteral("take.wav"), QStringLiteral("take-recovered-1.wav")}) {
    QFile file(folder.filePath(taken));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), taken.toUtf8());
  }
}

// What only looks like a partial recording is left as it is; one without a single frame goes.
TEST_F(PartialRecordingRecoveryTest, OnlyOurOwnPartialRecordingsAreTouched) {
  const QString uuid = QStringLiteral(".partial-0f8fad5b-d9cb-469f-a165-70867728950e");
  const QString foreign = folder.filePath(QStringLiteral("foreign.wav") + uuid);
  {
    QFile file(foreign);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(200, 'x'));
  }
  const QString link = folder.filePath(QStringLiteral("link.wav") + uuid);
  ASSERT_EQ(::symlink(QFile::encodeName(foreign).constData(), QFile::encodeName(link).constData()), 0);
  const QString unnamed = folder.filePath(QStringLiteral("other.wav.partial-x"));
  QFile::copy(foreign, unnamed);
  const QString empty = folder.filePath(QStringLiteral("empty.wav") + uuid);
  {
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(folder.filePath(QStringLiteral("source.wav")), 16000));
    // A header with no frames, as a recorder killed before its first samples leaves it.
    const QStringList source = QDir(folder.path()).entryList({QStringLiteral("source.wav.partial-*")}, QDir::Files);
    ASSERT_EQ(source.size(), 1);
    QFile::copy(folder.filePath(source.first()), empty);
  }

  EXPECT_TRUE(recoverPartialRecordings(folder.path()).empty());
  EXPECT_EQ(QFileInfo(foreign).size(), 200);
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFile::exists(unnamed));
  EXPECT_FALSE(QFile::exists(empty));
  EXPECT_EQ(QDir(folder.path()).entryList({QStringLiteral("*.wav")}, QDir::Files), QStringList());
}

// Removing abandoned partial recordings takes those of the named recording (or all), never a
// live one, a link or a file that only looks like one.
TEST_F(PartialRecordingRecoveryTest, RemovingAbandonedOnesSparesLiveRecordingsAndOthers) {
  const QString uuid = QStringLiteral(".partial-0f8fad5b-d9cb-469f-a165-70867728950e");
  WavFileWriter live;
  ASSERT_TRUE(live.open(folder.filePath(QStringLiteral("take.wav")), 16000));
  const std::vector<float> samples(160, 0.5f);
  ASSERT_TRUE(live.write(samples.data(), 160));
  const QStringList livePartial = QDir(folder.path()).entryList({QStringLiteral("take.wav.partial-*")}, QDir::Files);
  ASSERT_EQ(livePartial.size(), 1);
  for (const char* name : {"take.wav", "other.wav"}) {
    ASSERT_TRUE(QFile::copy(folder.filePath(livePartial.first()), folder.filePath(QLatin1String(name) + uuid)));
  }
  const QString link = folder.filePath(QStringLiteral("link.wav") + uuid);
  ASSERT_EQ(::symlink(QFile::encodeName(folder.filePath(QStringLiteral("other.wav") + uuid)).constData(),
                      QFile::encodeName(link).constData()),
            0);
  const QString unnamed = folder.filePath(QStringLiteral("take.wav.partial-x"));
  ASSERT_TRUE(QFile::copy(folder.filePath(livePartial.first()), unnamed));

  EXPECT_EQ(removeAbandonedPartialRecordings(folder.path(), QStringLiteral("take.wav")),
            std::vector<QString>{QDir::cleanPath(folder.path()) + QStringLiteral("/take.wav") + uuid});
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("other.wav") + uuid))) << "another recording's";

  EXPECT_EQ(removeAbandonedPartialRecordings(folder.path()).size(), 1u);
  EXPECT_FALSE(QFile::exists(folder.filePath(QStringLiteral("other.wav") + uuid)));
  EXPECT_TRUE(QFileInfo(link).isSymLink());
  EXPECT_TRUE(QFile::exists(unnamed));
  EXPECT_TRUE(QFile::exists(folder.filePath(livePartial.first()))) << "the live recording";
  EXPECT_TRUE(live.finish());
  EXPECT_TRUE(QFile::exists(folder.filePath(QStringLiteral("take.wav"))));
}

}  // namespace
}  // namespace pellumar
