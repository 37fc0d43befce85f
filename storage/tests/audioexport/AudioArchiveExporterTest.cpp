/*
 * Checks the export of archived recordings to a zip, and the launch sweep that clears what a
 * killed export left behind. Most cases make records with the fixture, run the export with an
 * audio provider that looks at the work folder while the export is under way, then read the zip
 * back with the system's unzip. Two cases take their recordings from a real vault instead. After
 * success and failure alike, the cases look for leftovers: work folders, notes in the temporary
 * folder and stray files beside the destination.
 */
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtEndian>
#include <cstdlib>
#include <ctime>
#include <limits>
#include <map>
#include <gtest/gtest.h>

#include <sys/stat.h>

#include "pellumar/testing/CaseEnvironment.h"
#include "pellumar/testing/fixtures/FileMode.h"

#include "pellumar/storage/audioexport/AudioArchiveExporter.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::readBytes;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

// A playable 16 kHz mono 16-bit WAV of `samples` samples.
QByteArray wav(int samples, qint16 value = 1000) {
  // The header is 44 bytes, and the RIFF size leaves out its own first 8, hence 36 plus the data.
  // For 1600 samples the data is 3200 bytes, the RIFF size 3236 and the whole file 3244. The byte
  // rate is 16000 samples times 2 bytes, 32000. The samples swing between -value and +value, so
  // the sound is not silence.
  QByteArray data;
  auto u32 = [&](quint32 v) {
    char b[4];
    qToLittleEndian(v, b);
    data.append(b, 4);
  };
  auto u16 = [&](quint16 v) {
    char b[2];
    qToLittleEndian(v, b);
    data.append(b, 2);
  };
  data.append("RIFF");
  u32(36 + samples * 2);
  data.append("WAVEfmt ");
  u32(16), u16(1), u16(1), u32(16000), u32(32000), u16(2), u16(16);
  data.append("data");
  u32(samples * 2);
  for (int i = 0; i < samples; ++i) u16(static_cast<quint16>(i % 2 ? value : -value));
  return data;
}

// Local names are told apart from UTC times by a zone two hours east, without summer time. The
// zone is the process's from its start: the exporter's threads read it while a case runs.
PELLUMAR_CASE_STARTS_WITH("AudioArchiveExporterTest.ALaunchSweepDuringAnExportLeavesItsWorkAlone", "TZ", "UTC0");
// POSIX writes the offset with its sign reversed, so EET-2 is two hours ahead of UTC, and 07:05:03
// UTC gives an entry named 090503. The quoted text is the suite and case name: a case that is
// renamed must be renamed here too.
PELLUMAR_CASE_STARTS_WITH("AudioArchiveExporterTest.TheZipMatchesTheGoldenManifestAndItsRecordingsPlay", "TZ", "EET-2");
PELLUMAR_CASE_STARTS_WITH("AudioArchiveExporterTest.AStoreWithADeletedDictationExportsEveryRecordingWithSafeNames", "TZ",
                          "EET-2");

