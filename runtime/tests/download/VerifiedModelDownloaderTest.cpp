/*
 * Runs the model downloader against an HTTPS server on the loopback address and checks what it
 * leaves on disk. The fixture ties the parts together: serve() starts a server with a file of the
 * wished size, request() and downloader() are built from that server, and run() downloads while it
 * gathers the reported phases. So a test calls serve() first, then sets the digest, and sets
 * faults or the stall time-out before run(). Success is judged by content, file modes and the
 * ranges asked for, failure by the error and by what is left in the folders.
 */
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <mutex>
#include <sys/stat.h>

#include "pellumar/platform/network/ModelFileTransfer.h"
#include "download/SinkRelease.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/runtime/download/VerifiedModelDownloader.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"

#include "FixtureRevision.h"

// The transfers' pieces land in the temporary folder: this process's own, so what is left there is
// the test's.
PELLUMAR_TEST_PROGRAM_OWNS_ITS_TEMPORARY_FOLDER();

namespace pellumar {
namespace {

using testing::LoopbackHttpsServer;
using testing::ServerFaults;

// The mask drops the file type, so a regular file of mode 0100600 gives 0600. A path that cannot
// be looked up gives 0, which is none of the modes expected here, so an absent file fails the
// comparison.
mode_t modeOf(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return 0;
  return info.st_mode & 0777;
}

TEST(MultiPartRanges, QuartersRoundedUp) {
  using platform::ByteRange;
  // A range stops just before its end, so each end is the next range's start and the quarters
  // neither overlap nor leave a gap.
  EXPECT_EQ(platform::multiPartRanges(16'777'216),
            (std::vector<ByteRange>{{0, 4'194'304}, {4'194'304, 8'388'608}, {8'388'608, 12'582'912}, {12'582'912, 16'777'216}}));
  // 16,777,217 / 4 is 4,194,304.25, rounded up to 4,194,305. Three such parts end at 12,582,915,
  // and the last takes the 4,194,302 bytes that remain.
  const auto odd = platform::multiPartRanges(16'777'217);
  EXPECT_EQ(odd, (std::vector<ByteRange>{
                     {0, 4'194'305}, {4'194'305, 8'388'610}, {8'388'610, 12'582'915}, {12'582'915, 16'777'217}}));
  // An HTTP Range header includes its last byte, so the end goes out one lower: {0, 4194305}
  // becomes 0-4194304.
  EXPECT_EQ(odd.front().headerValue(), QByteArray("bytes=0-4194304"));
  EXPECT_EQ(odd.back().headerValue(), QByteArray("bytes=12582915-16777216"));
}

// Each test gets its own destination; its process has its own temporary folder (for the pieces).
class DownloaderTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_FALSE(temporary.isEmpty());
    // leftoverTemporaryFiles() looks into this folder, so pieces written anywhere else would
    // escape the checks for an empty one.
    ASSERT_EQ(QDir::tempPath(), temporary);
    ASSERT_TRUE(destinationRoot.isValid());
  }

  void serve(qint64 size) {
    // Each call puts a new server in place of the last, so counts, ranges and faults start afresh,
    // while the destination stays the same through the test.
    server = std::make_unique<LoopbackHttpsServer>(size);
    ASSERT_TRUE(server->isListening());
  }

  // Reads the fixture anew on each call, so a changed server or stallTimeout counts from the next
  // download on. The transport trusts the server's own authorities and takes its address and port
  // as the hub.
  VerifiedModelDownloader downloader() const {
    ModelDownloadTransport transport;
    transport.trustedAuthorities = server->authorities();
    transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
    if (stallTimeout) transport.stallTimeout = *stallTimeout;
    return VerifiedModelDownloader(transport);
  }

  // Describes a download that agrees with the running server. The digest is copied here, so it has
  // to be set before the call.
  ModelDownloadRequest request(const QString& filename = QStringLiteral("ggml-test.bin")) const {
    ModelDownloadRequest r;
    r.sourceURL = server->url(QStringLiteral("/owner/repo/resolve/") + revision + u'/' + filename);
    r.sourceURL.setQuery(QStringLiteral("download=true"));
    r.sourceRevision = revision;
    r.filename = filename;
    r.expectedSize = server->fileSize();
    r.expectedSHA256 = digest;
    r.destinationDirectory = destination();
    return r;
  }

