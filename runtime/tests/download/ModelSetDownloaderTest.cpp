/*
 * Downloads a pinned three-file set from a loopback HTTPS server and checks what ends up on disk,
 * how many requests were made and which progress was reported. The fixture starts a server for
 * each test, builds the set from that server's digest and points the downloader at its port. Most
 * tests go through run, which waits for the outcome and collects the progress; the cancellation
 * and sink tests call download themselves because they need their own sink or the future. Server
 * faults must be set before the download starts. The request count adds up over a whole test, so a
 * retry is read as a difference.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QFileInfo>
#include <algorithm>
#include <functional>
#include <mutex>

#include "pellumar/runtime/download/ModelSetDownloader.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "download/SinkRelease.h"

#include "FixtureRevision.h"

// The transfers' pieces land in the temporary folder: this process's own, so what is left there is
// the test's.
PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER();

namespace pellumar {
namespace {

using testing::LoopbackHttpsServer;
using testing::ServerFaults;

// Three equal files make 900,000 bytes, so each one moves the set's progress by a third.
constexpr qint64 fileSize = 300'000;

// A three-file set on the loopback hub. The server serves the same bytes under every path, so the
// three files share size and digest and differ by name only.
class ModelSetDownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temporary.isEmpty());
    // The transfers stage their pieces in the system's temporary folder; were it another one, the
    // check for leftovers after a cancel would look in the wrong place.
    ASSERT_EQ(QDir::tempPath(), temporary);
    ASSERT_TRUE(models.isValid());
    server = std::make_unique<LoopbackHttpsServer>(fileSize);
    ASSERT_TRUE(server->isListening());
    // Built after the server, whose digest it needs. One file sits in a subfolder, so the download
    // has to create that too; the last list names a file that is not fetched but removed before a
    // download.
    set = PinnedModelSet{QStringLiteral("fixture-set"), QStringLiteral("owner/fixture-set"), revision,
                         QStringLiteral("fixture-set"),
                         {{QStringLiteral("a.json"), fileSize, server->sha256()},
                          {QStringLiteral("b.json"), fileSize, server->sha256()},
                          {QStringLiteral("weights/c.bin"), fileSize, server->sha256()}},
                         {QStringLiteral("derived.json")}};
  }

  // Trusts the test server's own certificate authority and replaces the hub's address with the
  // loopback port; without either the requests would not reach or accept this server.
  ModelSetDownloader downloader() const {
    ModelDownloadTransport transport;
    transport.trustedAuthorities = server->authorities();
    transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
    return ModelSetDownloader(VerifiedModelDownloader(transport));
  }

  // Blocks until the download has its outcome. Earlier reports are dropped first, so after a retry
  // the list holds that run's figures alone.
  Status<DownloadFailure> run(std::stop_token cancellation = {}) {
    {
      // The guard ends with this block, before the download starts: held any longer, it would
      // block the sink, which takes the same mutex.
      std::lock_guard guard(mutex);
      reports.clear();
    }
    return testing::waitForResult(downloader().download(
        set, models.path(),
        [this](ModelSetProgress progress) {
          // Progress can arrive on the download's thread, so the list is shared between threads
          // and needs the lock.
          std::lock_guard guard(mutex);
          reports.push_back(progress);
        },
        cancellation));
  }

  QString folder() const { return set.folder(models.path()); }
  bool present(const QString& name) const { return QFile::exists(QDir(folder()).filePath(name)); }
  // Everything in the set's folder, hidden files (a transfer's staging) included.
  QStringList everything() const {
    QStringList names;
    // Covers the set's root and weights only; a set with another subfolder needs it added here. A
    // folder that doesn't exist adds no names.
    for (const QString& sub : {QString(), QStringLiteral("weights")}) {
      for (const QString& name : QDir(QDir(folder()).filePath(sub)).entryList(QDir::Files | QDir::Hidden)) {
        names << (sub.isEmpty() ? name : sub + u'/' + name);
      }
    }
    // Sorted so that the comparisons don't depend on the order in which the folders were listed.
    names.sort();
    return names;
  }

  const QString temporary = pellumar::testing::ProcessTemporaryFolder::path();
  QTemporaryDir models;
  std::unique_ptr<LoopbackHttpsServer> server;
  PinnedModelSet set;
  std::mutex mutex;
  std::vector<ModelSetProgress> reports;
};

TEST_F(ModelSetDownloaderTest, TheFilesArriveInOrderWithOneRisingFigure) {
  const auto outcome = run();
  ASSERT_TRUE(outcome) << qPrintable(description(outcome.error()));
  EXPECT_EQ(everything(), (QStringList{"a.json", "b.json", "weights/c.bin"}));
  EXPECT_EQ(server->requestCount(), 3);
  std::lock_guard guard(mutex);
  ASSERT_FALSE(reports.empty());
  // Equal neighbours are allowed, as the figure may stand still between reports; it may not fall
  // back when a new file begins.
  for (size_t i = 1; i < reports.size(); ++i) EXPECT_GE(reports[i].fraction, reports[i - 1].fraction) << i;
  EXPECT_EQ(reports.back(), (ModelSetProgress{1.0, false}));
  // Compared exactly: 300,000 of 900,000 bytes must come out as the same double as 1.0 / 3.0.
  EXPECT_TRUE(std::any_of(reports.begin(), reports.end(), [](const ModelSetProgress& p) {
    return p.fraction == 1.0 / 3.0 && !p.verifying;
  })) << "the first file ends at a third of the set";
}

TEST_F(ModelSetDownloaderTest, AChecksumFailureOnTheThirdFileKeepsTheFirstTwoAndARetryFetchesOnlyTheThird) {
  ServerFaults corrupt;
  // One changed byte leaves the size right, so only the digest can reveal it. The path ending
  // limits the fault to the third file.
  corrupt.flippedByteOffset = 1234;
  corrupt.flipOnlyForPathEnding = "/weights/c.bin";
  server->setFaults(corrupt);
  const auto failed = run();
  ASSERT_FALSE(failed);
  EXPECT_EQ(description(failed.error()), QStringLiteral("The downloaded model failed SHA-256 verification."));
  EXPECT_EQ(everything(), (QStringList{"a.json", "b.json"})) << "nothing of the failed file is left";
  ASSERT_EQ(server->requestCount(), 3);

  // Clears the fault but not the request count, which goes from 3 to 4 if only the third file is
  // fetched again.
  server->setFaults({});
  const auto retried = run();
  ASSERT_TRUE(retried) << qPrintable(description(retried.error()));
  EXPECT_EQ(server->requestCount(), 4) << "the two verified files were kept, not fetched again";
  EXPECT_EQ(everything(), (QStringList{"a.json", "b.json", "weights/c.bin"}));
  EXPECT_TRUE(set.isInstalled(models.path()));
}

TEST_F(ModelSetDownloaderTest, AKeptFileMustMatchItsDigestNotOnlyItsSize) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  QFile stale(QDir(folder()).filePath(QStringLiteral("a.json")));
  ASSERT_TRUE(stale.open(QIODevice::WriteOnly));
  // Exactly the expected size with other content, so a check by size alone would keep this file
  // and make two requests instead of three.
  stale.write(QByteArray(fileSize, 's'));
  stale.close();
  ASSERT_TRUE(run());
  EXPECT_EQ(server->requestCount(), 3) << "the same-sized stale copy was fetched again";
  QFile replaced(QDir(folder()).filePath(QStringLiteral("a.json")));
  ASSERT_TRUE(replaced.open(QIODevice::ReadOnly));
  // The first byte tells whether the content was really replaced, which the unchanged size cannot
  // show.
  EXPECT_EQ(replaced.read(1).at(0), LoopbackHttpsServer::byteAt(0));
}

TEST_F(ModelSetDownloaderTest, CancellingDuringTheSecondFileLeavesNoPartialFile) {
  // Each file takes the server a second or more, so the transfer reports several figures inside it.
  ServerFaults slow;
  slow.chunkDelayMs = 250;
  server->setFaults(slow);
  // The sink below holds this by reference, so it must outlive the download; the wait for the
  // future sees to that.
  std::stop_source caller;
  // The stop comes from the download's own thread, once part of the second file has arrived: not
  // after a pause on this thread, which a loaded machine may stretch past the file's end.
  auto future = downloader().download(
      set, models.path(),
      [&caller](ModelSetProgress progress) {
        // Both bounds are strict: exactly 1/3 is the end of the first file and must not stop
        // anything yet. A figure of 0.5 means 450,000 bytes, half of the second file.
        if (!progress.verifying && progress.fraction > 1.0 / 3.0 && progress.fraction < 2.0 / 3.0) caller.request_stop();
      },
      caller.get_token());
  future.waitForFinished();
  QCoreApplication::processEvents();
  const auto outcome = future.result();
  ASSERT_FALSE(outcome);
  EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(outcome.error()));
  EXPECT_EQ(everything(), QStringList{"a.json"});
  EXPECT_EQ(server->requestCount(), 2) << "nothing after the cancelled file was asked for";
  // The transfer's staging pieces must be gone as well, not only the partial file in the set's
  // folder.
  EXPECT_EQ(QDir(temporary).entryList(QDir::Files | QDir::Hidden), QStringList());
}

// Once the answer is there the download's thread holds nothing the caller gave it: an owner that
// waits for the future may go, and its sink with it, at once.
TEST_F(ModelSetDownloaderTest, TheProgressSinkIsLetGoBeforeTheAnswer) {
  // The sink captures a token whose destructor records whether the future had already finished.
  // Copies of the sink share that token, so the record is made when the last copy goes.
  auto release = testing::SinkRelease::make();
  auto future = downloader().download(set, models.path(),
                                      [token = testing::SinkRelease::token(release)](ModelSetProgress) {});
  release->watch(future);
  future.waitForFinished();
  EXPECT_TRUE(future.result());
  // The token may go slightly after the future finishes when the order is wrong, so the test waits
  // for the record instead of reading it at once.
  ASSERT_TRUE(testing::waitUntil([&] { return release->finishedBeforeRelease().has_value(); }, 30'000));
  // Had the sink gone before watch was called, the record would be false without saying anything
  // about the order, and the next check would pass for nothing.
  ASSERT_TRUE(release->watchedInTime());
  EXPECT_FALSE(*release->finishedBeforeRelease()) << "the thread still held the sink after the answer";
}

TEST_F(ModelSetDownloaderTest, TheDerivedFileIsRemovedBeforeTheFirstRequestEvenWhenTheDownloadFails) {
  ASSERT_TRUE(QDir().mkpath(folder()));
  QFile derived(QDir(folder()).filePath(QStringLiteral("derived.json")));
  ASSERT_TRUE(derived.open(QIODevice::WriteOnly));
  derived.write("{}");
  derived.close();
  ServerFaults missing;
  // Each request is answered with 404, so no file arrives and the removal can't be a side effect
  // of a finished download.
  missing.statusOverride = 404;
  server->setFaults(missing);
  const auto outcome = run();
  ASSERT_FALSE(outcome);
  EXPECT_EQ(description(outcome.error()), QStringLiteral("The approved model server returned an invalid response."));
  EXPECT_FALSE(present(QStringLiteral("derived.json")));
  EXPECT_EQ(server->requestCount(), 1) << "the set stopped at its first file";
}

TEST_F(ModelSetDownloaderTest, ASetWithoutItsPinsTouchesNeitherDiskNorNetwork) {
  for (auto unpin : std::vector<std::function<void(PinnedModelSet&)>>{
           [](PinnedModelSet& s) { s.revision = notYetPinned; },
           [](PinnedModelSet& s) { s.files[2].sha256 = notYetPinned; },
           [](PinnedModelSet& s) { s.repository = notYetPinned + QStringLiteral("/fixture-set"); }}) {
    PinnedModelSet pinned = set;
    // Changes the fixture's own set, since run and folder read it; the copy puts it back for the
    // next case.
    unpin(set);
    const auto outcome = run();
    set = pinned;
    ASSERT_FALSE(outcome);
    EXPECT_EQ(description(outcome.error()), QStringLiteral("Pellumar blocked an unapproved model source."));
    EXPECT_FALSE(QFileInfo::exists(folder()));
    EXPECT_EQ(server->requestCount(), 0);
  }
}

}  // namespace
}  // namespace pellumar