// Keeps apart the three places an export touches: `out` holds the destination and the work folder
// beside it, `temp` the notes, and `sealedDir` the files the records point to. What a recording
// sounds like once opened is in `audio`, keyed by record id.
class AudioArchiveExporterTest : public ::testing::Test {
 protected:
  // Makes a record with both halves of its recording: a file at audioPath whose bytes are no WAV,
  // and the opened WAV in `audio`. A case can then take away just one half, the file on disk or
  // the opened bytes, and any export that copied the file instead of asking the provider would
  // show. The duration and file size are fixed and not measured from either half.
  AudioArchiveRecord record(const char* id, const QDateTime& startedAt, std::optional<QString> app = QStringLiteral("Mail")) {
    AudioArchiveRecord r;
    r.id = QUuid::fromString(QLatin1String(id));
    r.dictationID = QUuid::createUuid();
    r.startedAt = startedAt;
    r.durationSeconds = 1.5;
    r.fileSize = 3231;
    r.audioPath = sealedFolder.filePath(r.id.toString(QUuid::WithoutBraces).toLower() + QStringLiteral(".wav"));
    r.language = QStringLiteral("en");
    r.modelID = QStringLiteral("whisper-small");
    r.targetAppName = std::move(app);
    r.category = DictationCategory::email;
    writeBytes(r.audioPath, QByteArrayLiteral("sealed bytes the store alone can open"));
    audio[r.id] = wav(1600);
    return r;
  }
  // The checks sit in the provider because it is called in the middle of an export, the one moment
  // when the work folder and its note can be seen; afterwards both are gone. An id that is not in
  // `audio` yields an empty optional, which stands for a recording the store cannot open. The
  // lambda holds `this`, so it must not outlive the fixture.
  AudioArchiveExporter::AudioProvider provider() {
    return [this](const QUuid& id) -> Expected<std::optional<QByteArray>, VaultError> {
      ++audioCalls;
      EXPECT_EQ(permissionsOfWork(), QStringLiteral("700/700")) << "the work folder and its staging folder are private";
      EXPECT_EQ(markers().size(), 1) << "the work folder is named where the next launch looks";
      for (const QString& work : workFolders()) {
        // Looks at the files staged by earlier calls: at the first recording there may be none,
        // from the second on there is something to check.
        const QDir staging(out.filePath(work) + QStringLiteral("/PellumarAudioHistory"));
        for (const QString& staged : staging.entryList(QDir::Files))
          EXPECT_EQ(testing::permissionsOf(staging.filePath(staged)), QStringLiteral("600")) << staged.toStdString();
      }
      if (!audio.contains(id)) return std::optional<QByteArray>();
      return std::optional<QByteArray>(audio[id]);
    };
  }
  QString permissionsOfWork() {
    const QStringList works = workFolders();
    // Anything but exactly one folder gives a text that cannot equal "700/700", so the caller's
    // comparison fails and shows why.
    if (works.size() != 1) return QStringLiteral("no single work folder");
    const QString work = out.filePath(works.front());
    return testing::permissionsOf(work) + QLatin1Char('/') + testing::permissionsOf(work + QStringLiteral("/PellumarAudioHistory"));
  }
  // The work folder is beside the destination; the temporary folder holds only the note naming it.
  QStringList workFolders() const {
    // Both places are searched, so an empty result also proves that no work folder was made in the
    // temporary folder. The names differ by the leading dot, which is why hidden entries are
    // included.
    return QDir(out.path()).entryList({QStringLiteral(".PellumarAudioExport-*")}, QDir::Dirs | QDir::Hidden) +
           QDir(temp.path()).entryList({QStringLiteral("PellumarAudioExport-*")}, QDir::Dirs | QDir::Hidden);
  }
  QStringList markers() const {
    // Notes share their name pattern with the older work folders in the same place; the Files
    // filter tells them apart.
    return QDir(temp.path()).entryList({QStringLiteral("PellumarAudioExport-*")}, QDir::Files | QDir::Hidden);
  }
  AudioArchiveExporter::Environment environment() {
    // The clock stands still, so whatever the export takes from the current time is the same on
    // each run, as a comparison with a stored manifest needs.
    return {temp.path(), [] { return QDateTime(QDate(2025, 1, 2), QTime(8, 4, 5), Qt::UTC); }};
  }
  Status<AudioArchiveExportFailure> run(const std::vector<AudioArchiveRecord>& records, bool transcripts,
                                        AudioArchiveExporter::TranscriptProvider transcriptsOf = {}) {
    return AudioArchiveExporter::exportArchive(records, AudioArchiveExportOptions{transcripts}, destination(), provider(),
                                               std::move(transcriptsOf), environment());
  }
  QString destination() const { return out.filePath(QStringLiteral("recordings.zip")); }
  // A file of the written zip, read back with the system's own unzip.
  QByteArray unzipped(const QString& name) {
    QProcess unzip;
    // With -p, unzip writes the entry's bytes to standard output and no file is made. A name the
    // zip does not hold gives empty output, which then fails the caller's comparison. If unzip is
    // not installed, the wait fails and so does the case.
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), destination(), name});
    EXPECT_TRUE(unzip.waitForFinished(10'000));
    return unzip.readAllStandardOutput();
  }
  QJsonObject manifest() { return QJsonDocument::fromJson(unzipped(QStringLiteral("PellumarAudioHistory/manifest.json"))).object(); }

  QTemporaryDir temp;
  QTemporaryDir out;
  QTemporaryDir sealedDir;
  // Built from sealedDir's path, so it must stay declared after sealedDir: members are initialised
  // in the order of their declaration.
  QDir sealedFolder{sealedDir.path()};
  std::map<QUuid, QByteArray> audio;
  // Counts the calls to the lambda from provider(), so a case can act at a chosen point of the
  // export.
  int audioCalls = 0;
};

