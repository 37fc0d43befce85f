/*
 * Takes dictations through their states in a vault and checks each result through the vault's own
 * record or, where the stored form matters, through a raw SQL connection to the same database. The
 * usual order is begin, markTranscribing, a partial or complete transcript, then an insertion
 * outcome or a failure; a failed row can go back to transcribing. Other tests cover refused calls,
 * discarding and the recovery of rows left part-way. Recordings are fake files written at the path
 * the vault gives for a dictation's id, so a test can tell whether a file was sealed, kept or
 * deleted.
 */
#include <gtest/gtest.h>

#include <QFileInfo>
#include <limits>

#include "pellumar/core/text/DictationWordCounter.h"
#include "pellumar/storage/crypto/SealedContexts.h"
#include "support/TemporaryVaultRoot.h"
#include "support/VaultDictations.h"

namespace pellumar::storage {
namespace {

using testing::at;
using testing::draftFor;
using testing::fakeWav;
using testing::RawDatabase;
using testing::readBytes;
using testing::TemporaryVaultRoot;
using testing::writeBytes;

// VaultError can hold different error types, so a refusal matches only as a DictationVaultError of
// the expected kind. A success and an error of another type both give false.
bool failsWith(const Status<VaultError>& result, DictationVaultError::Kind kind) {
  if (result) return false;
  const auto* error = std::get_if<DictationVaultError>(&result.error());
  return error && error->kind == kind;
}

// Gives a test an open vault in a temporary folder. GoogleTest builds a new fixture for each test,
// so rows do not carry over from one test to the next, but they do between the passes of a loop
// inside one test.
class DictationLifecycleTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto opened = root.open();
    // A fatal failure in SetUp keeps the test body from running, so the tests use the vault
    // without a null check.
    ASSERT_TRUE(opened) << describe(opened.error()).toStdString();
    vault = std::move(*opened);
  }
  // Reads a column past the vault, as text. The column name goes into the SQL itself because a
  // name cannot be a bound parameter. A missing row gives "<no row>", which the tests keep apart
  // from "NULL", the text for an empty column in a row that exists.
  QString column(const QUuid& id, const char* name) {
    RawDatabase raw(root.databasePath());
    const QStringList values = raw.column(QStringLiteral("SELECT %1 FROM dictations WHERE id = '%2';")
                                              .arg(QLatin1String(name), SealedContexts::upperText(id)));
    return values.isEmpty() ? QStringLiteral("<no row>") : values.front();
  }
  // A missing or unreadable record fails the test but still returns a default record, so the
  // expectations that follow can run without dereferencing nothing.
  DictationRecord read(const QUuid& id) {
    auto found = vault->record(id);
    EXPECT_TRUE(found && *found);
    return found && *found ? **found : DictationRecord{};
  }

  // Declared before the vault, so it is destroyed after it: the folder outlives the connection
  // that works in it.
  TemporaryVaultRoot root;
  std::unique_ptr<DictationVault> vault;
};

TEST_F(DictationLifecycleTest, ANormalDictationRunsFromRecordingToInserted) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  EXPECT_EQ(read(id).status, DictationStatus::recording);
  ASSERT_TRUE(vault->markTranscribing(id, 12));
  EXPECT_EQ(read(id).status, DictationStatus::transcribing);
  // A partial transcript takes a negative correction count and gives it back unchanged, while a
  // complete one with -1 is refused in EveryRefusalWritesNothing.
  ASSERT_TRUE(vault->storePartialTranscript(id, QStringLiteral("so far"), QStringLiteral("So far"), -2));
  EXPECT_EQ(read(id).status, DictationStatus::transcribing) << "a partial transcript keeps the state";
  EXPECT_TRUE(read(id).isPartial);
  EXPECT_EQ(read(id).correctionCount, -2);

  QStringList thirty;
  for (int i = 0; i < 30; ++i) thirty << QStringLiteral("word");
  // Thirty words in the 12 seconds given to markTranscribing make 30 / 12 * 60 = 150 words a
  // minute. The raw text is a single word, so the 30 also shows that the final text is the one
  // counted.
  ASSERT_TRUE(vault->storeTranscript(id, QStringLiteral("raw"), thirty.join(u' '), at(1'000'020), 1, false, 1));
  auto ready = read(id);
  EXPECT_EQ(ready.status, DictationStatus::ready);
  EXPECT_EQ(ready.wordCount, 30);
  EXPECT_DOUBLE_EQ(ready.wordsPerMinute, 150);
  EXPECT_EQ(ready.metricsVersion, 1);
  EXPECT_FALSE(ready.isPartial);
  EXPECT_EQ(ready.rawTranscript, QStringLiteral("raw"));

  // A new final text is counted again over the same duration: 6 / 12 * 60 = 30.
  ASSERT_TRUE(vault->updateFinalTranscript(id, QStringLiteral("one two three four five six")));
  EXPECT_EQ(read(id).wordCount, 6);
  EXPECT_DOUBLE_EQ(read(id).wordsPerMinute, 30);
  ASSERT_TRUE(vault->markInsertion(id, DictationStatus::inserted));
  EXPECT_EQ(read(id).status, DictationStatus::inserted);
  EXPECT_EQ(read(id).insertionOutcome, DictationStatus::inserted);
  EXPECT_EQ(column(id, "status"), QStringLiteral("inserted"));
}

