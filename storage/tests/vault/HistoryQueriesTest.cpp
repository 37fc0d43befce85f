/*
 * Checks what the vault's listings and totals return and what they change on disk, and what a full
 * database does to a write. Rows are made through the vault's own calls, and some are then damaged
 * through a raw connection to reach states those calls do not produce. The listings heal as they
 * read: a row whose text does not open is repaired or removed, while a single read reports the
 * error and leaves the row alone. Start times are small numbers of seconds that fix the expected
 * order.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/DictationVaultTestAccess.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using SealedContexts::encryptionContext;
using SealedContexts::upperText;
using testing::at;
using testing::draftFor;
using testing::fakeWav;
using testing::RawDatabase;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

// Gives each test its own vault, with builders for finished and failed rows and raw access to the
// table behind the vault's back.
class HistoryQueriesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }
  // A dictation that went all the way; `outcome` none leaves it ready.
  QUuid finished(qint64 startedAt, std::optional<DictationStatus> outcome = DictationStatus::inserted,
                 std::optional<QString> bundle = QStringLiteral("org.example.editor")) {
    // Takes the row through the steps in order: begun, transcribing, transcript stored, then the
    // outcome. The final text has three words, and the word counts and totals expected further
    // down rest on that.
    const QUuid id = QUuid::createUuid();
    auto draft = draftFor(*vault, id, startedAt);
    draft.targetBundleID = bundle;
    // EXPECT is used because this method returns an id: the ASSERT macros return without a value
    // and work only in functions that return void.
    EXPECT_TRUE(vault->begin(draft));
    EXPECT_TRUE(vault->markTranscribing(id, 6));
    EXPECT_TRUE(vault->storeTranscript(id, QStringLiteral("raw words"), QStringLiteral("final words here"),
                                       at(startedAt + 6), 1, false, 1));
    if (outcome) {
      EXPECT_TRUE(vault->markInsertion(id, *outcome));
    }
    return id;
  }
  // A failed dictation whose recording is kept.
  QUuid failedWithRecording(qint64 startedAt) {
    // Going through finished first leaves both transcripts in the row. The repair test depends on
    // this, as it damages one text and expects the other to survive.
    const QUuid id = finished(startedAt, std::nullopt);
    writeBytes(vault->recoveryAudioPath(id), fakeWav);
    EXPECT_TRUE(vault->markFailed(id, QStringLiteral("Paste failed"), true, at(startedAt + 7)));
    return id;
  }
  // Seals a text with another key but under the row's correct context, so that opening it fails on
  // the key alone. The column and the field name must be passed as a matching pair, such as
  // final_transcript with final: the first picks the database column, the second goes into the
  // sealing context.
  void replaceWithForeignSeal(const QUuid& id, const char* column, const char* field) {
    auto foreign = TranscriptCipher::fromKey(QByteArray(32, 'z'));
    const QByteArray sealed = *foreign->seal(QStringLiteral("secret"), encryptionContext(id, QLatin1String(field)));
    RawDatabase raw(root.databasePath());
    raw.insertBlob(QStringLiteral("UPDATE dictations SET %1 = ?2 WHERE id = ?1;").arg(QLatin1String(column)),
                   upperText(id), sealed);
  }
  // Reads the table directly, because a listing through the vault could remove the very rows being
  // counted. The ids come back as stored text, which is why the tests compare them with upperText.
  QStringList storedIds() {
    RawDatabase raw(root.databasePath());
    return raw.column(QStringLiteral("SELECT id FROM dictations ORDER BY started_at DESC;"));
  }
  static std::vector<QUuid> idsOf(const std::vector<DictationRecord>& records) {
    std::vector<QUuid> ids;
    for (const auto& record : records) ids.push_back(record.id);
    return ids;
  }

  // Members are destroyed in reverse order, so the vault goes first, while the root it was opened
  // from still exists. Keep this order.
  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(HistoryQueriesTest, RecentIsNewestFirstAndAtLeastOne) {
  const QUuid older = finished(100);
  const QUuid newer = finished(200);
  EXPECT_EQ(idsOf(*vault->recent(500)), (std::vector<QUuid>{newer, older}));
  // A limit below one is raised to one: with two rows stored, both 0 and -3 give a single record.
  EXPECT_EQ(vault->recent(0)->size(), 1u);
  EXPECT_EQ(vault->recent(-3)->size(), 1u);
  auto one = *vault->record(older);
  ASSERT_TRUE(one);
  EXPECT_EQ(one->finalTranscript, QStringLiteral("final words here"));
  EXPECT_EQ(one->targetBundleID, QStringLiteral("org.example.editor"));
  // The result itself is a success that holds an empty optional: an unknown id is not an error,
  // unlike a row that cannot be read.
  EXPECT_FALSE(*vault->record(QUuid::createUuid()));
}

TEST_F(HistoryQueriesTest, AnUnreadableRowFailsTheSingleReadAndIsRemovedByAHealingListing) {
  const QUuid kept = finished(100);
  const QUuid poisoned = finished(200);
  // This row was inserted, not failed, so having a recording does not save it: the healing listing
  // removes the row and the file together.
  writeBytes(vault->recoveryAudioPath(poisoned), fakeWav);
  replaceWithForeignSeal(poisoned, "final_transcript", "final");

  auto single = vault->record(poisoned);
  ASSERT_FALSE(single);
  EXPECT_EQ(std::get<CipherError>(single.error()).kind, CipherError::Kind::authenticationFailure);
  EXPECT_EQ(storedIds().size(), 2) << "a single read changes nothing";

  // The listing succeeds in spite of the damaged row. It returns only the readable one and, as a
  // side effect, deletes the other from the table.
  EXPECT_EQ(idsOf(*vault->recent(10)), std::vector<QUuid>{kept});
  EXPECT_EQ(storedIds(), QStringList{upperText(kept)});
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(poisoned)));
}

TEST_F(HistoryQueriesTest, AFailedDictationWithItsRecordingIsRepairedNotRemoved) {
  // All three rows are failed and each loses one text. The first two still have their recording,
  // so only the unreadable text is cleared; the third has its file deleted below, so its row is
  // removed.
  const QUuid rawLost = failedWithRecording(100);
  const QUuid finalLost = failedWithRecording(200);
  const QUuid recordingGone = failedWithRecording(300);
  replaceWithForeignSeal(rawLost, "raw_transcript", "raw");
  replaceWithForeignSeal(finalLost, "final_transcript", "final");
  replaceWithForeignSeal(recordingGone, "final_transcript", "final");
  QFile::remove(vault->recoveryAudioPath(recordingGone));

  auto listed = vault->recent(10);
  ASSERT_TRUE(listed);
  ASSERT_EQ(idsOf(*listed), (std::vector<QUuid>{finalLost, rawLost}));
  const DictationRecord& noFinal = (*listed)[0];
  EXPECT_FALSE(noFinal.finalTranscript);
  EXPECT_EQ(noFinal.rawTranscript, QStringLiteral("raw words"));
  // The counts describe the final text and go back to zero when it is lost. When only the raw text
  // is lost, the count of three words stays.
  EXPECT_EQ(noFinal.wordCount, 0);
  EXPECT_EQ(noFinal.metricsVersion, 0);
  const DictationRecord& noRaw = (*listed)[1];
  EXPECT_FALSE(noRaw.rawTranscript);
  EXPECT_EQ(noRaw.finalTranscript, QStringLiteral("final words here"));
  EXPECT_EQ(noRaw.wordCount, 3);

  // Reading the table shows that the repair was written to the row and not just applied to the
  // returned record. quote() is needed because in SQL joining a NULL to a string gives NULL, which
  // would hide the two counts.
  RawDatabase raw(root.databasePath());
  EXPECT_EQ(raw.column(QStringLiteral("SELECT quote(final_transcript) || ' ' || word_count || ' ' || correction_count "
                                      "FROM dictations WHERE id = '%1';").arg(upperText(finalLost))),
            QStringList{QStringLiteral("NULL 0 0")});
  EXPECT_EQ(raw.column(QStringLiteral("SELECT quote(raw_transcript) FROM dictations WHERE id = '%1';")
                           .arg(upperText(rawLost))),
            QStringList{QStringLiteral("NULL")});
  EXPECT_FALSE(storedIds().contains(upperText(recordingGone)));
  // The single read does not heal, so its success means that the listing left nothing unreadable
  // in the row.
  EXPECT_TRUE(vault->record(finalLost)) << "after the repair the row reads strictly";
}

// A row written by a newer build, with a category or status this one does not know, is not
// this build's to delete: opening the store with an older version must not lose history.
TEST_F(HistoryQueriesTest, RowsOfUnknownCategoryOrStatusAreSkippedAndStayOnDisk) {
  const QUuid known = finished(100);
  const QUuid newCategory = finished(200);
  const QUuid newStatus = finished(300);
  {
    RawDatabase raw(root.databasePath());
    raw.exec(QStringLiteral("UPDATE dictations SET category = 'meetings' WHERE id = '%1';").arg(upperText(newCategory)));
    raw.exec(QStringLiteral("UPDATE dictations SET status = 'archived' WHERE id = '%1';").arg(upperText(newStatus)));
  }
  // Listing twice shows that skipping is stable: the first pass neither deletes the two unknown
  // rows nor rewrites them into something the second would list.
  for (int listing = 0; listing < 2; ++listing) {
    EXPECT_EQ(idsOf(*vault->recent(10)), std::vector<QUuid>{known});
    EXPECT_EQ(storedIds().size(), 3);
  }
  // Only the row with the unknown category comes back, so the list grows from one to two; the row
  // with the unknown status stays hidden.
  EXPECT_TRUE(vault->updateCategory(newCategory, DictationCategory::notes));
  EXPECT_EQ(vault->recent(10)->size(), 2u) << "a row the user recategorizes is readable again";
}

TEST_F(HistoryQueriesTest, HistorySelectsOnlyInsightsRowsBeforeNow) {
  const QUuid inserted = finished(1000);
  const QUuid copied = finished(1100, DictationStatus::copiedOnly);
  const QUuid readyOnly = finished(1200, std::nullopt);
  const QUuid noApp = finished(1300, DictationStatus::inserted, std::nullopt);
  const QUuid future = finished(5000);
  const QUuid failed = failedWithRecording(1400);
  ASSERT_TRUE(vault->updateCategory(copied, DictationCategory::email));

  // The row started at 5000 lies inside the window of 0 to 9000 but after this time, so it is left
  // out. The failed row is left out for its status.
  const QDateTime now = at(4000);
  auto all = vault->history(at(0), at(9000), std::nullopt, std::nullopt, now);
  ASSERT_TRUE(all);
  EXPECT_EQ(idsOf(*all), (std::vector<QUuid>{noApp, readyOnly, copied, inserted}));
  (void)future;
  (void)failed;
  // No value for the app means any app, while a null string asks for rows that count for no app.
  // The ready and the copied row do name the editor as their target, yet they land here, because
  // only an inserted row counts for its app. That is also why the editor's own list below holds a
  // single row.
  EXPECT_EQ(idsOf(*vault->history(at(0), at(9000), QString(), std::nullopt, now)),
            (std::vector<QUuid>{noApp, readyOnly, copied}));
  EXPECT_EQ(idsOf(*vault->history(at(0), at(9000), QStringLiteral("org.example.editor"), std::nullopt, now)),
            std::vector<QUuid>{inserted});
  EXPECT_EQ(idsOf(*vault->history(at(0), at(9000), std::nullopt, DictationCategory::email, now)),
            std::vector<QUuid>{copied});
  // The window includes its start and excludes its end: from 1100 to 1200 it takes the row at 1100
  // but not the one at 1200.
  EXPECT_EQ(idsOf(*vault->history(at(1100), at(1200), std::nullopt, std::nullopt, now)), std::vector<QUuid>{copied});
  EXPECT_FALSE(vault->updateCategory(QUuid::createUuid(), DictationCategory::notes));
}

// A window walks the rows in the order they started, not the order they were written: each
// matching row once, newest first, with its texts; a damaged one among them is removed as a
// healing listing removes it, and the rest are still listed.
TEST_F(HistoryQueriesTest, AWindowListsEveryMatchingRowOnceNewestFirst) {
  std::vector<QUuid> byStart(6);
  // The slots are filled out of order, so the rows are written as 1300, 1000, 1500, 1100, 1400,
  // 1200. A listing that followed insertion order would fail the comparison below.
  for (const int slot : {3, 0, 5, 1, 4, 2}) byStart[slot] = finished(1000 + 100 * slot);
  const QUuid before = finished(900);
  const QUuid after = finished(1600);
  replaceWithForeignSeal(byStart[2], "final_transcript", "final");

  // The rows at 900 and 1600 lie just outside this window: the first before its start, the second
  // exactly on its excluded end. Slot 2 is inside but damaged, so five of the six remain.
  auto listed = vault->history(at(1000), at(1600), std::nullopt, std::nullopt, at(4000));
  ASSERT_TRUE(listed);
  EXPECT_EQ(idsOf(*listed), (std::vector<QUuid>{byStart[5], byStart[4], byStart[3], byStart[1], byStart[0]}));
  for (const auto& record : *listed) EXPECT_EQ(record.finalTranscript, QStringLiteral("final words here"));
  EXPECT_FALSE(storedIds().contains(upperText(byStart[2])));
  EXPECT_TRUE(storedIds().contains(upperText(before)) && storedIds().contains(upperText(after)));
}

// Every listed recording path is checked: the store's own file, present or not, is given as
// its resolved location; a link put in its place is refused.
TEST_F(HistoryQueriesTest, AListedRecordingPathIsTheStoresOwnFileNeverALink) {
  const QUuid absent = finished(100);
  const QUuid present = finished(200);
  const QUuid linked = finished(300);
  writeBytes(vault->recoveryAudioPath(present), fakeWav);
  QTemporaryDir elsewhere;
  writeBytes(elsewhere.filePath(QStringLiteral("x.wav")), fakeWav);
  // The link leads to a real, readable file, so the refusal comes from its being a link and not
  // from a missing target.
  ASSERT_TRUE(QFile::link(elsewhere.filePath(QStringLiteral("x.wav")), vault->recoveryAudioPath(linked)));

  auto listed = vault->recent(10);
  ASSERT_TRUE(listed);
  ASSERT_EQ(idsOf(*listed), (std::vector<QUuid>{linked, present, absent}));
  // The temporary folder may itself be reached through a link on some systems, so the expected
  // paths are built from the resolved folder.
  const QString folder = QFileInfo(root.recoveryFolder()).canonicalFilePath();
  // Only the path is withheld. The row itself is still listed, in its usual place.
  EXPECT_FALSE((*listed)[0].recoveryAudioPath);
  EXPECT_EQ((*listed)[1].recoveryAudioPath, folder + u'/' + QFileInfo(vault->recoveryAudioPath(present)).fileName());
  EXPECT_EQ((*listed)[2].recoveryAudioPath, folder + u'/' + QFileInfo(vault->recoveryAudioPath(absent)).fileName());
}

TEST_F(HistoryQueriesTest, UsageTotalsCountWhatHistoryListsWithoutOpeningIt) {
  finished(1000);
  finished(1100, DictationStatus::copiedOnly);
  finished(1200, std::nullopt);
  finished(5000);  // not yet completed at "now"
  failedWithRecording(1400);
  const QDateTime now = at(4000);
  struct Case {
    qint64 start, end;
  };
  // The totals are compared with a sum over the listing for the same window. The expected pairs of
  // rows and words are 3 and 9 for the wide window, 1 and 3 for 1100 to 1200, 1 and 3 for 1150 to
  // 1400, and zeros for a window wholly after now.
  for (const Case c : {Case{0, 9000}, Case{1100, 1200}, Case{1150, 1400}, Case{6000, 9000}}) {
    auto listed = vault->history(at(c.start), at(c.end), std::nullopt, std::nullopt, now);
    ASSERT_TRUE(listed);
    qint64 words = 0;
    for (const auto& record : *listed) words += record.wordCount;
    EXPECT_EQ(*vault->usageTotals(at(c.start), at(c.end), now), (UsageTotals{qint64(listed->size()), words}))
        << c.start << "-" << c.end;
  }
  // Fixed numbers as well, since totals and listing could agree with each other and both be wrong:
  // three rows of three words each.
  EXPECT_EQ(vault->usageTotals(at(0), at(9000), now)->dictations, 3);
  EXPECT_EQ(vault->usageTotals(at(0), at(9000), now)->words, 9);
}

// A full database refuses the write with a clear error and loses nothing written before.
TEST_F(HistoryQueriesTest, AFullDatabaseFailsTheWriteAndKeepsEarlierRows) {
  // SQLite keeps max_page_count per connection, so the limit has to be set on the connection the
  // vault writes with; a raw second connection would not restrict it.
  SqliteDatabase& database = DictationVaultTestAccess::database(*vault);
  auto pages = database.prepare("PRAGMA page_count;");
  ASSERT_TRUE(pages);
  ASSERT_TRUE(*pages->step());
  const qint64 used = pages->integer(0);
  // Leaves room for four pages beyond those in use, so the limit is met soon but not before the
  // first row.
  const QByteArray limit = QByteArray("PRAGMA max_page_count = ") + QByteArray::number(used + 4) + ';';
  ASSERT_TRUE(database.execute(limit.constData()));

  // 3,300 characters, stored as both raw and final text, so each round takes several kilobytes and
  // the few spare pages run out long before 200 rounds.
  const QString longText = QString(QStringLiteral("many words ")).repeated(300);
  std::vector<QUuid> written;
  std::optional<VaultError> failure;
  for (int i = 0; i < 200 && !failure; ++i) {
    const QUuid id = QUuid::createUuid();
    // The limit can strike at either write. If begin fails, no row was made and the id is not
    // recorded; if storing the text fails, the row exists without that text and still counts as
    // written.
    if (auto begun = vault->begin(draftFor(*vault, id, 100 + i)); !begun) {
      failure = begun.error();
      break;
    }
    written.push_back(id);
    if (auto stored = vault->storePartialTranscript(id, longText, longText, 0); !stored) failure = stored.error();
  }
  ASSERT_TRUE(failure) << "the page limit was never reached";
  const auto* error = std::get_if<DictationVaultError>(&*failure);
  ASSERT_TRUE(error);
  EXPECT_EQ(error->kind, DictationVaultError::Kind::database);
  EXPECT_TRUE(error->message.contains(QStringLiteral("full"))) << error->message.toStdString();
  ASSERT_FALSE(written.empty());

  // The limit of 500 is above the 200 rounds the loop can make, so the listing cannot cut rows off
  // and the sizes can be compared.
  auto listed = vault->recent(500);
  ASSERT_TRUE(listed);
  EXPECT_EQ(listed->size(), written.size()) << "every row begun before the failure is still there";
}

}  // namespace
}  // namespace pellumar::storage