// An export killed half-way left opened recordings in its work folder: the next launch removes
// them, and a leftover of an earlier version's staging in the temporary folder too, but nothing
// a note names that is not an export's own work folder.
TEST_F(AudioArchiveExporterTest, TheLaunchSweepRemovesWhatAKilledExportLeftInTheClear) {
  // A note has the id of its work folder in its name, ends in ".folder" and holds the full path as
  // its content. The sweep is given the temporary folder alone, so the note is its way to a work
  // folder that lies beside some destination.
  const QString work = out.filePath(QStringLiteral(".PellumarAudioExport-0F8FAD5B-D9CB-469F-A165-70867728950E"));
  ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/PellumarAudioHistory")));
  writeBytes(work + QStringLiteral("/PellumarAudioHistory/2025-01-02-080405.wav"), wav(1600));
  writeBytes(temp.filePath(QStringLiteral("PellumarAudioExport-0F8FAD5B-D9CB-469F-A165-70867728950E.folder")),
             QFile::encodeName(work));
  const QString older = temp.filePath(QStringLiteral("PellumarAudioExport-11111111-2222-4333-8444-555555555555"));
  ASSERT_TRUE(QDir().mkpath(older + QStringLiteral("/PellumarAudioHistory")));
  writeBytes(older + QStringLiteral("/PellumarAudioHistory/a.wav"), wav(16));
  // A note that names the user's own folder is dropped, the folder kept.
  writeBytes(destination(), QByteArrayLiteral("an earlier export"));
  writeBytes(temp.filePath(QStringLiteral("PellumarAudioExport-22222222-2222-4333-8444-555555555555.folder")),
             QFile::encodeName(out.path()));

  // Two work folders count: the one the note leads to and the older one in the temporary folder
  // itself. The note naming `out` is removed without being counted.
  EXPECT_EQ(AudioArchiveExporter::sweepLeftovers(temp.path()), 2);
  EXPECT_FALSE(QFileInfo::exists(work));
  EXPECT_FALSE(QFileInfo::exists(older));
  EXPECT_TRUE(markers().isEmpty());
  // The destination lies in the folder the bad note named, so its unchanged bytes show that the
  // folder was left alone.
  EXPECT_EQ(readBytes(destination()), QByteArrayLiteral("an earlier export"));
  // A second sweep finds nothing more to do, so the first one left neither folder nor note.
  EXPECT_EQ(AudioArchiveExporter::sweepLeftovers(temp.path()), 0);
}

// The temporary folder may be /tmp, where anyone can leave a FIFO under a note's name: the sweep
// at launch never waits on it, drops it like a note that names no work folder, and goes on.
TEST_F(AudioArchiveExporterTest, TheLaunchSweepDropsAFifoInANotesPlaceWithoutWaiting) {
  // The id of zeros sorts before the real note's, so a sweep that goes by name meets the FIFO
  // first and must get past it to reach the work folder.
  const QString fifo = temp.filePath(QStringLiteral("PellumarAudioExport-00000000-2222-4333-8444-555555555555.folder"));
  // Opening a FIFO for reading blocks until somebody opens it for writing, and nobody does here: a
  // sweep that simply opened each note would hang this case.
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QString work = out.filePath(QStringLiteral(".PellumarAudioExport-0F8FAD5B-D9CB-469F-A165-70867728950E"));
  ASSERT_TRUE(QDir().mkpath(work + QStringLiteral("/PellumarAudioHistory")));
  writeBytes(temp.filePath(QStringLiteral("PellumarAudioExport-0F8FAD5B-D9CB-469F-A165-70867728950E.folder")),
             QFile::encodeName(work));

  EXPECT_EQ(AudioArchiveExporter::sweepLeftovers(temp.path()), 1);
  EXPECT_FALSE(QFileInfo::exists(work));
  // Needs a check of its own, because markers() asks for plain files and Qt lists a FIFO under
  // QDir::System.
  EXPECT_FALSE(QFileInfo::exists(fifo));
  EXPECT_TRUE(markers().isEmpty());
}