// The record counts words as the application's running total does: punctuation is no word, and a
// language written without spaces still has its words counted.
TEST_F(DictationLifecycleTest, TheRecordCountsWordsAsTheApplicationDoes) {
  struct Case {
    const char* text;
    qint64 words;
  };
  // The last text has six characters and four words, so neither splitting at spaces, which gives
  // one, nor counting characters would pass.
  const Case cases[] = {{"Hello, world!", 2}, {"\u2014 !", 0}, {"\u6211\u559c\u6b22\u5403\u82f9\u679c", 4}};
  for (const Case& c : cases) {
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
    ASSERT_TRUE(vault->markTranscribing(id, 6));
    const QString text = QString::fromUtf8(c.text);
    // The count is read after the partial store and again after the complete one, then compared
    // with DictationWordCounter itself, so the two cannot drift apart unnoticed.
    ASSERT_TRUE(vault->storePartialTranscript(id, text, text, 0));
    EXPECT_EQ(read(id).wordCount, c.words) << c.text << " (partial)";
    ASSERT_TRUE(vault->storeTranscript(id, text, text, at(1'000'020), 0, false, 1));
    EXPECT_EQ(read(id).wordCount, c.words) << c.text;
    EXPECT_EQ(read(id).wordCount, DictationWordCounter::count(text)) << c.text;
  }
}

TEST_F(DictationLifecycleTest, EveryRefusalWritesNothing) {
  const QUuid id = QUuid::createUuid();
  const QUuid other = QUuid::createUuid();
  // The call is wrapped in a function so that building the table runs nothing; the loop makes the
  // calls later, in order.
  struct Refusal {
    const char* name;
    std::function<Status<VaultError>()> call;
    DictationVaultError::Kind kind;
  };
  // Each of the three drafts is an ordinary one with a single field spoiled: the right file name
  // in the wrong folder, another id's file name, and a null start time. The refusal can then be
  // put down to that field.
  auto draftElsewhere = draftFor(*vault, id);
  draftElsewhere.recoveryAudioPath = root.archiveFolder() + u'/' + SealedContexts::lowerText(id) + QStringLiteral(".wav");
  auto draftOtherId = draftFor(*vault, id);
  draftOtherId.recoveryAudioPath = vault->recoveryAudioPath(other);
  auto draftNoTime = draftFor(*vault, id);
  draftNoTime.startedAt = QDateTime();
  const double inf = std::numeric_limits<double>::infinity();
  using K = DictationVaultError::Kind;
  // No row exists yet. The calls on `other` have nothing to change, and a refused begin must not
  // leave a row behind for `id`.
  const Refusal beforeBegin[] = {
      {"begin into another folder", [&] { return vault->begin(draftElsewhere); }, K::invalidRecord},
      {"begin named after another id", [&] { return vault->begin(draftOtherId); }, K::invalidRecord},
      {"begin without a start time", [&] { return vault->begin(draftNoTime); }, K::invalidRecord},
      {"markTranscribing an unknown id", [&] { return vault->markTranscribing(other, 1); }, K::missingRecord},
      {"markFailed an unknown id", [&] { return vault->markFailed(other, "x", true, at(5)); }, K::missingRecord},
      {"discard an unknown id", [&] { return vault->discard(other); }, K::missingRecord},
      {"suppress an unknown id", [&] { return vault->suppressPersistence(other); }, K::missingRecord},
      {"name the decoding engine of an unknown id", [&] { return vault->recordDecodingModel(other, "whisper-small"); },
       K::missingRecord},
  };
  for (const Refusal& refusal : beforeBegin) EXPECT_TRUE(failsWith(refusal.call(), refusal.kind)) << refusal.name;
  EXPECT_EQ(column(id, "status"), QStringLiteral("<no row>"));

  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  // Now the row exists and is still recording. Infinity and not-a-number stand beside -1 because
  // neither is below zero, so a check for negative values alone would let both through. Updating
  // the final text reports missingRecord although the row is there, because it has no final text
  // to replace.
  const Refusal afterBegin[] = {
      {"begin twice", [&] { return vault->begin(draftFor(*vault, id)); }, K::database},
      {"negative duration", [&] { return vault->markTranscribing(id, -1); }, K::invalidRecord},
      {"infinite duration", [&] { return vault->markTranscribing(id, inf); }, K::invalidRecord},
      {"not-a-number duration", [&] { return vault->markTranscribing(id, std::nan("")); }, K::invalidRecord},
      {"no completion time", [&] { return vault->storeTranscript(id, "r", "f", QDateTime(), 0, false, 1); },
       K::invalidRecord},
      {"negative corrections", [&] { return vault->storeTranscript(id, "r", "f", at(2), -1, false, 1); },
       K::invalidRecord},
      {"negative metrics version, even partial",
       [&] { return vault->storeTranscript(id, "r", "f", at(2), 0, true, -1); }, K::invalidRecord},
      {"update a final text never stored", [&] { return vault->updateFinalTranscript(id, "new"); }, K::missingRecord},
      {"insertion outcome ready", [&] { return vault->markInsertion(id, DictationStatus::ready); }, K::invalidRecord},
      {"insertion outcome failed", [&] { return vault->markInsertion(id, DictationStatus::failed); }, K::invalidRecord},
      {"insertion outcome recording", [&] { return vault->markInsertion(id, DictationStatus::recording); },
       K::invalidRecord},
      {"a decoding engine without a name", [&] { return vault->recordDecodingModel(id, QString()); }, K::invalidRecord},
  };
  for (const Refusal& refusal : afterBegin) EXPECT_TRUE(failsWith(refusal.call(), refusal.kind)) << refusal.name;
  // These are the values begin left in the row. A call that wrote its values before refusing them
  // would show here.
  EXPECT_EQ(column(id, "status"), QStringLiteral("recording"));
  EXPECT_EQ(column(id, "final_transcript"), QStringLiteral("NULL"));
  EXPECT_EQ(column(id, "duration_seconds"), QStringLiteral("0.0"));
}

