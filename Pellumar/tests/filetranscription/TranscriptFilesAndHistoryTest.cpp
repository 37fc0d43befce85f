/*
 * Checks how transcripts reach the disk and come back, as text files for the user and as one JSON
 * file per history entry. Some cases call the text writer or the history reader directly on a
 * temporary folder. The others drive a coordinator through the rig: folders are filled before
 * make(), which starts loading the history in the background, and the test then waits for a state
 * or signal before it looks at the result. Restarts are played by resetting the coordinator and
 * making another on the same folders.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <functional>
#include <sys/stat.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/ProcessTemporaryFolder.h"
#include "filetranscription/CoordinatorRig.h"
#include "filetranscription/FileContentsFixture.h"
#include "flow/filetranscription/TranscriptHistoryFolder.h"
#include "flow/filetranscription/TranscriptTextFiles.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

using testing::CoordinatorRig;
using testing::ScriptedTranscriber;
using pellumar::testing::waitUntil;

using filetranscriptiontest::contents;

// Replaces any content the file had. A failed ASSERT returns from this helper only, so the calling
// test goes on with the failure recorded. The folder must exist, since opening a file does not
// create it.
void write(const QString& path, const QByteArray& data) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(data);
}

// Gives the nine permission bits without the file type. A path that cannot be read gives 0, which
// matches none of the modes expected below, so a missing file fails the comparison.
mode_t permissions(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? (info.st_mode & 0777) : 0;
}

FileTranscript transcriptNamed(const QString& name) {
  return ScriptedTranscriber::transcriptOf(QUrl::fromLocalFile(QStringLiteral("/recordings/") + name));
}

TEST(TranscriptTextFiles, ATakenNameGetsTheNextNumberAndASlashBecomesAHyphen) {
  QTemporaryDir folder;
  const auto first = TranscriptTextFiles::write(transcriptNamed(QStringLiteral("Interview.m4a")), folder.path());
  const auto second = TranscriptTextFiles::write(transcriptNamed(QStringLiteral("Interview.m4a")), folder.path());
  const auto third = TranscriptTextFiles::write(transcriptNamed(QStringLiteral("Interview.m4a")), folder.path());
  ASSERT_TRUE(first && second && third);
  EXPECT_EQ(QFileInfo(*first).fileName(), QStringLiteral("Interview.txt"));
  EXPECT_EQ(QFileInfo(*second).fileName(), QStringLiteral("Interview 2.txt"));
  EXPECT_EQ(QFileInfo(*third).fileName(), QStringLiteral("Interview 3.txt"));
  EXPECT_EQ(contents(*second), QByteArray("Hello there.\n"));

  // The name is set on the record because a slash in the URL would be taken as a folder, leaving
  // just b.wav as the file name.
  FileTranscript slashed = transcriptNamed(QStringLiteral("x.wav"));
  slashed.sourceFileName = QStringLiteral("a/b.wav");
  const auto hyphen = TranscriptTextFiles::write(slashed, folder.path());
  ASSERT_TRUE(hyphen);
  EXPECT_EQ(QFileInfo(*hyphen).fileName(), QStringLiteral("a-b.txt"));
}

// A name at the file-name limit (255 bytes) leaves no room for " 2": the title is shortened, by whole
// characters of its UTF-8 form, so that the number and the extension always fit.
TEST(TranscriptTextFiles, ANameAtTheLengthLimitIsShortenedByWholeCharactersToKeepItsNumber) {
  const QString decomposedE = QStringLiteral("e\u0301");
  // With 255 bytes for the whole name, ".txt" leaves 251 for the title and " 2.txt" leaves 249.
  // Two-byte letters fill 248 of these, as a 125th would need 250. 83 three-byte letters fill 249
  // exactly, and 62 emoji take 248 with room for one "a". The accented case stops at 1 + 82 * 3 =
  // 247: a bare "e" would still fit, but it would be parted from its accent.
  const struct {
    const char* what;
    QString title;          // of 251 bytes, so that "<title>.txt" just fits
    QString secondTitle;    // the title the second file keeps before " 2.txt"
  } cases[] = {
      {"letters", QString(251, QLatin1Char('a')), QString(249, QLatin1Char('a'))},
      {"two-byte letters", QString(125, QChar(0x00E9)) + QLatin1Char('a'), QString(124, QChar(0x00E9))},
      {"three-byte letters", QString(83, QChar(0x8A9E)) + QStringLiteral("ab"), QString(83, QChar(0x8A9E))},
      {"four-byte emoji", QStringLiteral("\U0001F600").repeated(62) + QStringLiteral("abc"),
       QStringLiteral("\U0001F600").repeated(62) + QLatin1Char('a')},
      {"a letter with a combining accent", QLatin1Char('a') + decomposedE.repeated(83) + QLatin1Char('b'),
       QLatin1Char('a') + decomposedE.repeated(82)},
  };
  for (const auto& c : cases) {
    // Checks the table itself: a title of another length would no longer sit at the limit, and the
    // names expected below would not follow.
    ASSERT_EQ(c.title.toUtf8().size(), 251) << c.what;
    QTemporaryDir folder;
    const FileTranscript transcript = transcriptNamed(c.title + QStringLiteral(".wav"));
    const auto first = TranscriptTextFiles::write(transcript, folder.path());
    const auto second = TranscriptTextFiles::write(transcript, folder.path());
    // " 3.txt" is as long as " 2.txt", so the third file keeps the same shortened title and
    // differs in the number alone.
    const auto third = TranscriptTextFiles::write(transcript, folder.path());
    ASSERT_TRUE(first) << c.what << ": " << qPrintable(first.error());
    ASSERT_TRUE(second) << c.what << ": " << qPrintable(second.error());
    ASSERT_TRUE(third) << c.what << ": " << qPrintable(third.error());
    EXPECT_EQ(QFileInfo(*first).fileName(), c.title + QStringLiteral(".txt")) << c.what;
    EXPECT_EQ(QFileInfo(*second).fileName(), c.secondTitle + QStringLiteral(" 2.txt")) << c.what;
    EXPECT_EQ(QFileInfo(*third).fileName(), c.secondTitle + QStringLiteral(" 3.txt")) << c.what;
    EXPECT_EQ(contents(*second), QByteArray("Hello there.\n")) << c.what;
  }
}

// A longer extension than the recording's own does not fit the full title either, not even the
// first time.
TEST(TranscriptTextFiles, AnExportWhoseExtensionWouldPassTheLimitIsShortenedTheFirstTime) {
  QTemporaryDir folder;
  // 252 letters and ".mp" make 255 bytes, a valid recording name. With ".srt" it would be 256, so
  // one letter has to go and 251 remain.
  const QString title(252, QLatin1Char('m'));
  const auto written = TranscriptTextFiles::write(transcriptNamed(title + QStringLiteral(".mp")), folder.path(),
                                                  TranscriptExportFormat::srt);
  ASSERT_TRUE(written) << qPrintable(written.error());
  EXPECT_EQ(QFileInfo(*written).fileName(), QString(251, QLatin1Char('m')) + QStringLiteral(".srt"));
}

// The documents folder is found from HOME and XDG_CONFIG_HOME, which the process starts with: other
// threads read the environment by the time a case runs.
PELLUMAR_CASE_STARTS_WITH_FOLDER("TranscriptTextFiles.TheDefaultFolderIsPellumarTranscriptsInTheDocumentsFolder", "HOME", "home");
PELLUMAR_CASE_STARTS_WITH_FOLDER("TranscriptTextFiles.TheDefaultFolderIsPellumarTranscriptsInTheDocumentsFolder",
                                 "XDG_CONFIG_HOME", "home/config");

TEST(TranscriptTextFiles, TheDefaultFolderIsPellumarTranscriptsInTheDocumentsFolder) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  const QDir home(pellumar::testing::ProcessTemporaryFolder::path() + QStringLiteral("/home"));
  // Stops here if the process did not start with the temporary home, since the path below would
  // then be built from another folder.
  ASSERT_EQ(QDir::homePath(), home.path());
  const QString folder = TranscriptTextFiles::defaultOutputFolder();
  EXPECT_EQ(folder, home.filePath(QStringLiteral("Documents/Pellumar Transcripts")));
  EXPECT_FALSE(QFileInfo::exists(folder)) << "nothing is created";
}

TEST(FileTranscriptionCoordinator, WithEveryNameTakenTheTranscriptIsKeptWithoutATextFileAndTheUserIsTold) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  // The folder has to be there before the files are planted, ahead of any export that could create
  // it.
  QDir().mkpath(rig.outputFolder());
  write(QDir(rig.outputFolder()).filePath(QStringLiteral("Interview.txt")), "mine");
  // Together with the unnumbered file this takes 999 names. The writer gives up after number 999,
  // so one free name in this range would let the export succeed.
  for (int n = 2; n <= 999; ++n) write(QDir(rig.outputFolder()).filePath(QStringLiteral("Interview %1.txt").arg(n)), "mine");
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("Interview.m4a"))});
  ASSERT_TRUE(rig.settled());

  ASSERT_EQ(coordinator.jobs()[0].status.kind, FileTranscriptionJob::Status::Kind::finished) << "the job still finishes";
  ASSERT_EQ(coordinator.history().size(), 1u);
  EXPECT_EQ(coordinator.history()[0].savedTextPath, std::nullopt);
  ASSERT_TRUE(coordinator.errorMessage().has_value());
  // Only the start and the end of the message are compared, because the reason between them
  // depends on the failure that the writer reports.
  EXPECT_TRUE(coordinator.errorMessage()->startsWith(
      QStringLiteral("The transcript of Interview.m4a could not be saved to Pellumar Transcripts: ")))
      << qPrintable(*coordinator.errorMessage());
  EXPECT_TRUE(coordinator.errorMessage()->endsWith(QStringLiteral(". It is still in the list below.")));
  // The last name tried still holds its old content, so running out of numbers does not overwrite
  // a file of the user's.
  EXPECT_EQ(contents(QDir(rig.outputFolder()).filePath(QStringLiteral("Interview 999.txt"))), QByteArray("mine"));
  const QString entry = QDir(rig.historyFolder()).filePath(TranscriptHistoryFolder::fileName(coordinator.history()[0].id()));
  const QJsonObject stored = QJsonDocument::fromJson(contents(entry)).object();
  EXPECT_TRUE(stored.contains(QStringLiteral("transcript")));
  // A missing path is stored by leaving the member out, not by writing a null or an empty string.
  EXPECT_FALSE(stored.contains(QStringLiteral("savedTextPath")));
}

TEST(FileTranscriptionCoordinator, AFinishedTranscriptIsWrittenAsAPrivateHistoryFileAndReadBackAfterARestart) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("Interview.m4a"))});
  ASSERT_TRUE(rig.settled());
  // A copy, because the coordinator that owns the history is destroyed before the comparison at
  // the end.
  const SavedTranscript saved = coordinator.history().at(0);
  ASSERT_TRUE(saved.savedTextPath.has_value());
  EXPECT_EQ(*saved.savedTextPath, QDir(rig.outputFolder()).filePath(QStringLiteral("Interview.txt")));
  // The name is spelled out here instead of taken from TranscriptHistoryFolder::fileName, so a
  // change of the naming on disk shows up as a failure.
  const QString entry = QDir(rig.historyFolder()).filePath(saved.id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json"));
  EXPECT_EQ(permissions(entry), 0600u);
  EXPECT_TRUE(contents(entry).startsWith("{\"transcript\":{\"id\":\"")) << "members in their order, compact";

  // The reference above dangles from here on. The first coordinator is gone before the second one
  // reads the same folder, so the entry can only come from the file.
  rig.coordinator.reset();
  auto& again = rig.make();
  ASSERT_TRUE(waitUntil([&] { return again.history().size() == 1; }, 30'000));
  EXPECT_EQ(again.history()[0], saved);
}

TEST(TranscriptHistoryFolder, TheFolderIsMadeOwnerOnly) {
  QTemporaryDir data;
  // Points the application support directory at the temporary folder, so that the real one is not
  // touched.
  struct Locations final : FileLocations {
    QString root;
    Expected<QString, FileSystemError> applicationSupportDirectory() const override { return root; }
  } locations;
  locations.root = data.path();
  const auto folder = TranscriptHistoryFolder::make(locations, RuntimeIdentity::policy(QStringLiteral("com.pellumar.app"), {}));
  ASSERT_TRUE(folder.has_value());
  EXPECT_EQ(QFileInfo(*folder).fileName(), QStringLiteral("Transcripts"));
  // Owner-only access on the folder keeps other users from listing the entries, on top of the 0600
  // mode of each file.
  EXPECT_EQ(permissions(*folder), 0700u);
}

TEST(FileTranscriptionCoordinator, DamagedAndForeignFilesAreSkippedAtLoadAndOnlyJsonFilesAreErased) {
  CoordinatorRig rig;
  const QDir folder(rig.historyFolder());
  write(folder.filePath(QStringLiteral("notes.txt")), "not history");
  const QByteArray good = SavedTranscriptJson::encode(SavedTranscript{transcriptNamed(QStringLiteral("Upper.wav")), std::nullopt});
  // The content is a valid entry, so the name alone decides: the extension is matched in lower
  // case only, both at load and at erase.
  write(folder.filePath(QStringLiteral("UPPER.JSON")), good);
  // Half of a valid encoding has the right extension but cannot be decoded, so it is skipped at
  // load yet still belongs to the files that eraseAll removes.
  write(folder.filePath(QStringLiteral("truncated.json")), good.left(good.size() / 2));
  auto& coordinator = rig.make();
  int reads = 0;
  // The history is empty before and after this load, so the signal is the only sign that the load
  // has ended. Connecting after make() is early enough because the result is delivered through
  // this thread's event loop.
  QObject::connect(&coordinator, &FileTranscriptionCoordinator::historyChanged, [&] { ++reads; });
  ASSERT_TRUE(waitUntil([&] { return reads > 0; }, 30'000));
  EXPECT_TRUE(coordinator.history().empty());
  EXPECT_EQ(folder.entryList(QDir::Files).size(), 3) << "all three stay after the load";

  coordinator.eraseAll();
  // Of the three files only truncated.json is gone. Names sort by character code, which puts upper
  // case before lower case.
  EXPECT_EQ(folder.entryList(QDir::Files, QDir::Name), (QStringList{QStringLiteral("UPPER.JSON"), QStringLiteral("notes.txt")}));
}

// One way to plant a bad entry at a given path. make returns false if the entry could not be
// created, which fails the test before anything is read.
struct HostileHistoryEntry {
  const char* name;
  std::function<bool(const QString& path)> make;
};

// GoogleTest finds this by argument-dependent lookup and prints the name in place of the raw bytes
// of the struct.
void PrintTo(const HostileHistoryEntry& entry, std::ostream* out) { *out << entry.name; }

class TranscriptHistoryFolderEntry : public ::testing::TestWithParam<HostileHistoryEntry> {};

// Another process can put anything in the folder under a history file's name: a FIFO that no one
// writes would keep the reader (and the quit that joins it) waiting for ever, and a link to the
// zero device would fill the memory. Each is skipped at once and the good entry beside it loads.
TEST_P(TranscriptHistoryFolderEntry, IsSkippedWithoutWaitingAndTheRestLoad) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  const SavedTranscript stored{transcriptNamed(QStringLiteral("Kept.wav")), std::nullopt};
  const QString good = QDir(folder.path()).filePath(TranscriptHistoryFolder::fileName(stored.id()));
  write(good, SavedTranscriptJson::encode(stored));
  // "0-" sorts before every UUID, as a hyphen comes before digits and letters. In a read by name
  // the bad entry is met first, and the good one loads only if reading goes on past it.
  ASSERT_TRUE(GetParam().make(QDir(folder.path()).filePath(QStringLiteral("0-hostile.json"))));

  const auto loaded = TranscriptHistoryFolder::read(folder.path());
  ASSERT_EQ(loaded.size(), 1u);
  EXPECT_EQ(loaded[0].saved, stored);
  // The reader hands back the path beside the record, which lets a later delete reach the file
  // even when its name does not follow from the id.
  EXPECT_EQ(loaded[0].path, good);
}

// mkfifo makes a pipe without a writer, on which a plain blocking open for reading does not
// return. The last argument turns the entry's name into the test name, so names must be unique and
// made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    FifoAndDevice, TranscriptHistoryFolderEntry,
    ::testing::Values(
        HostileHistoryEntry{"Fifo", [](const QString& path) { return ::mkfifo(QFile::encodeName(path).constData(), 0600) == 0; }},
        HostileHistoryEntry{"LinkToTheZeroDevice",
                            [](const QString& path) { return QFile::link(QStringLiteral("/dev/zero"), path); }}),
    [](const ::testing::TestParamInfo<HostileHistoryEntry>& info) { return std::string(info.param.name); });

TEST(FileTranscriptionCoordinator, EraseAllWhileTheHistoryLoadsLeavesItEmpty) {
  CoordinatorRig rig;
  const SavedTranscript stored{transcriptNamed(QStringLiteral("Old.wav")), std::nullopt};
  write(QDir(rig.historyFolder()).filePath(TranscriptHistoryFolder::fileName(stored.id())), SavedTranscriptJson::encode(stored));
  auto& coordinator = rig.make();
  coordinator.eraseAll();  // before the load's result is back on this thread
  // If the load were already over, this would test an ordinary erase. The load under way must
  // neither bring its entries back nor leave their files behind.
  ASSERT_TRUE(coordinator.isReadingHistory()) << "the load came back before the erase";
  ASSERT_TRUE(waitUntil([&] { return !coordinator.isReadingHistory(); }, 30'000));
  EXPECT_TRUE(coordinator.history().empty());
  EXPECT_TRUE(QDir(rig.historyFolder()).entryList(QDir::Files).isEmpty());
}

TEST(FileTranscriptionCoordinator, LoadedAndNewTranscriptsAreListedOnceEachNewestFirst) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  SavedTranscript older{transcriptNamed(QStringLiteral("Old.wav")), std::nullopt};
  // A day of difference makes the expected order depend on the creation time and not on which of
  // the two, load or run, is finished first.
  older.transcript.createdAt = QDateTime::currentDateTimeUtc().addDays(-1);
  write(QDir(rig.historyFolder()).filePath(TranscriptHistoryFolder::fileName(older.id())), SavedTranscriptJson::encode(older));
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("New.wav"))});
  ASSERT_TRUE(rig.settled());
  // The run can settle before the load has delivered, so both are waited for. Waiting for at least
  // 2 and then requiring exactly 2 lets an entry listed twice fail at once, not after the timeout.
  ASSERT_TRUE(waitUntil([&] { return coordinator.history().size() >= 2; }, 30'000));
  ASSERT_EQ(coordinator.history().size(), 2u);
  EXPECT_EQ(coordinator.history()[0].transcript.sourceFileName, QStringLiteral("New.wav"));
  EXPECT_EQ(coordinator.history()[1].transcript.sourceFileName, QStringLiteral("Old.wav"));
}

// An entry read from a file of another name (a copy the user renamed, a file restored from a
// backup) is deleted with that file: otherwise it comes back at the next launch.
TEST(FileTranscriptionCoordinator, DeletingAnEntryRemovesTheFileItWasLoadedFromAndLeavesTheTextFile) {
  CoordinatorRig rig;
  const SavedTranscript stored{transcriptNamed(QStringLiteral("Renamed.wav")), QStringLiteral("/somewhere/Renamed.txt")};
  // The name differs from the one made from the id, so a delete that rebuilt the name would miss
  // this file.
  const QString copy = QDir(rig.historyFolder()).filePath(QStringLiteral("Renamed copy.json"));
  write(copy, SavedTranscriptJson::encode(stored));
  auto& coordinator = rig.make();
  ASSERT_TRUE(waitUntil([&] { return coordinator.history().size() == 1; }, 30'000));
  coordinator.deleteHistoryEntry(stored.id());
  EXPECT_TRUE(coordinator.history().empty());
  EXPECT_FALSE(QFile::exists(copy));

  rig.coordinator.reset();
  auto& again = rig.make();
  // An empty history is also what a coordinator shows before it has read anything, so the check
  // has to wait for the signal.
  int reads = 0;
  QObject::connect(&again, &FileTranscriptionCoordinator::historyChanged, [&] { ++reads; });
  ASSERT_TRUE(waitUntil([&] { return reads > 0; }, 30'000));
  EXPECT_TRUE(again.history().empty()) << "the entry does not come back after a restart";
}

TEST(FileTranscriptionCoordinator, DeletingAFinishedTranscriptKeepsItsTextFile) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("Talk.wav"))});
  ASSERT_TRUE(rig.settled());
  // Copied because deleting the entry takes it out of the history, while its text path is still
  // needed below.
  const SavedTranscript saved = coordinator.history().at(0);
  coordinator.deleteHistoryEntry(saved.id());
  EXPECT_TRUE(QDir(rig.historyFolder()).entryList(QDir::Files).isEmpty());
  EXPECT_TRUE(QFile::exists(*saved.savedTextPath));
}

TEST(FileTranscriptionCoordinator, WithoutAHistoryFolderTranscriptsAreKeptInMemoryOnly) {
  // false leaves the rig without a history folder. The transcript is then still listed, and the
  // missing folder is not reported to the user as an error.
  CoordinatorRig rig(false);
  rig.addEngine(QStringLiteral("whisper-small"));
  auto& coordinator = rig.make();
  coordinator.enqueue({rig.recording(QStringLiteral("Talk.wav"))});
  ASSERT_TRUE(rig.settled());
  EXPECT_EQ(coordinator.history().size(), 1u);
  EXPECT_EQ(coordinator.errorMessage(), std::nullopt);
}

TEST(FileTranscriptionCoordinator, EraseAllDuringARunStopsItAndLeavesNoFileEntryOrHook) {
  CoordinatorRig rig;
  rig.addEngine(QStringLiteral("whisper-small"));
  // Holding has to be set before the job is queued, or the transcriber could finish before the
  // erase.
  rig.transcriber.hold();
  auto& coordinator = rig.make();
  int finished = 0;
  coordinator.onJobFinished = [&](const FileTranscript&) { ++finished; };
  coordinator.enqueue({rig.recording(QStringLiteral("Talk.wav"))});
  // One waiting call shows that the run has reached the transcriber, so the erase falls in the
  // middle of it and not before its start.
  ASSERT_TRUE(waitUntil([&] { return rig.transcriber.waiting() == 1; }, 30'000));
  coordinator.eraseAll();
  // Wakes the held transcriber so that the stopped run can come to its end.
  rig.transcriber.poke();
  // Once the run's end is back here, nothing more of it comes.
  ASSERT_TRUE(waitUntil([&] { return !coordinator.isRunUnderWay(); }, 30'000));
  // Lets work still queued run out first, so that a late result would show up in the checks below.
  ASSERT_TRUE(pellumar::testing::runWorkUntilQuiet(coordinator));
  EXPECT_TRUE(coordinator.jobs().empty());
  EXPECT_TRUE(coordinator.history().empty());
  EXPECT_EQ(finished, 0);
  // The output folder may be absent or present but empty; only a file left in it fails the check.
  EXPECT_FALSE(QDir(rig.outputFolder()).exists() && !QDir(rig.outputFolder()).isEmpty());
}

}  // namespace
}  // namespace pellumar::app