  QString destination() const { return destinationRoot.filePath(QStringLiteral("Models")); }
  QStringList leftoverTemporaryFiles() const { return QDir(temporary).entryList(QDir::Files | QDir::Hidden); }
  // Lists only names that begin with a dot, which leaves out the installed model: the list has to
  // be empty after a success as well as after a failure.
  QStringList stagedFiles() const {
    return QDir(destination()).entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden);
  }

  Expected<QString, DownloadFailure> run(const ModelDownloadRequest& r) {
    {
      // The progress callback runs on the download's thread, so phases is touched only under the
      // mutex. Clearing keeps the phases of an earlier run in the same test out of this one.
      std::lock_guard guard(phasesMutex);
      phases.clear();
    }
    return testing::waitForResult(downloader().download(r, [this](VerifiedModelDownloadPhase phase) {
      std::lock_guard inner(phasesMutex);
      phases.push_back(phase);
    }));
  }

  bool contentIsIntact(const QString& path) const {
    QFile file(path);
    // The size is compared first because the loop covers only the bytes that were read: a file cut
    // short would pass the loop on its own.
    if (!file.open(QIODevice::ReadOnly) || file.size() != server->fileSize()) return false;
    const QByteArray bytes = file.readAll();
    for (qint64 i = 0; i < bytes.size(); ++i) {
      // The expected byte depends on its offset, so pieces joined in the wrong order can be
      // noticed, not just damaged bytes.
      if (bytes[i] != LoopbackHttpsServer::byteAt(i)) return false;
    }
    return true;
  }

  // Shared by the tests of this process, unlike destinationRoot: a piece left by one test would
  // show up in the next one's check.
  const QString temporary = pellumar::testing::ProcessTemporaryFolder::path();
  QTemporaryDir destinationRoot;
  std::unique_ptr<LoopbackHttpsServer> server;
  std::optional<std::chrono::milliseconds> stallTimeout;
  QString digest;
  std::mutex phasesMutex;
  std::vector<VerifiedModelDownloadPhase> phases;
};

// One byte below 16,777,216 the file is fetched by a single request without a range, which the
// empty string stands for; from that size on by four. The second case installs over the first
// one's file, since both share name and destination.
TEST_F(DownloaderTest, SizeChoosesOneRequestOrFourRanges) {
  struct Case {
    qint64 size;
    QStringList ranges;
  } cases[] = {
      {16'777'215, {QString()}},
      {16'777'216,
       {QStringLiteral("bytes=0-4194303"), QStringLiteral("bytes=4194304-8388607"), QStringLiteral("bytes=8388608-12582911"),
        QStringLiteral("bytes=12582912-16777215")}},
  };
  for (const Case& c : cases) {
    serve(c.size);
    digest = server->sha256();
    auto installed = run(request());
    ASSERT_TRUE(installed) << qPrintable(description(installed.error()));
    // The first range goes out alone, the last three at once, in any order.
    QStringList ranges = server->requestedRanges();
    QStringList expected = c.ranges;
    // This check has to be fatal: first() and the sorts from the second entry on need at least one
    // entry, which equal sizes guarantee because each case lists one or more.
    ASSERT_EQ(ranges.size(), expected.size());
    EXPECT_EQ(ranges.first(), expected.first());
    std::sort(ranges.begin() + 1, ranges.end());
    std::sort(expected.begin() + 1, expected.end());
    EXPECT_EQ(ranges, expected) << c.size;
    EXPECT_TRUE(contentIsIntact(*installed));
    EXPECT_EQ(modeOf(*installed), 0600u);
    EXPECT_EQ(modeOf(destination()), 0700u);
    EXPECT_EQ(leftoverTemporaryFiles(), QStringList());
    EXPECT_EQ(stagedFiles(), QStringList());
  }
}