TEST_F(DictationLifecycleTest, APartialStoreKeepsMetricsVersionZeroAndARetryClearsTheFailure) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  // Zero is an accepted duration, unlike a negative one. The rate must then come out as 0 and not
  // as the result of a division by zero.
  ASSERT_TRUE(vault->markTranscribing(id, 0));
  // The version passed is 7, but a partial text leaves the stored version at 0.
  ASSERT_TRUE(vault->storeTranscript(id, "r", "two words", at(1'000'001), 0, true, 7));
  EXPECT_EQ(column(id, "metrics_version"), QStringLiteral("0"));
  EXPECT_EQ(column(id, "is_partial"), QStringLiteral("1"));
  EXPECT_EQ(read(id).wordsPerMinute, 0) << "a zero-length recording gives no rate";

  writeBytes(vault->recoveryAudioPath(id), fakeWav);
  // The outcome set here and the error message set next give the retry something to clear; without
  // them the empty fields at the end would prove nothing.
  ASSERT_TRUE(vault->markInsertion(id, DictationStatus::copiedOnly));
  // The last argument sets the expiry outright. When it is left out, the expiry is worked out from
  // the start time, as the next test checks.
  ASSERT_TRUE(vault->markFailed(id, QStringLiteral("Engine stopped"), true, at(1'000'050), at(1'234'567)));
  EXPECT_EQ(read(id).status, DictationStatus::failed);
  EXPECT_EQ(read(id).recoveryAudioExpiresAt, at(1'234'567));

  // Retry from the history: transcribing again, then an ordinary ready row.
  ASSERT_TRUE(vault->markTranscribing(id, 4));
  ASSERT_TRUE(vault->storeTranscript(id, "r", "f", at(1'000'060), 0, false, 1));
  const auto retried = read(id);
  EXPECT_EQ(retried.status, DictationStatus::ready);
  EXPECT_FALSE(retried.errorMessage);
  EXPECT_FALSE(retried.insertionOutcome);
  EXPECT_EQ(retried.recoveryAudioPath, vault->recoveryAudioPath(id)) << "the recovery columns are not touched";
  EXPECT_EQ(retried.recoveryAudioExpiresAt, at(1'234'567));
}