// Another process launched while an export runs (a second build of the application, or the
// application beside its command-line program) sweeps the same temporary folder: the live export's
// opened recordings and its note stay, and the export finishes whole.
TEST_F(AudioArchiveExporterTest, ALaunchSweepDuringAnExportLeavesItsWorkAlone) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  const auto records = std::vector<AudioArchiveRecord>{
      record("{0F8FAD5B-D9CB-469F-A165-70867728950E}", QDateTime(QDate(2025, 1, 2), QTime(8, 4, 5), Qt::UTC)),
      record("{7C9E6679-7425-40DE-944B-E07FC1F90AE7}", QDateTime(QDate(2025, 1, 2), QTime(8, 5, 5), Qt::UTC))};
  // Another length than the first recording's 1600 samples, so that swapped entries would be
  // noticed.
  audio[records[1].id] = wav(800);
  // A sweep returns a count, so -1 still standing at the end means the sweep never ran.
  int sweptDuringExport = -1;
  QStringList workDuringSweep;
  const AudioArchiveExporter::AudioProvider sweepingProvider =
      [&, opened = provider()](const QUuid& id) -> Expected<std::optional<QByteArray>, VaultError> {
    // audioCalls is raised inside `opened`, after this test, so it is 1 when the second recording
    // is asked for. By then the first has been handed over and the export has work to lose. The
    // call to `opened` afterwards checks again that the work folder and the note are in place.
    if (audioCalls == 1) {
      sweptDuringExport = AudioArchiveExporter::sweepLeftovers(temp.path());
      workDuringSweep = workFolders() + markers();
    }
    return opened(id);
  };
  const auto exported = AudioArchiveExporter::exportArchive(records, AudioArchiveExportOptions{false}, destination(),
                                                            sweepingProvider, {}, environment());
  ASSERT_TRUE(exported);
  EXPECT_EQ(sweptDuringExport, 0);
  // One work folder and one note.
  EXPECT_EQ(workDuringSweep.size(), 2) << workDuringSweep.join(QLatin1Char(' ')).toStdString();
  EXPECT_EQ(unzipped(QStringLiteral("PellumarAudioHistory/2025-01-02-080405.wav")), audio[records[0].id]);
  EXPECT_EQ(unzipped(QStringLiteral("PellumarAudioHistory/2025-01-02-080505.wav")), audio[records[1].id]);
  EXPECT_TRUE(workFolders().isEmpty());
  EXPECT_TRUE(markers().isEmpty());
}