TEST_F(DownloaderTest, PhasesEndWithOneVerifyingAndFractionsStayInRange) {
  serve(20'000'000);
  digest = server->sha256();
  ServerFaults slow;
  // Without a pause between chunks the transfer could be over before any progress was reported,
  // and the last check would depend on the machine's speed.
  slow.chunkDelayMs = 2;
  server->setFaults(slow);
  ASSERT_TRUE(run(request()));
  std::lock_guard guard(phasesMutex);
  ASSERT_FALSE(phases.empty());
  EXPECT_EQ(phases.back(), VerifiedModelDownloadPhase::verifying());
  int verifying = 0;
  for (const auto& phase : phases) {
    if (phase.kind == VerifiedModelDownloadPhase::Kind::verifying) ++verifying;
    else EXPECT_LE(phase.fraction, 1.0);
  }
  EXPECT_EQ(verifying, 1);
  EXPECT_GT(phases.size(), 1u) << "a slow transfer reports its progress";
}

TEST_F(DownloaderTest, AServerIgnoringRangesDeliversTheWholeFileInOneRequest) {
  serve(16'777'216);
  digest = server->sha256();
  ServerFaults faults;
  faults.honourRanges = false;
  server->setFaults(faults);
  auto installed = run(request());
  ASSERT_TRUE(installed) << qPrintable(description(installed.error()));
  // The first request asks for a quarter and is answered with the whole file. That answer is kept,
  // so the three later ranges are not asked for.
  EXPECT_EQ(server->requestCount(), 1);
  EXPECT_TRUE(contentIsIntact(*installed));
}