TEST_F(DictationLifecycleTest, FailingKeepsAndSealsOrDeletesTheRecording) {
  const QUuid kept = QUuid::createUuid();
  const QUuid dropped = QUuid::createUuid();
  for (const QUuid& id : {kept, dropped}) {
    ASSERT_TRUE(vault->begin(draftFor(*vault, id, 2'000'000)));
    writeBytes(vault->recoveryAudioPath(id), fakeWav);
  }
  ASSERT_TRUE(vault->markFailed(kept, QStringLiteral("No speech"), true, at(2'000'010)));
  ASSERT_TRUE(vault->markFailed(dropped, QStringLiteral("No speech"), false, at(2'000'010)));

  // The day counts from the start of the dictation, not from its failure: 2'000'000 + 86'400 =
  // 2'086'400, where the failure time would give 2'086'410.
  EXPECT_EQ(read(kept).recoveryAudioExpiresAt, at(2'000'000 + 86'400));
  // The file is read directly to see that it is sealed on disk, then through the vault to see that
  // it opens to the bytes written before.
  EXPECT_TRUE(TranscriptCipher::isSealed(readBytes(vault->recoveryAudioPath(kept))));
  EXPECT_EQ(*vault->recoveryAudioData(kept), fakeWav);
  EXPECT_EQ(read(kept).errorMessage, QStringLiteral("No speech"));
  EXPECT_EQ(read(kept).completedAt, at(2'000'010));

  // The path and the expiry are cleared along with the file, so the row does not point at a
  // recording that is gone.
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(dropped)));
  EXPECT_EQ(column(dropped, "recovery_audio_path"), QStringLiteral("NULL"));
  EXPECT_EQ(column(dropped, "recovery_audio_expires_at"), QStringLiteral("NULL"));
}

TEST_F(DictationLifecycleTest, DiscardRemovesTheRowAndItsRecording) {
  const QUuid id = QUuid::createUuid();
  ASSERT_TRUE(vault->begin(draftFor(*vault, id)));
  writeBytes(vault->recoveryAudioPath(id), fakeWav);
  // Suppressing only marks the row. The row and its file go with discard, or with
  // recoverInterrupted if discard was not reached.
  ASSERT_TRUE(vault->suppressPersistence(id));
  EXPECT_EQ(column(id, "persistence_suppressed"), QStringLiteral("1"));
  ASSERT_TRUE(vault->discard(id));
  EXPECT_EQ(column(id, "status"), QStringLiteral("<no row>"));
  EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(id)));
}

TEST_F(DictationLifecycleTest, RecoveringInterruptedRowsDeletesSuppressedOnesAndFailsTheOthers) {
  // Both passes use the same vault. The rows left by the first are failed or ready by then, so the
  // second pass still counts just its own three.
  for (const bool retainAudio : {true, false}) {
    SCOPED_TRACE(retainAudio ? "audio kept" : "audio deleted");
    const QUuid suppressed = QUuid::createUuid();
    const QUuid recording = QUuid::createUuid();
    const QUuid transcribing = QUuid::createUuid();
    const QUuid finished = QUuid::createUuid();
    for (const QUuid& id : {suppressed, recording, transcribing, finished}) {
      ASSERT_TRUE(vault->begin(draftFor(*vault, id, 3'000'000)));
      writeBytes(vault->recoveryAudioPath(id), fakeWav);
    }
    ASSERT_TRUE(vault->suppressPersistence(suppressed));
    ASSERT_TRUE(vault->markTranscribing(transcribing, 3));
    ASSERT_TRUE(vault->markTranscribing(finished, 3));
    ASSERT_TRUE(vault->storeTranscript(finished, "r", "f", at(3'000'005), 0, false, 1));

    // Found more than a day after the start: kept audio is already expired.
    const QDateTime now = at(3'000'000 + 2 * 86'400);
    auto recovered = vault->recoverInterrupted(retainAudio, now);
    ASSERT_TRUE(recovered);
    // The count takes in the suppressed row, which is deleted, and the two that become failed. The
    // ready row is not part of it.
    EXPECT_EQ(*recovered, 3);

    EXPECT_EQ(column(suppressed, "status"), QStringLiteral("<no row>"));
    EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(suppressed)));
    for (const QUuid& id : {recording, transcribing}) {
      const auto failed = read(id);
      EXPECT_EQ(failed.status, DictationStatus::failed);
      EXPECT_EQ(failed.errorMessage, DictationVault::interruptionMessage);
      EXPECT_EQ(failed.completedAt, now);
      if (retainAudio) {
        // The expiry, 3'086'400, lies before now, 3'172'800: a recording found late gets no extra
        // time.
        EXPECT_EQ(failed.recoveryAudioExpiresAt, at(3'000'000 + 86'400));
        EXPECT_LT(*failed.recoveryAudioExpiresAt, now);
        EXPECT_TRUE(TranscriptCipher::isSealed(readBytes(vault->recoveryAudioPath(id))));
      } else {
        EXPECT_FALSE(failed.recoveryAudioExpiresAt);
        EXPECT_FALSE(failed.recoveryAudioPath);
        EXPECT_FALSE(QFileInfo::exists(vault->recoveryAudioPath(id)));
      }
    }
    EXPECT_EQ(read(finished).status, DictationStatus::ready) << "finished rows are not touched";
    EXPECT_EQ(*vault->recoverInterrupted(retainAudio, now), 0) << "a second run finds nothing";
  }
}

}  // namespace
}  // namespace pellumar::storage