// The temporary folder is memory on most desktops, often small: an export needs room only on the
// destination's disk. Eight recordings of 50 MB go out through a runtime folder of 200 MiB.
TEST_F(AudioArchiveExporterTest, EightRecordingsOf50MBGoOutThroughA200MiBRuntimeFolder) {
  QTemporaryDir mountPoint;
  ASSERT_TRUE(mountPoint.isValid());
  QProcess mount;
  mount.start(QStringLiteral("mount"), {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                        QStringLiteral("size=200m,mode=700"), QStringLiteral("tmpfs"), mountPoint.path()});
  if (!mount.waitForFinished(30'000) || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0) {
    // Mounting needs rights that an ordinary test run lacks, so the case is skipped there and does
    // not fail.
    GTEST_SKIP() << "a small memory file system cannot be mounted here (not root)";
  }
  // Declared after mountPoint and so destroyed before it: the file system is unmounted before
  // QTemporaryDir removes the folder. As a destructor it also runs when an ASSERT leaves the case
  // early.
  struct Unmount {
    QString path;
    ~Unmount() { QProcess::execute(QStringLiteral("umount"), {path}); }
  } unmount{mountPoint.path()};

  std::vector<AudioArchiveRecord> records;
  for (int i = 0; i < 8; ++i) {
    // The number is padded to eight digits, so the ids start with 00000001 to 00000008 and are all
    // valid.
    const QString id = QStringLiteral("{%1-2222-4333-8444-555555555555}").arg(i + 1, 8, 10, QLatin1Char('0'));
    records.push_back(record(id.toLatin1().constData(), QDateTime(QDate(2025, 1, 2), QTime(8, i, 5), Qt::UTC)));
    // 25,000,000 samples of two bytes make 50 MB each and 400 MB in all, about twice the 200 MiB
    // of the mounted folder. Staging them there would run out of room.
    audio[records.back().id] = wav(50'000'000 / 2);
  }
  // The fixture's provider() would fail here, since it looks for the note in `temp` while this
  // export is given the mounted folder.
  const AudioArchiveExporter::AudioProvider opened = [&](const QUuid& id) -> Expected<std::optional<QByteArray>, VaultError> {
    return std::optional<QByteArray>(audio.at(id));
  };
  auto exported = AudioArchiveExporter::exportArchive(records, AudioArchiveExportOptions{false}, destination(), opened, {},
                                                      {mountPoint.path(), [] { return QDateTime::currentDateTimeUtc(); }});
  ASSERT_TRUE(exported) << describe(exported.error()).toStdString();
  // Samples that alternate between two values would compress to almost nothing, so a zip above 400
  // MB shows that the recordings are stored uncompressed.
  EXPECT_GT(QFileInfo(destination()).size(), 8LL * 50'000'000);
  EXPECT_TRUE(QDir(mountPoint.path()).isEmpty());
  EXPECT_TRUE(workFolders().isEmpty());
}

// The refusal comes back as a value with a text for the user, and there must be no empty zip at
// the destination that could pass for an export.
TEST_F(AudioArchiveExporterTest, AnEmptySelectionFailsAndMakesNoFolder) {
  auto exported = run({}, false);
  ASSERT_FALSE(exported);
  EXPECT_EQ(describe(exported.error()), QStringLiteral("Select at least one recording to export."));
  EXPECT_TRUE(workFolders().isEmpty());
  EXPECT_FALSE(QFileInfo::exists(destination()));
}

TEST_F(AudioArchiveExporterTest, TheZipMatchesTheGoldenManifestAndItsRecordingsPlay) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  // Two recordings in the same local second: the second is told apart by its id.
  const auto first = record("{11111111-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3), Qt::UTC));
  // 400 ms later, yet in the same second, so the plain name 2025-01-02-090503.wav is taken; this
  // one gets the first eight characters of its id in lower case, abcdef12. It also has no
  // application name, so the manifest is compared for a record without one.
  const auto second = record("{ABCDEF12-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3, 400), Qt::UTC), std::nullopt);
  // Transcripts are looked up by the dictation's id, not by the recording's own, and the second
  // recording has none.
  auto exported = run({first, second}, true, [&](const QUuid& id) -> std::optional<QString> {
    if (id == first.dictationID) return QStringLiteral("Send it to a/b, please.");
    return std::nullopt;
  });
  ASSERT_TRUE(exported) << describe(exported.error()).toStdString();

  QProcess list;
  list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), destination()});
  ASSERT_TRUE(list.waitForFinished(10'000));
  // -Z1 prints one name per line in the order of the archive, so the comparison fixes the order of
  // the entries as well as their names.
  EXPECT_EQ(QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts),
            (QStringList{QStringLiteral("PellumarAudioHistory/"), QStringLiteral("PellumarAudioHistory/2025-01-02-090503.wav"),
                         QStringLiteral("PellumarAudioHistory/2025-01-02-090503-abcdef12.wav"),
                         QStringLiteral("PellumarAudioHistory/manifest.json")}));

  const QByteArray written = unzipped(QStringLiteral("PellumarAudioHistory/manifest.json"));
  const QByteArray golden = readBytes(QStringLiteral(PELLUMAR_EXPORT_GOLDEN_DIR "/manifest.json"));
  // Both sides are parsed before they are compared, so spacing and the order of keys do not count.
  EXPECT_EQ(QJsonDocument::fromJson(written), QJsonDocument::fromJson(golden)) << written.toStdString();
  // Looked for in the raw bytes, because parsing turns an escaped slash and a plain one into the
  // same text and the comparison above cannot tell them apart.
  EXPECT_TRUE(written.contains("a\\/b")) << "slashes are escaped";

  for (const char* name : {"2025-01-02-090503.wav", "2025-01-02-090503-abcdef12.wav"}) {
    const QByteArray bytes = unzipped(QStringLiteral("PellumarAudioHistory/") + QLatin1String(name));
    EXPECT_EQ(bytes, wav(1600)) << name << ": the opened recording, never the sealed file";
    QTemporaryDir play;
    const QString path = play.filePath(QStringLiteral("x.wav"));
    writeBytes(path, bytes);
    QProcess soxi;
    // soxi -s prints the number of samples, so a tool that knows nothing of the exporter confirms
    // the header and the 1600 samples.
    soxi.start(QStringLiteral("soxi"), {QStringLiteral("-s"), path});
    ASSERT_TRUE(soxi.waitForFinished(10'000));
    EXPECT_EQ(soxi.exitCode(), 0) << soxi.readAllStandardError().toStdString();
    EXPECT_EQ(soxi.readAllStandardOutput().trimmed(), QByteArray("1600"));
  }
  EXPECT_TRUE(workFolders().isEmpty());
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden), QStringList{QStringLiteral("recordings.zip")})
      << "no hidden copy remains beside it";
}