TEST_F(DownloaderTest, FailuresLeaveNothingBehind) {
  struct Case {
    const char* name;
    qint64 size;
    ServerFaults faults;
    DownloadFailure expected;
  };
  ServerFaults laterRanges;
  laterRanges.answerLaterRangesWith200 = true;
  ServerFaults longer;
  longer.extraBytes = 1;
  // Both faults together: the range is ignored and 16,777,217 bytes arrive where 16,777,216 are
  // expected.
  ServerFaults longerIgnoringRanges = longer;
  longerIgnoringRanges.honourRanges = false;
  ServerFaults flipped;
  // The offset has to lie inside the served file, which is 100,000 bytes in this row. The size
  // stays right, so only the digest can show the damage.
  flipped.flippedByteOffset = 1234;
  ServerFaults toHttp;
  toHttp.redirectToHttp = true;
  ServerFaults missing;
  missing.statusOverride = 404;
  ServerFaults announcesMore;
  announcesMore.announceLargerLength = true;
  const Case cases[] = {
      {"later range answered whole", 16'777'216, laterRanges, VerifiedModelDownloadError::rangeUnsupported},
      {"one byte too many, range ignored", 16'777'216, longerIgnoringRanges, VerifiedModelDownloadError::unexpectedSize},
      {"one byte too many, single", 1'000, longer, VerifiedModelDownloadError::unexpectedSize},
      {"announced length too long", 1'000, announcesMore, VerifiedModelDownloadError::unexpectedSize},
      {"one wrong byte", 100'000, flipped, VerifiedModelDownloadError::checksumMismatch},
      {"redirect to http", 1'000, toHttp, VerifiedModelDownloadError::invalidResponse},
      {"not found", 1'000, missing, VerifiedModelDownloadError::invalidResponse},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    serve(c.size);
    // Taken before the faults are set, so the digest describes the undamaged file.
    digest = server->sha256();
    server->setFaults(c.faults);
    auto installed = run(request());
    ASSERT_FALSE(installed);
    EXPECT_EQ(installed.error(), c.expected) << qPrintable(description(installed.error()));
    EXPECT_EQ(leftoverTemporaryFiles(), QStringList());
    EXPECT_FALSE(QFile::exists(destination() + QStringLiteral("/ggml-test.bin")));
    EXPECT_EQ(stagedFiles(), QStringList());
  }
}

// A server that stops sending fails the download once nothing came for the stall time-out, which
// says so; by default that is a minute, so that a stalled download can be retried soon.
TEST_F(DownloaderTest, AServerThatStopsSendingFailsTheDownloadAndSaysForHowLong) {
  EXPECT_LE(ModelDownloadTransport{}.stallTimeout, std::chrono::minutes(1));
  serve(200'000);
  digest = server->sha256();
  ServerFaults stalling;
  // The pause of 60 seconds is far above the time-out of one second set below, so the stall ends
  // the download and the test need not wait out the pause.
  stalling.chunkDelayMs = 60'000;
  server->setFaults(stalling);
  stallTimeout = std::chrono::seconds(1);
  auto installed = run(request());
  ASSERT_FALSE(installed);
  EXPECT_EQ(description(installed.error()), QStringLiteral("The model server sent nothing for 1 second."));
  EXPECT_EQ(leftoverTemporaryFiles(), QStringList());
  EXPECT_EQ(stagedFiles(), QStringList());
}

TEST_F(DownloaderTest, AFailedReplacementKeepsTheOldFile) {
  serve(100'000);
  digest = server->sha256();
  ASSERT_TRUE(run(request()));
  const QString installed = destination() + QStringLiteral("/ggml-test.bin");

  ServerFaults flipped;
  // Offsets count from 0, so this is the last of 100,000 bytes: the damage can be known only after
  // the whole body has come in, and the old file must still be there then.
  flipped.flippedByteOffset = 99'999;
  server->setFaults(flipped);
  auto again = run(request());
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error(), DownloadFailure{VerifiedModelDownloadError::checksumMismatch});
  EXPECT_TRUE(contentIsIntact(installed));

  // Replacing with a good copy works in one step.
  server->setFaults({});
  ASSERT_TRUE(run(request()));
  EXPECT_TRUE(contentIsIntact(installed));
}

// Letters are compared with their case. The upper-case form still counts as a pinned digest, or
// the error would be invalidSource, so the refusal comes from the comparison with the file.
TEST_F(DownloaderTest, AnUpperCaseDigestNeverMatches) {
  serve(1'000);
  digest = server->sha256().toUpper();
  auto installed = run(request());
  ASSERT_FALSE(installed);
  EXPECT_EQ(installed.error(), DownloadFailure{VerifiedModelDownloadError::checksumMismatch});
}

TEST_F(DownloaderTest, AnUnapprovedAddressMakesNoRequest) {
  serve(1'000);
  digest = server->sha256();
  // An empty digest keeps the one request() filled in, so only the last row is refused for its
  // digest. The row with localhost reaches the same machine, yet it is refused, because its host
  // is not the hub's.
  struct Case {
    const char* name;
    QUrl url;
    QString revision;
    QString digest;
  } cases[] = {
      {"plain http", QUrl(QStringLiteral("http://127.0.0.1:%1/o/r/resolve/%2/ggml-test.bin").arg(server->port()).arg(revision)), revision, {}},
      {"other host", QUrl(QStringLiteral("https://localhost:%1/o/r/resolve/%2/ggml-test.bin").arg(server->port()).arg(revision)), revision, {}},
      {"short revision", request().sourceURL, revision.left(39), {}},
      {"digest not pinned", request().sourceURL, revision, QStringLiteral("not yet pinned")},
  };
  for (const Case& c : cases) {
    ModelDownloadRequest r = request();
    r.sourceURL = c.url;
    r.sourceRevision = c.revision;
    if (!c.digest.isEmpty()) r.expectedSHA256 = c.digest;
    auto installed = run(r);
    ASSERT_FALSE(installed) << c.name;
    EXPECT_EQ(installed.error(), DownloadFailure{VerifiedModelDownloadError::invalidSource}) << c.name;
  }
  // One server stands behind all rows, so a count of 0 shows that each was refused before a
  // request went out.
  EXPECT_EQ(server->requestCount(), 0);
}

TEST_F(DownloaderTest, AnHttpsRedirectIsFollowed) {
  serve(1'000);
  digest = server->sha256();
  ServerFaults faults;
  faults.redirectToHttps = true;
  server->setFaults(faults);
  auto installed = run(request());
  ASSERT_TRUE(installed) << qPrintable(description(installed.error()));
  EXPECT_EQ(server->requestCount(), 2);
}

TEST_F(DownloaderTest, NestedFileNamesGetPrivateFolders) {
  serve(1'000);
  digest = server->sha256();
  // The folder is made beforehand with mode 0755 to show that an existing one is narrowed to 0700,
  // too. chmod sets the mode outright, as the result of mkpath depends on the umask.
  QDir().mkpath(destination());
  ::chmod(QFile::encodeName(destination()).constData(), 0755);
  auto installed = run(request(QStringLiteral("coreml/model.bin")));
  ASSERT_TRUE(installed) << qPrintable(description(installed.error()));
  EXPECT_EQ(*installed, destination() + QStringLiteral("/coreml/model.bin"));
  EXPECT_EQ(modeOf(destination()), 0700u);
  EXPECT_EQ(modeOf(destination() + QStringLiteral("/coreml")), 0700u);
  EXPECT_EQ(modeOf(*installed), 0600u);
}

// Once the answer is there the download's thread holds nothing the caller gave it, whichever way
// the download ended: an owner that waits for the future may go, and its sink with it, at once.
TEST_F(DownloaderTest, TheProgressSinkIsLetGoBeforeTheAnswer) {
  serve(100'000);
  for (const bool pinned : {true, false}) {
    digest = pinned ? server->sha256() : QString(64, u'0');
    auto release = testing::SinkRelease::make();
    // The token lives in the sink, so its end tells when the last copy of the sink is destroyed.
    // The downloader is a temporary and is gone before the future is waited for.
    auto future = downloader().download(request(), [token = testing::SinkRelease::token(release)](VerifiedModelDownloadPhase) {});
    release->watch(future);
    future.waitForFinished();
    EXPECT_EQ(future.result().hasValue(), pinned);
    // The release may come after the future has finished, which is the very order the last check
    // rules out, so it is awaited as well. The optional may be read only once it holds a value.
    ASSERT_TRUE(testing::waitUntil([&] { return release->finishedBeforeRelease().has_value(); }, 30'000));
    ASSERT_TRUE(release->watchedInTime());
    EXPECT_FALSE(*release->finishedBeforeRelease()) << "the thread still held the sink after the answer; pinned " << pinned;
  }
}

TEST_F(DownloaderTest, CancellingMidTransferLeavesNothing) {
  // One size on each side of 16,777,216 bytes: the first comes by a single request, the second by
  // ranges, so both ways of transfer are stopped midway.
  for (const qint64 size : {qint64{8'000'000}, qint64{20'000'000}}) {
    serve(size);
    digest = server->sha256();
    ServerFaults slow;
    slow.chunkDelayMs = 20;
    server->setFaults(slow);
    std::stop_source caller;
    // Stopped from the download's own thread once part of the body has arrived: a pause on this
    // thread could outlast the whole transfer on a loaded machine.
    auto future = downloader().download(
        request(),
        [&caller](VerifiedModelDownloadPhase phase) {
          // Leaving out 0 and 1 makes the stop fall while bytes are moving. Later reports may ask
          // again, which does nothing, since a stop source acts on the first request only.
          if (phase.kind == VerifiedModelDownloadPhase::Kind::downloading && phase.fraction > 0 && phase.fraction < 1) {
            caller.request_stop();
          }
        },
        caller.get_token());
    // The callback refers to caller, a local of this round, so the download has to be over before
    // the round ends.
    future.waitForFinished();
    QCoreApplication::processEvents();
    const auto outcome = future.result();
    ASSERT_FALSE(outcome) << size;
    EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(outcome.error())) << size;
    EXPECT_EQ(leftoverTemporaryFiles(), QStringList()) << size;
    EXPECT_FALSE(QFile::exists(destination() + QStringLiteral("/ggml-test.bin")));
  }
}

}  // namespace
}  // namespace pellumar
