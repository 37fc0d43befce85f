#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSslCertificate>
#include <QTemporaryDir>
#include <QThread>
#include <csignal>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "pellumar/runtime/download/StaleDownloadSweep.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fixtures/ChildProcess.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"

#include "FixtureRevision.h"

namespace pellumar {
namespace {

using testing::LoopbackHttpsServer;

// Downloads from the loopback server named by the arguments (port, certificate, size, digest)
// until it is killed; the temporary folder comes from TMPDIR.
int downloadUntilKilled(const QStringList& arguments) {
  ModelDownloadTransport transport;
  transport.trustedAuthorities = QSslCertificate::fromData(arguments.value(1).toLatin1());
  transport.hub = {QStringLiteral("127.0.0.1"), arguments.value(0).toInt()};
  ModelDownloadRequest request;
  request.sourceURL = QUrl(QStringLiteral("https://127.0.0.1:%1/owner/repo/resolve/%2/ggml-test.bin?download=true")
                               .arg(arguments.value(0), revision));
  request.sourceRevision = revision;
  request.filename = QStringLiteral("ggml-test.bin");
  request.expectedSize = arguments.value(2).toLongLong();
  request.expectedSHA256 = arguments.value(3);
  QTemporaryDir destination;
  request.destinationDirectory = destination.filePath(QStringLiteral("Models"));
  auto future = VerifiedModelDownloader(transport).download(request);
  while (!future.isFinished()) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return 3;
}
PELLUMAR_TEST_CHILD(downloadUntilKilled, downloadUntilKilled);

QStringList partsIn(const QString& folder) {
  return QDir(folder).entryList({QStringLiteral("Pellumar-*")}, QDir::Files | QDir::System, QDir::Name);
}

// A download killed with SIGKILL leaves its ranges behind; the next launch's sweep removes them,
// but never the files of a transfer that is still running, nor anything that is not a left-over.
TEST(StaleDownloadSweep, TheFilesOfAKilledDownloadGoAndALiveOnesStay) {
  QTemporaryDir temporary;
  ASSERT_TRUE(temporary.isValid());
  LoopbackHttpsServer server(20'000'000);  // above the size that is fetched in four ranges
  ASSERT_TRUE(server.isListening());
  testing::ServerFaults slow;
  slow.chunkDelayMs = 20;
  server.setFaults(slow);

  // What is not a download's left-over, however it looks.
  const QString unrelated = temporary.filePath(QStringLiteral("Pellumar-notes.part"));
  const QString link = temporary.filePath(QStringLiteral("Pellumar-00000000-0000-0000-0000-000000000000.part"));
  {
    QFile file(unrelated);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  }
  ASSERT_EQ(::symlink(QFile::encodeName(unrelated).constData(), QFile::encodeName(link).constData()), 0);

  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("TMPDIR"), temporary.path());
  QProcess child;
  child.setProcessEnvironment(environment);
  testing::startChild(child, QStringLiteral("downloadUntilKilled"),
                      {QString::number(server.port()), QString::fromLatin1(server.authorities().first().toPem()),
                       QString::number(server.fileSize()), server.sha256()});
  ASSERT_TRUE(child.waitForStarted());
  // Wait for all four ranges: the first is complete (its file closed) while the others run.
  QElapsedTimer waited;
  waited.start();
  while (server.requestCount() < 4 && waited.elapsed() < 30'000) QThread::msleep(10);
  ASSERT_EQ(server.requestCount(), 4);
  // A range's file may be made only as its answer begins: wait for all four beside the two others.
  QStringList live = partsIn(temporary.path());
  while (live.size() < 2 + 4 && waited.elapsed() < 60'000) {
    QThread::msleep(10);
    live = partsIn(temporary.path());
  }
  ASSERT_EQ(live.size(), 2 + 4) << qPrintable(live.join(u' '));

  auto sweep = StaleDownloadSweep::run(temporary.path(), std::chrono::seconds(0));
  EXPECT_EQ(sweep.filesRemoved, 0) << "a live transfer's files were removed";
  EXPECT_EQ(partsIn(temporary.path()), live);

  ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
  ASSERT_TRUE(child.waitForFinished(10'000));
  ASSERT_EQ(partsIn(temporary.path()), live) << "the kill left nothing to sweep";

  // Written moments ago: with the launch's quiet time it is kept for a later start.
  EXPECT_EQ(StaleDownloadSweep::run(temporary.path()).filesRemoved, 0);
  sweep = StaleDownloadSweep::run(temporary.path(), std::chrono::seconds(0));
  EXPECT_EQ(sweep.filesRemoved, 4);
  EXPECT_GT(sweep.bytesRemoved, 0);
  EXPECT_EQ(partsIn(temporary.path()), (QStringList{QFileInfo(link).fileName(), QFileInfo(unrelated).fileName()}));
}


// The speech package's store keeps its transfers in <its root>/Downloads, named
// "TidewrightAudio-<UUID>": a stale one goes at launch, one a transfer still holds locked stays.
TEST(StaleDownloadSweep, TheStoresStaleTransferGoesAndALockedOneStays) {
  QTemporaryDir support;
  ASSERT_TRUE(support.isValid());
  const auto folder = StaleDownloadSweep::packageDownloadsFolder(platform::FakeFileLocations(support.path()));
  ASSERT_TRUE(folder);
  EXPECT_EQ(*folder, support.filePath(QStringLiteral("TidewrightAudio/Downloads")));
  ASSERT_TRUE(QDir().mkpath(*folder));
  const auto make = [&](const QString& name) {
    const QString path = QDir(*folder).filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray(1000, 'x'));
    return path;
  };
  const QString stale = make(QStringLiteral("TidewrightAudio-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9"));
  const QString locked = make(QStringLiteral("TidewrightAudio-11111111-2222-3333-4444-555555555555"));
  const QString suffixed = make(QStringLiteral("TidewrightAudio-0A1B2C3D-4E5F-6071-8293-A4B5C6D7E8F9.json"));
  const int holder = ::open(QFile::encodeName(locked).constData(), O_RDONLY | O_CLOEXEC);
  ASSERT_GE(holder, 0);
  ASSERT_EQ(::flock(holder, LOCK_EX | LOCK_NB), 0);

  const auto sweep = StaleDownloadSweep::run(*folder, std::chrono::seconds(0));
  ::close(holder);
  EXPECT_EQ(sweep.filesRemoved, 1);
  EXPECT_EQ(sweep.bytesRemoved, 1000);
  EXPECT_FALSE(QFileInfo::exists(stale));
  EXPECT_TRUE(QFileInfo::exists(locked)) << "a live transfer's file was removed";
  EXPECT_TRUE(QFileInfo::exists(suffixed));
}

}  // namespace
}  // namespace pellumar
