/*
 * Checks how the store downloads, verifies, marks, shares and removes model folders, against a
 * local server that can be told to misbehave per file. A download fetches the files in the
 * record's order, through temporary files, and ends by writing a marker that holds the revision;
 * the marker is what later makes the folder count as downloaded. Damage, interruption and outside
 * changes must leave no marker behind. Each fixture brings its own server, root folder and clock,
 * so request counts and recorded waits belong to one scenario. The store's work is asynchronous,
 * and the tests wait for its futures before looking at the disk.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QDir>
#include <QTemporaryDir>
#include <atomic>
#include <functional>
#include <map>
#include <sys/stat.h>

#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "store/SyntheticModel.h"

namespace pellumar::TidewrightAudio {
namespace {

using pellumar::testing::ServerFaults;
using pellumar::testing::waitForResult;
using pellumar::testing::waitUntil;
using testing::SyntheticModel;

// The limit for conditions that are polled. It is far longer than any of them should take, so
// reaching it means that the condition never came, not that the machine was slow.
constexpr int waitMs = 60'000;

// A file that cannot be opened reads as empty, so a missing file makes a comparison with real
// content fail instead of ending the test. It cannot tell a missing file from an empty one.
QByteArray readAll(const QString& path) {
  QFile file(path);
  return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The marker lies inside the model's folder, so removing the folder removes the marker with it.
QString markerOf(const ModelStore& store, const AsrModel& model) {
  return store.directory(model) + QStringLiteral("/.tidewright-verified");
}

// Starts a download and blocks until it ends. The stop token has no source and can never be
// stopped; the tests that cancel or act during a transfer call the store directly and keep the
// future.
Expected<QString, ModelStoreFailure> download(ModelStore& store, const AsrModel& model,
                                              ModelStore::ProgressSink progress = {}) {
  return waitForResult(store.download(model, std::move(progress), std::stop_token()));
}

// Takes the error out of a result that must have failed. If it succeeded or failed in another way,
// such as a cancellation, a blank error is returned so that the caller's comparison still runs
// without reading a value that is not there.
TidewrightAudioError audioError(const Expected<QString, ModelStoreFailure>& result) {
  EXPECT_FALSE(result);
  if (result || !std::holds_alternative<TidewrightAudioError>(result.error())) return {};
  return std::get<TidewrightAudioError>(result.error());
}

TEST(ModelStoreTest, DownloadInstallsEveryFileAndMarksTheFolderWithTheRevision) {
  SyntheticModel fixture;
  auto store = fixture.store();
  const auto folder = download(*store, fixture.model);
  ASSERT_TRUE(folder);
  // The revision is the last part of the path, so two revisions of one model never share a folder
  // or a marker.
  EXPECT_EQ(*folder, fixture.options().root + QStringLiteral("/Models/Testers/Tiny-Model/") + SyntheticModel::revision);
  for (const auto& [path, bytes] : fixture.bytesOf) EXPECT_EQ(readAll(*folder + u'/' + path), bytes) << path.toStdString();
  // The revision's bytes exactly: no line end.
  EXPECT_EQ(readAll(markerOf(*store, fixture.model)), SyntheticModel::revision.toUtf8());
  EXPECT_TRUE(store->isDownloaded(fixture.model));
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

// A 404 will not get better by asking again: the file is requested once and the clock records no
// wait. The error names the file by its path in the model, folder included, and carries the
// status.
TEST(ModelStoreTest, ClientErrorFailsAtOnceWithTheStatus) {
  SyntheticModel fixture;
  ServerFaults notFound;
  notFound.statusOverride = 404;
  fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("nested/b.bin")), notFound);
  auto store = fixture.store();
  const TidewrightAudioError error = audioError(download(*store, fixture.model));
  EXPECT_EQ(error, TidewrightAudioError::downloadFailed(QStringLiteral("nested/b.bin"), 404));
  EXPECT_EQ(error.errorDescription(), QStringLiteral("Download of nested/b.bin failed (HTTP 404)"));
  EXPECT_EQ(fixture.requestsFor(QStringLiteral("nested/b.bin")), 1);
  EXPECT_TRUE(fixture.clock->waits().empty());
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

// Three requests have two waits between them, 2 s and then 4 s. After the third failure there is
// no further wait, and the last status is the one reported.
TEST(ModelStoreTest, ServerErrorsAndTooManyRequestsAreTriedThreeTimesWithGrowingWaits) {
  for (const int status : {503, 500, 429}) {
    SCOPED_TRACE(status);
    // Made anew for each status, so the request count and the recorded waits start from nothing.
    SyntheticModel fixture;
    ServerFaults failing;
    failing.statusOverride = status;
    fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("c.json")), failing);
    auto store = fixture.store();
    EXPECT_EQ(audioError(download(*store, fixture.model)), TidewrightAudioError::downloadFailed(QStringLiteral("c.json"), status));
    EXPECT_EQ(fixture.requestsFor(QStringLiteral("c.json")), 3);
    EXPECT_EQ(fixture.clock->waits(), (std::vector<double>{2.0, 4.0}));
    EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
  }
}

// An error page longer than the small file it stands for is the error it says, not a file of the
// wrong size: the status decides first, so it is retried and reported with its status.
TEST(ModelStoreTest, AnErrorPageLongerThanTheFileIsJudgedByItsStatus) {
  SyntheticModel fixture;
  ServerFaults unavailable;
  unavailable.statusOverride = 503;
  unavailable.statusPage = QByteArray(5'000, '<');  // c.json is 700 bytes
  fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("c.json")), unavailable);
  auto store = fixture.store();
  const TidewrightAudioError error = audioError(download(*store, fixture.model));
  EXPECT_EQ(error.errorDescription(), QStringLiteral("Download of c.json failed (HTTP 503)"));
  EXPECT_EQ(fixture.requestsFor(QStringLiteral("c.json")), 3);
  EXPECT_EQ(fixture.clock->waits(), (std::vector<double>{2.0, 4.0}));
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
}

// The size is pinned like the hash, and a body of the wrong size is reported as a mismatch with
// the hash. The server did answer successfully, so there is no retry: one request and no waits.
TEST(ModelStoreTest, WrongSizedBodiesAreDiscardedWithoutRetry) {
  // One byte short, and one byte too many (cut off as soon as it passes the pinned size).
  for (const qint64 extra : {qint64{-1}, qint64{1}}) {
    SCOPED_TRACE(extra);
    SyntheticModel fixture;
    ServerFaults wrongSize;
    wrongSize.extraBytes = extra;
    fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("nested/b.bin")), wrongSize);
    auto store = fixture.store();
    const TidewrightAudioError error = audioError(download(*store, fixture.model));
    EXPECT_EQ(error, TidewrightAudioError::checksumMismatch(QStringLiteral("nested/b.bin")));
    EXPECT_EQ(error.errorDescription(),
              QStringLiteral("nested/b.bin does not match its pinned SHA-256; the download was discarded"));
    EXPECT_EQ(fixture.requestsFor(QStringLiteral("nested/b.bin")), 1);
    EXPECT_TRUE(fixture.clock->waits().empty());
    EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
  }
}

// The files are fetched in the order a.bin, nested/b.bin, c.json, and the first failure ends the
// run. The first file is then in place and the third was never asked for, so the second run has
// exactly two files to fetch.
TEST(ModelStoreTest, AnInterruptedDownloadResumesWithTheMissingFilesOnly) {
  SyntheticModel fixture;
  ServerFaults notFound;
  notFound.statusOverride = 404;
  const QString second = SyntheticModel::urlPath(QStringLiteral("nested/b.bin"));
  fixture.server->setFaultsFor(second, notFound);
  auto store = fixture.store();
  ASSERT_FALSE(download(*store, fixture.model));
  EXPECT_TRUE(QFileInfo::exists(store->directory(fixture.model) + QStringLiteral("/a.bin")));
  EXPECT_FALSE(store->isDownloaded(fixture.model));

  // Empty faults replace the earlier ones, so the server now answers this path normally.
  fixture.server->setFaultsFor(second, ServerFaults{});
  const int before = fixture.server->requestCount();
  ASSERT_TRUE(download(*store, fixture.model));
  // Keeps only the paths requested after the first run. Comparing the whole list shows both that
  // a.bin is not fetched again and that the order is unchanged.
  const QStringList resumed = fixture.server->requestedPaths().mid(before);
  EXPECT_EQ(resumed, (QStringList{second, SyntheticModel::urlPath(QStringLiteral("c.json"))}));
  EXPECT_TRUE(store->isDownloaded(fixture.model));
}

// A valid marker settles the question by itself, so the progress sink is never called, not even
// with a final report. Callers must take the end from the future and not wait for a report of 100
// percent.
TEST(ModelStoreTest, AnInstalledModelIsAnsweredWithoutAnyReportOrRequest) {
  SyntheticModel fixture;
  auto store = fixture.store();
  ASSERT_TRUE(download(*store, fixture.model));
  const int before = fixture.server->requestCount();
  int reports = 0;
  ASSERT_TRUE(download(*store, fixture.model, [&](const DownloadProgress&) { ++reports; }));
  EXPECT_EQ(reports, 0);
  EXPECT_EQ(fixture.server->requestCount(), before);
}

// The marker is compared byte for byte: a line end after the right revision is as wrong as another
// revision. A wrong marker costs no download, though, since the files are checked where they lie
// and the marker is written anew.
TEST(ModelStoreTest, AMarkerThatIsNotExactlyTheRevisionMakesTheFilesCountAgain) {
  for (const QByteArray& marker : {SyntheticModel::revision.toUtf8() + '\n', QByteArray("ffffffffffffffffffffffffffffffffffffffff")}) {
    SCOPED_TRACE(marker.toStdString());
    SyntheticModel fixture;
    auto store = fixture.store();
    ASSERT_TRUE(download(*store, fixture.model));
    QFile file(markerOf(*store, fixture.model));
    // Truncating matters: without it a shorter marker would keep the tail of the old one.
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(marker);
    file.close();
    EXPECT_FALSE(store->isDownloaded(fixture.model));

    // Every file is intact: nothing is fetched, each file is reported once and the end once.
    const int before = fixture.server->requestCount();
    std::vector<DownloadProgress> reports;
    ASSERT_TRUE(download(*store, fixture.model, [&](const DownloadProgress& p) { reports.push_back(p); }));
    EXPECT_EQ(fixture.server->requestCount(), before);
    // Three files give three reports, and the end gives the fourth, which has all bytes completed
    // and an empty file name.
    ASSERT_EQ(reports.size(), 4u);
    EXPECT_EQ(reports.back(), (DownloadProgress{fixture.model.totalBytes(), fixture.model.totalBytes(), QString()}));
    EXPECT_EQ(readAll(markerOf(*store, fixture.model)), SyntheticModel::revision.toUtf8());
  }
}

// One kind of entry that can stand where the marker belongs. The name becomes part of the test's
// name, where GoogleTest allows only letters, digits and underscores.
struct HostileMarker {
  const char* name;
  // Puts the hostile entry at the marker's path; `outside` is a folder away from the store's.
  std::function<bool(const QString& path, const QString& outside)> make;
};

// GoogleTest finds this by its name and signature when it prints a parameter. Without it, a
// failure would show the raw bytes of the struct.
void PrintTo(const HostileMarker& marker, std::ostream* out) { *out << marker.name; }

class ModelStoreMarker : public ::testing::TestWithParam<HostileMarker> {};

// What a folder holds: each entry's name, with a regular file's bytes.
std::map<QString, QByteArray> snapshot(const QString& folder) {
  // Only regular files are read. Opening a FIFO would block until someone writes to it, and
  // isFile() follows links, so links are ruled out separately. The System filter is needed because
  // QDir otherwise leaves out FIFOs and broken links, the very entries these tests are about.
  std::map<QString, QByteArray> entries;
  for (const QFileInfo& entry : QDir(folder).entryInfoList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot)) {
    entries[entry.fileName()] = entry.isFile() && !entry.isSymLink() ? readAll(entry.filePath()) : QByteArray("(not a file)");
  }
  return entries;
}

// Another process may put a FIFO or a link out of the folder where the marker was. The question is
// asked on the main thread and must not wait for a writer; such a marker counts as none, and the
// check that follows marks the folder again by replacing the entry, never by writing through a link
// to a place outside the folder.
TEST_P(ModelStoreMarker, ThatIsNotARegularFileIsNotWaitedOnAndIsReplacedNotWrittenThrough) {
  SyntheticModel fixture;
  QTemporaryDir outside;
  ASSERT_TRUE(outside.isValid());
  auto store = fixture.store();
  ASSERT_TRUE(download(*store, fixture.model));
  const QString marker = markerOf(*store, fixture.model);
  // The real marker has to go first, because neither mkfifo nor link replaces an existing entry.
  ASSERT_TRUE(QFile::remove(marker));
  ASSERT_TRUE(GetParam().make(marker, outside.path()));
  // Taken after the entry is made, since one of the cases puts a pipe into this folder itself.
  // Only what the store does from here on can make a difference.
  const auto outsideBefore = snapshot(outside.path());
  // If this opened the entry for reading, the FIFO cases would hang here, as nothing ever writes
  // to the pipe.
  EXPECT_FALSE(store->isDownloaded(fixture.model));

  EXPECT_TRUE(waitForResult(store->recheck(fixture.model)));
  EXPECT_FALSE(QFileInfo(marker).isSymLink());
  EXPECT_EQ(readAll(marker), SyntheticModel::revision.toUtf8());
  struct stat info {};
  // lstat describes the entry itself, where stat would follow a link and report on its target. The
  // mask in the next line drops the file type and leaves the permission bits.
  ASSERT_EQ(::lstat(QFile::encodeName(marker).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the marker stays owner-only";
  EXPECT_TRUE(store->isDownloaded(fixture.model));
  // For the link to nothing, writing through it would create notes.txt out here, and this
  // comparison would show it.
  EXPECT_EQ(snapshot(outside.path()), outsideBefore) << "nothing outside the folder is written";
}

// False when the path already exists, as well as on any other failure; the test asserts the
// result, so it never goes on without its FIFO.
bool makeFifo(const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }

INSTANTIATE_TEST_SUITE_P(
    FifoAndLinks, ModelStoreMarker,
    ::testing::Values(
        HostileMarker{"Fifo", [](const QString& path, const QString&) { return makeFifo(path); }},
        HostileMarker{"LinkToAFifoOutside",
                      [](const QString& path, const QString& outside) {
                        // The pipe lies outside and only a link to it stands at the marker's path.
                        // Code that looked at the link's target would still meet a FIFO.
                        const QString fifo = QDir(outside).filePath(QStringLiteral("pipe"));
                        return makeFifo(fifo) && QFile::link(fifo, path);
                      }},
        HostileMarker{"LinkToNothingOutside",
                      [](const QString& path, const QString& outside) {
                        // The target is never created, so the link dangles: an existence check
                        // that follows links says that nothing is there, although the path is
                        // taken.
                        return QFile::link(QDir(outside).filePath(QStringLiteral("notes.txt")), path);
                      }}),
    [](const ::testing::TestParamInfo<HostileMarker>& info) { return std::string(info.param.name); });

// Without its marker a folder is not downloaded until its files were checked, once and in the
// background: the question itself never reads a file's content.
TEST(ModelStoreTest, WithoutAMarkerTheFilesAreCheckedOnceInTheBackground) {
  // The order shows who does the work. The question answers no at once, although every file is
  // intact; the recheck then reads the files and writes the marker, and only after its future has
  // ended does the same question answer yes.
  SyntheticModel fixture;
  auto store = fixture.store();
  ASSERT_TRUE(download(*store, fixture.model));
  QFile::remove(markerOf(*store, fixture.model));
  EXPECT_FALSE(store->isDownloaded(fixture.model));
  EXPECT_TRUE(waitForResult(store->recheck(fixture.model)));
  EXPECT_EQ(readAll(markerOf(*store, fixture.model)), SyntheticModel::revision.toUtf8());
  EXPECT_TRUE(store->isDownloaded(fixture.model));
}

TEST(ModelStoreTest, WithoutAMarkerADamagedFileIsFoundAndTheAnswerKept) {
  SyntheticModel fixture;
  auto store = fixture.store();
  ASSERT_TRUE(download(*store, fixture.model));
  QFile::remove(markerOf(*store, fixture.model));
  // Same size, one byte changed: the sizes alone would pass it.
  QFile file(store->directory(fixture.model) + QStringLiteral("/c.json"));
  // Opened for reading and writing, which does not truncate: the write replaces one byte in place
  // and the size stays the same. Only the file's content can reveal the change.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  file.seek(10);
  file.write("!");
  file.close();
  EXPECT_FALSE(store->isDownloaded(fixture.model));
  // The check ends with an answer, false, and not with an error. That answer is what the store
  // keeps for the calls that follow.
  const QFuture<bool> check = store->recheck(fixture.model);
  EXPECT_FALSE(waitForResult(check));
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
  EXPECT_FALSE(store->isDownloaded(fixture.model));
  // The answer is kept: with the byte put back, the files are not read again.
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Puts the original byte back at offset 10, so the folder is intact again. The answers below
  // stay negative all the same, which proves that they come from the kept result and not from the
  // files.
  file.seek(10);
  file.write(fixture.bytesOf.at(QStringLiteral("c.json")).mid(10, 1));
  file.close();
  EXPECT_FALSE(store->isDownloaded(fixture.model));
  EXPECT_FALSE(waitForResult(store->recheck(fixture.model)));
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));

  // A download forgets it: the folder passes and is marked again.
  ASSERT_TRUE(download(*store, fixture.model));
  EXPECT_TRUE(store->isDownloaded(fixture.model));
  // With the marker gone again, a recheck has to decide by itself. It now passes, so the kept
  // negative answer was dropped by the download and not merely hidden by the marker.
  QFile::remove(markerOf(*store, fixture.model));
  EXPECT_TRUE(waitForResult(store->recheck(fixture.model)));
}

TEST(ModelStoreTest, VerifyOfADamagedFileDeletesTheMarker) {
  SyntheticModel fixture;
  auto store = fixture.store();
  ASSERT_TRUE(download(*store, fixture.model));
  // There are two layers here: the outer one says whether the check could run, the inner one is
  // its verdict. The star takes the verdict, so this line expects intact files.
  EXPECT_TRUE(*waitForResult(store->verify(fixture.model, std::stop_token())));
  QFile file(store->directory(fixture.model) + QStringLiteral("/a.bin"));
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  // Replaces the first byte and leaves the size alone, so only reading the content can find it.
  file.write("?");
  file.close();
  const auto verdict = waitForResult(store->verify(fixture.model, std::stop_token()));
  // Damage is a verdict and not a failure: the call succeeds and its value is false. Verifying
  // also takes the marker away, unlike the plain question, so the folder stops counting as
  // downloaded at once.
  ASSERT_TRUE(verdict);
  EXPECT_FALSE(*verdict);
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
  EXPECT_FALSE(store->isDownloaded(fixture.model));
}

TEST(ModelStoreTest, ProgressStaysWithinTheTotalAndNeverGoesBack) {
  // A slow middle file, so that byte counts arrive while it transfers.
  SyntheticModel fixture(600'000);
  ServerFaults slow;
  slow.chunkDelayMs = 60;
  fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("nested/b.bin")), slow);
  auto store = fixture.store();
  // Guards the list because the sink may be called from another thread than the test's. After the
  // download has ended no more reports come, so the loop below reads without it.
  std::mutex mutex;
  std::vector<DownloadProgress> reports;
  ASSERT_TRUE(download(*store, fixture.model, [&](const DownloadProgress& p) {
    std::lock_guard guard(mutex);
    reports.push_back(p);
  }));
  ASSERT_GT(reports.size(), 4u) << "byte counts arrive during the slow file";
  qint64 last = 0;
  for (const DownloadProgress& report : reports) {
    // Equal counts are allowed, since a report may mark a new file or the end without new bytes. A
    // smaller count would make a progress bar jump back.
    EXPECT_GE(report.completedBytes, last);
    EXPECT_GE(report.fraction(), 0.0);
    EXPECT_LE(report.fraction(), 1.0);
    EXPECT_EQ(report.totalBytes, fixture.model.totalBytes());
    last = report.completedBytes;
  }
  // An exact comparison is right here: when the completed bytes equal the total, the quotient is
  // exactly 1.
  EXPECT_EQ(reports.back().fraction(), 1.0);
}

// The large file and the delay per chunk keep the transfer running long enough for the stop to
// arrive in the middle of it.
TEST(ModelStoreTest, CancellingMidTransferLeavesNoTemporaryFileAndNoMarker) {
  SyntheticModel fixture(2'000'000);
  ServerFaults slow;
  slow.chunkDelayMs = 100;
  fixture.server->setFaultsFor(SyntheticModel::urlPath(QStringLiteral("nested/b.bin")), slow);
  auto store = fixture.store();
  std::stop_source stop;
  auto pending = store->download(fixture.model, {}, stop.get_token());
  // Waits for a temporary file to appear, so the stop meets a transfer under way. Stopping earlier
  // could end the download before it had anything to clean up, and the checks below would prove
  // nothing.
  ASSERT_TRUE(waitUntil([&] { return !fixture.temporaryFiles().isEmpty(); }, waitMs));
  EXPECT_TRUE(fixture.temporaryFiles().first().startsWith(QStringLiteral("TidewrightAudio-")));
  stop.request_stop();
  const auto result = waitForResult(pending);
  ASSERT_FALSE(result);
  // Cancelling has its own kind of failure, so a caller can tell it from a download that went
  // wrong and need not show an error.
  EXPECT_TRUE(std::holds_alternative<DownloadCancelled>(result.error()));
  EXPECT_TRUE(fixture.temporaryFiles().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
}

// Both operations work on the same folder, so the store lets the running download finish first.
// Both succeed, and since the remove comes last, the folder and the marker written by the download
// are gone in the end.
TEST(ModelStoreTest, ARemoveDuringADownloadWaitsForItAndNoMarkerSurvives) {
  SyntheticModel fixture(1'000'000);
  ServerFaults slow;
  slow.chunkDelayMs = 40;
  const QString second = SyntheticModel::urlPath(QStringLiteral("nested/b.bin"));
  fixture.server->setFaultsFor(second, slow);
  auto store = fixture.store();
  auto downloading = store->download(fixture.model, {}, std::stop_token());
  // Once the second file is requested the first is already in its place, because files are fetched
  // one after the other. The remove therefore arrives between two files of a running download.
  ASSERT_TRUE(waitUntil([&] { return fixture.server->requestedPaths().contains(second); }, waitMs));
  const auto removed = waitForResult(store->remove(fixture.model));
  ASSERT_TRUE(removed);
  // Had the remove come between the files, the download would have found its first file gone.
  EXPECT_TRUE(waitForResult(downloading));
  EXPECT_FALSE(QFileInfo::exists(store->directory(fixture.model)));
  EXPECT_FALSE(store->isDownloaded(fixture.model));
}

TEST(ModelStoreTest, AFileDeletedByAnotherProgramDuringTheDownloadIsNotCertified) {
  SyntheticModel fixture(1'000'000);
  ServerFaults slow;
  slow.chunkDelayMs = 40;
  const QString second = SyntheticModel::urlPath(QStringLiteral("nested/b.bin"));
  fixture.server->setFaultsFor(second, slow);
  auto store = fixture.store();
  auto downloading = store->download(fixture.model, {}, std::stop_token());
  ASSERT_TRUE(waitUntil([&] { return fixture.server->requestedPaths().contains(second); }, waitMs));
  // Deletes the file directly and not through the store, so nothing makes this wait for the
  // download as a remove would.
  ASSERT_TRUE(QFile::remove(store->directory(fixture.model) + QStringLiteral("/a.bin")));
  // The error names a.bin, which had been fetched and placed without trouble, and not the file in
  // transfer. Before marking the folder the store looks at its files once more, so what was true
  // earlier in the run is not taken for granted.
  EXPECT_EQ(audioError(waitForResult(downloading)), TidewrightAudioError::checksumMismatch(QStringLiteral("a.bin")));
  EXPECT_FALSE(QFileInfo::exists(markerOf(*store, fixture.model)));
}

TEST(ModelStoreTest, TheHubMustBeHttps) {
  SyntheticModel fixture;
  // A plain HTTP address, another scheme, an address with a user name in it, and a text that is no
  // address. Each is refused when the store is created, before any request could go out.
  for (const QString& base : {QStringLiteral("http://127.0.0.1:1"), QStringLiteral("ftp://example.org"),
                              QStringLiteral("https://user@example.org"), QStringLiteral("not an address")}) {
    const auto made = ModelStore::create(fixture.options(base));
    ASSERT_FALSE(made) << base.toStdString();
    EXPECT_EQ(made.error().kind, TidewrightAudioError::Case::invalidModelConfiguration);
  }
  EXPECT_TRUE(ModelStore::create(fixture.options(QStringLiteral("https://huggingface.co"))));
}

TEST(ModelStoreTest, LocalOnlyAndUnpublishedEntriesAreNeverDownloaded) {
  SyntheticModel fixture;
  auto store = fixture.store();
  // This entry has no place to be fetched from: its files are supplied by the caller. Download and
  // remove both refuse it, so the store never deletes a folder it did not fill.
  const AsrModel& local = AsrModel::experimentalParakeetV3();
  EXPECT_EQ(audioError(download(*store, local)),
            TidewrightAudioError::invalidModelConfiguration(
                QStringLiteral("Local-only models cannot be downloaded; provide a model directory")));
  const auto removed = waitForResult(store->remove(local));
  ASSERT_FALSE(removed);
  // The kind of error is not checked first, because std::get throws if the failure holds another
  // one and the test then fails.
  EXPECT_EQ(std::get<TidewrightAudioError>(removed.error()),
            TidewrightAudioError::invalidModelConfiguration(QStringLiteral("Local-only model directories are managed by the caller")));
  // The folder can still be asked for. It lies under its own branch of the root, apart from the
  // downloaded models.
  EXPECT_EQ(store->directory(local), fixture.options().root + QStringLiteral("/LocalOnly/parakeet-tdt-0.6b-v3-local"));

  for (const AsrModel& entry : AsrModel::all()) {
    // An entry with a reason is listed but cannot be fetched, and that reason is the text of the
    // error. Entries without one are skipped here.
    if (!entry.unpublishedReason) continue;
    EXPECT_EQ(audioError(download(*store, entry)), TidewrightAudioError::invalidModelConfiguration(*entry.unpublishedReason))
        << entry.id.toStdString();
    EXPECT_FALSE(store->isDownloaded(entry));
  }
  // Checked after all refusals: none of them sent a request, and none left even an empty folder
  // behind.
  EXPECT_EQ(fixture.server->requestCount(), 0);
  EXPECT_FALSE(QFileInfo::exists(fixture.options().root + QStringLiteral("/Models")));
}

// The first remove runs before anything was downloaded and must succeed, so callers may remove
// without asking first. The second deletes the revision's folder but leaves the model's folder
// above it, where other revisions may lie.
TEST(ModelStoreTest, RemoveDeletesTheFolderAndIsQuietWhenNothingIsThere) {
  SyntheticModel fixture;
  auto store = fixture.store();
  EXPECT_TRUE(waitForResult(store->remove(fixture.model)));
  ASSERT_TRUE(download(*store, fixture.model));
  EXPECT_TRUE(waitForResult(store->remove(fixture.model)));
  EXPECT_FALSE(QFileInfo::exists(store->directory(fixture.model)));
  EXPECT_TRUE(QFileInfo(fixture.options().root + QStringLiteral("/Models/Testers/Tiny-Model")).isDir());
}

// Covers both directions of sharing. The copy of a.bin exists before the download, so the store
// links to it and sends no request. The copy of the last file does not exist yet, so the store
// fetches that file and then creates the link at the given path.
TEST(ModelStoreTest, APinnedFileKeptElsewhereIsSharedByALinkInsteadOfFetched) {
  SyntheticModel fixture;
  const AsrModel::File& first = fixture.model.files.front();
  const QString engineFolder = fixture.root.path() + QStringLiteral("/EngineModels");
  QDir().mkpath(engineFolder);
  const QString engineCopy = engineFolder + QStringLiteral("/engine-a.bin");
  const QString absentCopy = engineFolder + QStringLiteral("/engine-c.bin");
  {
    // The inner block ends the file object's life, which closes it and writes out its buffer. The
    // store then finds the complete bytes when it compares them with the pinned hash.
    QFile file(engineCopy);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(fixture.bytesOf.at(first.path));
  }
  ModelStoreOptions options = fixture.options();
  // Each hash leads to the path where that content is or may be placed. Files are matched by
  // content, so the names engine-a.bin and engine-c.bin need not resemble those in the model.
  options.sharedFiles = {{first.sha256, engineCopy}, {fixture.model.files.back().sha256, absentCopy}};
  auto store = *ModelStore::create(options);
  ASSERT_TRUE(download(*store, fixture.model));
  EXPECT_EQ(fixture.requestsFor(first.path), 0);

  struct stat engine {}, stored {}, fetched {}, offered {};
  ASSERT_EQ(::stat(QFile::encodeName(engineCopy).constData(), &engine), 0);
  ASSERT_EQ(::stat(QFile::encodeName(store->directory(fixture.model) + u'/' + first.path).constData(), &stored), 0);
  // Equal inode numbers mean one file on disk reached by two paths. Equal bytes alone would also
  // be true of a copy, which takes the space twice.
  EXPECT_EQ(engine.st_ino, stored.st_ino);
  // A file the store fetched is offered to the other owner's folder as the same bytes on disk.
  ASSERT_EQ(::stat(QFile::encodeName(store->directory(fixture.model) + QStringLiteral("/c.json")).constData(), &fetched), 0);
  ASSERT_EQ(::stat(QFile::encodeName(absentCopy).constData(), &offered), 0);
  EXPECT_EQ(fetched.st_ino, offered.st_ino);
}

// These paths must stay as they are, because a changed layout would no longer find the models that
// are already installed and would download them again.
TEST(ModelStoreTest, FoldersFollowTheLayout) {
  SyntheticModel fixture;
  auto store = fixture.store();
  const QString root = fixture.options().root;
  EXPECT_EQ(store->directory(AsrModel::parakeetTdtV3()),
            root + QStringLiteral("/Models/ggml-org/parakeet-GGUF/35156454d1a39de06863303dd209fd2bed6ee079"));
  // A copy of the fixture's model with only the variant set. The variant puts a Variants folder
  // before the revision and its own name after it, so it never shares a folder with the plain
  // model of the same revision.
  AsrModel variant = fixture.model;
  variant.variant = QStringLiteral("int8");
  EXPECT_EQ(store->directory(variant),
            root + QStringLiteral("/Models/Testers/Tiny-Model/Variants/") + SyntheticModel::revision + QStringLiteral("/int8"));
  EXPECT_EQ(store->compiledModelsDirectory(), root + QStringLiteral("/CompiledModels"));
}

}  // namespace
}  // namespace pellumar::TidewrightAudio