// What unzip makes of the archive (a recording and the manifest) is the owner's alone: the folder
// 0700, each file 0600.
TEST_F(AudioArchiveExporterTest, AnUnzippedExportIsTheOwnersAlone) {
  // unzip restores the Unix modes recorded in the archive's entries, so this checks what the
  // export writes into the zip, not the modes its staged files had on disk.
  const auto one = record("{11111111-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3), Qt::UTC));
  auto exported = run({one}, true, [](const QUuid&) -> std::optional<QString> { return QStringLiteral("Hello."); });
  ASSERT_TRUE(exported) << describe(exported.error()).toStdString();
  QTemporaryDir unpacked;
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-q"), destination(), QStringLiteral("-d"), unpacked.path()});
  ASSERT_TRUE(unzip.waitForFinished(10'000));
  ASSERT_EQ(unzip.exitCode(), 0) << unzip.readAllStandardError().toStdString();
  const QString folder = unpacked.filePath(QStringLiteral("PellumarAudioHistory"));
  EXPECT_EQ(pellumar::testing::permissionBitsOf(folder), 0700u);
  const QStringList files = QDir(folder).entryList(QDir::Files);
  ASSERT_EQ(files.size(), 2) << files.join(QLatin1Char(' ')).toStdString();
  for (const QString& file : files) {
    EXPECT_EQ(pellumar::testing::permissionBitsOf(QDir(folder).filePath(file)), 0600u) << file.toStdString();
  }
}

TEST_F(AudioArchiveExporterTest, TranscriptsAreWrittenOnlyWhenAskedForAndFound) {
  const auto one = record("{11111111-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3), Qt::UTC));
  const auto two = record("{22222222-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 3), QTime(7, 5, 3), Qt::UTC));
  auto transcriptOf = [&](const QUuid& id) -> std::optional<QString> {
    if (id == one.dictationID) return QStringLiteral("Hello.");
    return std::nullopt;
  };
  struct Case {
    bool asked;
    bool firstHasTranscript;
  };
  // The provider is handed over in both rounds, so in the first it is the switch alone that keeps
  // the text out. The second round exports over the first one's zip, and each manifest is read
  // before the next export begins.
  for (const Case c : {Case{false, false}, Case{true, true}}) {
    ASSERT_TRUE(run({one, two}, c.asked, transcriptOf));
    const QJsonObject written = manifest();
    EXPECT_EQ(written.value(QStringLiteral("includesTranscripts")).toBool(), c.asked);
    const QJsonArray entries = written.value(QStringLiteral("recordings")).toArray();
    ASSERT_EQ(entries.size(), 2);
    EXPECT_EQ(entries[0].toObject().contains(QStringLiteral("transcript")), c.firstHasTranscript);
    EXPECT_FALSE(entries[1].toObject().contains(QStringLiteral("transcript"))) << "the provider found none";
  }
}

TEST_F(AudioArchiveExporterTest, AMissingFileFailsWithNoPartialZipAndTheOldDestinationIntact) {
  writeBytes(destination(), QByteArrayLiteral("an earlier export"));
  const auto kept = record("{11111111-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3), Qt::UTC));
  const auto gone = record("{22222222-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 3), QTime(7, 5, 3), Qt::UTC));
  // The opened bytes stay in `audio`, so the provider could still supply them: it is the absence
  // of the stored file that must make the export fail.
  QFile::remove(gone.audioPath);
  auto exported = run({kept, gone}, false);
  ASSERT_FALSE(exported);
  EXPECT_EQ(std::get<AudioArchiveExportError>(exported.error()), AudioArchiveExportError::missingAudio(gone.id));
  EXPECT_EQ(describe(exported.error()), QStringLiteral("A selected recording's audio file is missing."));
  EXPECT_EQ(readBytes(destination()), QByteArrayLiteral("an earlier export"));
  EXPECT_TRUE(workFolders().isEmpty());
  // The one file is the earlier export; a half-written zip under a hidden name would make it two.
  EXPECT_EQ(QDir(out.path()).entryList(QDir::Files | QDir::Hidden).size(), 1);
}

// The file at the stored path is the sealed archive: shipping it would hand the user ciphertext
// named .wav and call it a success.
TEST_F(AudioArchiveExporterTest, ARecordingTheStoreCannotOpenIsMissingNotCopiedSealed) {
  const auto sealed = record("{11111111-2222-4333-8444-555555555555}", QDateTime(QDate(2025, 1, 2), QTime(7, 5, 3), Qt::UTC));
  // The reverse of a missing file: the sealed file is still on disk, but the provider has nothing
  // for it.
  audio.erase(sealed.id);
  auto exported = run({sealed}, false);
  ASSERT_FALSE(exported);
  EXPECT_EQ(std::get<AudioArchiveExportError>(exported.error()).kind, AudioArchiveExportError::Kind::missingAudio);
  EXPECT_FALSE(QFileInfo::exists(destination()));
  EXPECT_TRUE(workFolders().isEmpty());
}

TEST_F(AudioArchiveExporterTest, TheStoresArchiveIsExportedOpened) {
  TemporaryVaultRoot root;
  auto opened = root.open();
  ASSERT_TRUE(opened);
  DictationVault& vault = **opened;
  const QUuid dictation = QUuid::createUuid();
  ASSERT_TRUE(vault.begin(testing::draftFor(vault, dictation)));
  // The vault archives a dictation's recording from its recovery path, so the dictation is begun
  // and this file written before archiveRecording is called.
  writeBytes(vault.recoveryAudioPath(dictation), wav(800));
  ASSERT_TRUE(vault.archiveRecording(dictation, QUuid::createUuid()));
  auto records = vault.audioArchiveRecent(10);
  ASSERT_TRUE(records && records->size() == 1);
  // Without this, the comparison with the exported bytes further down would also pass for an
  // export that merely copied the stored file.
  EXPECT_NE(readBytes(records->front().audioPath), wav(800)) << "the archive on disk is sealed";

  auto exported = AudioArchiveExporter::exportArchive(
      *records, AudioArchiveExportOptions{}, destination(),
      [&](const QUuid& id) { return AudioArchiveExporter::openedOrNothing(vault.archiveAudioData(id)); }, {},
      environment());
  ASSERT_TRUE(exported) << describe(exported.error()).toStdString();
  // Entry names follow local time and this case sets no time zone, so the name is read from the
  // manifest instead of being written out here.
  const QString name = manifest().value(QStringLiteral("recordings")).toArray()[0].toObject().value(QStringLiteral("fileName")).toString();
  EXPECT_EQ(unzipped(QStringLiteral("PellumarAudioHistory/") + name), wav(800));

  // A sealed file that no longer opens is missing.
  writeBytes(records->front().audioPath, QByteArrayLiteral("QK2 damaged"));
  auto damaged = AudioArchiveExporter::exportArchive(
      *records, AudioArchiveExportOptions{}, destination(),
      [&](const QUuid& id) { return AudioArchiveExporter::openedOrNothing(vault.archiveAudioData(id)); }, {},
      environment());
  ASSERT_FALSE(damaged);
  // openedOrNothing turns the vault's failure to open the file into an empty result, and the
  // export reports that as missing audio.
  EXPECT_EQ(std::get<AudioArchiveExportError>(damaged.error()).kind, AudioArchiveExportError::Kind::missingAudio);
}

// An export of the store's own archive after one dictation was deleted from the history: the
// listing holds both recordings, the manifest parses, and there is no text without the switch.
// Entry names are times, never the application a dictation went to.
TEST_F(AudioArchiveExporterTest, AStoreWithADeletedDictationExportsEveryRecordingWithSafeNames) {
  PELLUMAR_SKIP_UNLESS_CASE_ENVIRONMENT_GIVEN();
  TemporaryVaultRoot root;
  auto opened = root.open();
  ASSERT_TRUE(opened);
  DictationVault& vault = **opened;
  std::vector<QUuid> dictations{QUuid::createUuid(), QUuid::createUuid()};
  for (std::size_t i = 0; i < dictations.size(); ++i) {
    auto draft = testing::draftFor(vault, dictations[i], 1'000'000 + static_cast<qint64>(i) * 60);
    // Holds path steps, a slash and a line break. Used in an entry name, it could lead out of the
    // folder when unpacked, and the line break would split one name into two in the listing below.
    draft.targetAppName = QStringLiteral("../../evil/Mail\nApp");
    ASSERT_TRUE(vault.begin(draft));
    // 400 and 401 samples, so the two recordings are not the same bytes.
    writeBytes(vault.recoveryAudioPath(dictations[i]), wav(400 + static_cast<int>(i)));
    ASSERT_TRUE(vault.archiveRecording(dictations[i], QUuid::createUuid()));
  }
  // Deleted after both recordings were archived, so the first archive row now refers to a
  // dictation that is gone.
  ASSERT_TRUE(vault.deleteRecord(dictations[0]));
  // The largest limit asks for the whole archive, so a row that is absent was not merely cut off.
  auto records = vault.audioArchiveRecent(std::numeric_limits<qint64>::max());
  ASSERT_TRUE(records && records->size() == 2) << "the archive outlives the deleted dictation";

  auto exported = AudioArchiveExporter::exportArchive(
      *records, AudioArchiveExportOptions{false}, destination(),
      [&](const QUuid& id) { return AudioArchiveExporter::openedOrNothing(vault.archiveAudioData(id)); },
      [](const QUuid&) -> std::optional<QString> { return QStringLiteral("never asked"); }, environment());
  ASSERT_TRUE(exported) << describe(exported.error()).toStdString();

  QProcess list;
  list.start(QStringLiteral("unzip"), {QStringLiteral("-Z1"), destination()});
  ASSERT_TRUE(list.waitForFinished(10'000));
  QStringList entries = QString::fromUtf8(list.readAllStandardOutput()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  entries.sort();
  // The export's folder has an entry of its own, before its files.
  ASSERT_EQ(entries.value(0), QStringLiteral("PellumarAudioHistory/"));
  // The folder, two recordings and the manifest.
  ASSERT_EQ(entries.size(), 4) << entries.join(QLatin1Char(' ')).toStdString();
  for (const QString& entry : entries) {
    EXPECT_TRUE(entry.startsWith(QStringLiteral("PellumarAudioHistory/"))) << entry.toStdString();
    EXPECT_FALSE(entry.contains(QStringLiteral(".."))) << entry.toStdString();
    EXPECT_FALSE(entry.contains(QStringLiteral("Mail"))) << entry.toStdString();
  }
  EXPECT_EQ(entries.filter(QStringLiteral(".wav")).size(), 2);
  QJsonParseError error;
  // Parsed here with an error object, since manifest() would turn broken JSON into an empty object
  // without a word.
  const QJsonDocument parsed = QJsonDocument::fromJson(unzipped(QStringLiteral("PellumarAudioHistory/manifest.json")), &error);
  ASSERT_EQ(error.error, QJsonParseError::NoError);
  const QJsonArray recordings = parsed.object().value(QStringLiteral("recordings")).toArray();
  ASSERT_EQ(recordings.size(), 2);
  // The transcript provider given above would have returned a text for either recording, so its
  // absence is due to the switch.
  for (const auto& entry : recordings) EXPECT_FALSE(entry.toObject().contains(QStringLiteral("transcript")));
  EXPECT_FALSE(parsed.object().value(QStringLiteral("includesTranscripts")).toBool());
}

}  // namespace
}  // namespace pellumar::storage
