// The audio history model over an archive whose calls complete on command: loads and their
// generations, the limits, playback, copying, revealing and deleting.
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>
#include <QTimeZone>

#include "screens/audiohistory/AudioHistoryTexts.h"
#include "screens/audiohistory/AudioHistoryViewModel.h"
#include "audiohistory/support/FakeAudioArchiveVault.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::app {
namespace {

using storage::AudioArchiveRecord;
using testing::FakeAudioArchiveVault;

// Times count back from noon on 9 March 2026, the same moment that the fixture's clock returns, so
// results that depend on the date do not change with the day of the run. A larger minutesAgo means
// an older recording.
AudioArchiveRecord recording(int minutesAgo, qint64 size = 1000, std::optional<QString> app = std::nullopt) {
  AudioArchiveRecord r;
  r.id = QUuid::createUuid();
  r.dictationID = QUuid::createUuid();
  r.startedAt = QDateTime(QDate(2026, 3, 9), QTime(12, 0)).addSecs(-60LL * minutesAgo);
  r.durationSeconds = 4;
  r.fileSize = size;
  r.targetAppName = std::move(app);
  return r;
}

class AudioHistoryViewModelTest : public ::testing::Test {
 protected:
  // An archive of `count` recordings, newest first, each with playable audio.
  void fill(int count) {
    for (int i = 0; i < count; ++i) {
      store.archive.push_back(recording(i));
      store.audio[store.archive.back().id] = QByteArray("RIFF") + QByteArray::number(i);
    }
  }
  // The model begins its first load on its own, and settle lets that load finish, so the records
  // and totals are in place on return. What the first load should see must be in the store before
  // this call; faults meant for a later step are set after it.
  std::unique_ptr<AudioHistoryViewModel> makeModel() {
    AudioHistoryViewModel::Services services{defaults, &playback, &pasteboard, &files};
    services.vaultProvider = store.provider();
    // Answers at once, within the call. An empty chosenPath stands for a user who cancels. Each
    // request is kept in panels, so a test can check the proposed name or that nobody was asked.
    services.chooseSaveLocation = [this](const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
      panels.push_back(request);
      answer(chosenPath);
    };
    services.now = [] { return QDateTime(QDate(2026, 3, 9), QTime(12, 0)); };
    auto made = std::make_unique<AudioHistoryViewModel>(std::move(services));
    FakeAudioArchiveVault::settle();
    return made;
  }
  // The reference points into the model's own list, which a reload may replace. Take a copy when
  // the record is still needed after a reload.
  const AudioArchiveRecord& at(const AudioHistoryViewModel& model, std::size_t i) { return model.records()[i]; }

  InMemorySettingsStore defaults;
  FakeAudioArchiveVault store;
  platform::FakeAudioPlayback playback;
  pellumar::testing::FakePasteboard pasteboard;
  platform::FakeFileManager files;
  std::vector<SaveLocationRequest> panels;
  std::optional<QString> chosenPath;
};

// The list is cut at 500, while the size and the count come from separate queries over the whole
// archive: 600 recordings of 1000 bytes make 600000.
TEST_F(AudioHistoryViewModelTest, SixHundredRecordingsListFiveHundredAndCountAll) {
  fill(600);
  auto model = makeModel();
  EXPECT_EQ(store.lastLimit, 500);
  ASSERT_EQ(model->records().size(), 500u);
  EXPECT_EQ(model->records().front().id, store.archive.front().id) << "newest first";
  EXPECT_EQ(model->totalSizeBytes(), 600 * 1000);
  EXPECT_EQ(model->totalCount(), 600);
  model->selectAll();
  EXPECT_EQ(model->selection().size(), 500) << "only the listed ones";
}

TEST_F(AudioHistoryViewModelTest, ALateOlderRefreshDoesNotShowDeletedRecordingsAgain) {
  fill(3);
  auto model = makeModel();
  // From here on calls wait in store.pending, so the test can decide which load is answered first.
  // Completing "vault" moves the first load on to its request for the list.
  store.holds = true;
  model->refresh();
  FakeAudioArchiveVault::settle();
  ASSERT_TRUE(store.complete(QStringLiteral("vault")));
  // The first load has its list in hand; a recording is deleted and a second load starts.
  auto older = std::move(store.pending.front());
  store.pending.pop_front();
  ASSERT_EQ(older.name, QStringLiteral("audioArchiveRecent"));
  store.archive.erase(store.archive.begin());
  model->refresh();
  FakeAudioArchiveVault::settle();
  store.completeAll();
  ASSERT_EQ(model->records().size(), 2u);
  // The first load's list was read before the deletion; answering now it must change nothing.
  store.archive = {};
  // Answers the overtaken load last. If the model accepted it, the list would no longer hold the
  // two recordings of the newer load.
  older.complete();
  store.completeAll();
  EXPECT_EQ(model->records().size(), 2u);
  EXPECT_EQ(model->totalCount(), 2);
}

TEST_F(AudioHistoryViewModelTest, RefreshDropsTickedRecordingsThatAreGone) {
  fill(3);
  auto model = makeModel();
  model->selectAll();
  // The id is noted before the erase, since afterwards archive[1] is a different recording.
  const QUuid gone = store.archive[1].id;
  store.archive.erase(store.archive.begin() + 1);
  model->refresh();
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(model->selection().size(), 2);
  EXPECT_FALSE(model->selection().contains(gone));
}

// The parts of a load are taken over separately. The third recording appears in the list, but the
// total stays at 2 × 1000 bytes because its query failed, and the error is shown.
TEST_F(AudioHistoryViewModelTest, AFailedTotalKeepsTheNewListAndTheOldTotal) {
  fill(2);
  auto model = makeModel();
  store.archive.push_back(recording(9));
  store.failing[QStringLiteral("audioArchiveTotalSize")] = HistoryFailure{QStringLiteral("disk gone")};
  model->refresh();
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(model->records().size(), 3u);
  EXPECT_EQ(model->totalSizeBytes(), 2000);
  EXPECT_EQ(model->errorMessage(), QStringLiteral("disk gone"));
}

// Each step acts on recording 0 or 1 of the list and is followed by the state it leaves.
TEST_F(AudioHistoryViewModelTest, PlaybackMovesBetweenIdleLoadingAndPlaying) {
  fill(2);
  auto model = makeModel();
  const QUuid a = at(*model, 0).id;
  const QUuid b = at(*model, 1).id;

  model->togglePlayback(at(*model, 0));
  EXPECT_EQ(model->playingRecordID(), a);
  EXPECT_EQ(playback.playingCount(), 1);

  model->togglePlayback(at(*model, 0));
  EXPECT_FALSE(model->playingRecordID()) << "toggling the playing one stops it";
  EXPECT_EQ(playback.playingCount(), 0);

  model->togglePlayback(at(*model, 0));
  model->togglePlayback(at(*model, 1));
  EXPECT_EQ(model->playingRecordID(), b) << "another one replaces it";
  EXPECT_EQ(playback.playingCount(), 1);

  // A finish of the replaced playback, delivered late, leaves the new one playing.
  ASSERT_TRUE(playback.finish(1));
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(model->playingRecordID(), b);
  EXPECT_EQ(playback.playingCount(), 1);

  // Its own finish ends it, once.
  ASSERT_TRUE(playback.finish(2));
  FakeAudioArchiveVault::settle();
  EXPECT_FALSE(model->playingRecordID());
  EXPECT_EQ(playback.playingCount(), 0);
  EXPECT_FALSE(model->errorMessage());
}

TEST_F(AudioHistoryViewModelTest, TogglingWhileLoadingStartsLoadingAgainAndDropsTheFirstLoad) {
  fill(1);
  auto model = makeModel();
  store.holds = true;
  model->togglePlayback(at(*model, 0));
  // Nothing counts as playing until the audio has arrived, so a second toggle during the load is
  // not a stop. It asks again and gives up the first request, which is why two reads lead to a
  // single player.
  model->togglePlayback(at(*model, 0));
  EXPECT_FALSE(model->playingRecordID()) << "still loading";
  store.completeAll();
  EXPECT_EQ(store.count(QStringLiteral("archiveAudioData")), 2);
  EXPECT_EQ(playback.players.size(), 1u) << "the first load was cancelled";
  EXPECT_EQ(model->playingRecordID(), at(*model, 0).id);

  // A stop while loading drops what arrives afterwards.
  model->stopPlayback();
  model->togglePlayback(at(*model, 0));
  model->stopPlayback();
  store.completeAll();
  EXPECT_FALSE(model->playingRecordID());
  // Still the one player from above: the audio that arrived after the stop did not start another.
  EXPECT_EQ(playback.players.size(), 1u);
}

TEST_F(AudioHistoryViewModelTest, PlaybackFailuresAreToldAndLeaveNothingPlaying) {
  fill(1);
  auto model = makeModel();
  // A copy, because the same recording is used in each case and must not depend on the model's
  // list.
  const AudioArchiveRecord record = at(*model, 0);
  struct Case {
    const char* what;
    std::function<void()> arrange;
    QString message;
  };
  const Case cases[] = {
      {"unsealing fails", [&] { store.failing[QStringLiteral("archiveAudioData")] = HistoryFailure{QStringLiteral("key gone")}; },
       QStringLiteral("key gone")},
      {"no WAV file", [&] { store.audio[record.id] = playback.unreadable; },
       QStringLiteral("This recording could not be read as sound.")},
      {"the server refuses", [&] { playback.refusesToStart = true; }, QStringLiteral("That recording could not be played.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Undoes the previous case's fault before arranging the next one. Otherwise the first failure
    // would hide those after it, as each occurs at a later stage: reading the data, decoding it,
    // then starting the sound.
    store.failing.clear();
    store.audio[record.id] = QByteArray("RIFF");
    playback.refusesToStart = false;
    c.arrange();
    model->togglePlayback(record);
    // A refusal comes back from the sound service's thread through the main thread's queue.
    FakeAudioArchiveVault::settle();
    EXPECT_FALSE(model->playingRecordID());
    EXPECT_EQ(model->errorMessage(), c.message);
    EXPECT_EQ(playback.playingCount(), 0);
  }
}

// The sound service answers a playback's start from its own thread, after the row already shows it
// playing: a refusal takes the row back with the error, and a late refusal of a playback that was
// replaced leaves the one now playing alone.
TEST_F(AudioHistoryViewModelTest, ARefusalThatComesLateEndsOnlyItsOwnPlayback) {
  fill(2);
  auto model = makeModel();
  const QUuid b = at(*model, 1).id;
  // The fake now waits for answer(index, started), with playbacks numbered from 0 in the order
  // they began, so a refusal can be delivered after another playback has taken over.
  playback.keepsTheAnswerBack = true;
  model->togglePlayback(at(*model, 0));
  EXPECT_EQ(model->playingRecordID(), at(*model, 0).id) << "shown playing while the service decides";
  model->togglePlayback(at(*model, 1));
  // Refuses the first playback once the second has replaced it. Neither the playing row nor the
  // error message may react.
  ASSERT_TRUE(playback.answer(0, false));
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(model->playingRecordID(), b);
  EXPECT_FALSE(model->errorMessage());

  ASSERT_TRUE(playback.answer(1, false));
  FakeAudioArchiveVault::settle();
  EXPECT_FALSE(model->playingRecordID());
  EXPECT_EQ(model->errorMessage(), QStringLiteral("That recording could not be played."));
  EXPECT_EQ(playback.playingCount(), 0);
}

// Switching the feature off ends the sound but deletes nothing. The stored choice counts as made
// even though its value is now false, which keeps "switched off" apart from "never asked".
TEST_F(AudioHistoryViewModelTest, SwitchingOffStopsPlaybackAndKeepsTheList) {
  fill(2);
  auto model = makeModel();
  model->setEnabled(true);
  EXPECT_TRUE(model->isEnabled());
  model->togglePlayback(at(*model, 0));
  model->setEnabled(false);
  FakeAudioArchiveVault::settle();
  EXPECT_FALSE(model->playingRecordID());
  EXPECT_EQ(model->records().size(), 2u);
  EXPECT_FALSE(storage::AudioHistoryPreferences(defaults).isEnabled());
  EXPECT_TRUE(storage::AudioHistoryPreferences(defaults).hasMadeChoice());
}

TEST_F(AudioHistoryViewModelTest, DeletingStopsOnlyThePlaybackItConcerns) {
  fill(5);
  auto model = makeModel();
  // One recording: stops it when it plays, else leaves playback running.
  model->togglePlayback(at(*model, 0));
  // Row 1 goes while row 0 plays, so playback continues. Deleting row 0 next does stop it, and
  // three of the five recordings remain.
  model->deleteRecording(at(*model, 1));
  FakeAudioArchiveVault::settle();
  EXPECT_TRUE(model->playingRecordID());
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Recording deleted."));
  model->deleteRecording(at(*model, 0));
  FakeAudioArchiveVault::settle();
  EXPECT_FALSE(model->playingRecordID());
  ASSERT_EQ(model->records().size(), 3u);

  // Nothing listed selected: nothing at all happens, playback included.
  model->togglePlayback(at(*model, 0));
  // An id that is not in the list. deleteSelected finds nothing to delete and returns before it
  // would stop the playback; the count of 2 comes from the two single deletions above.
  model->setSelection({QUuid::createUuid()});
  model->deleteSelected();
  EXPECT_TRUE(model->playingRecordID());
  EXPECT_EQ(store.count(QStringLiteral("deleteAudioArchive")), 2);

  // A selection stops playback even when the playing one is not in it.
  model->setSelection({at(*model, 2).id});
  model->deleteSelected();
  FakeAudioArchiveVault::settle();
  EXPECT_FALSE(model->playingRecordID());
  EXPECT_EQ(model->statusMessage(), QStringLiteral("1 recording deleted."));
  EXPECT_TRUE(model->selection().isEmpty());
}

TEST_F(AudioHistoryViewModelTest, AFailedSelectedDeletionStopsThereAndCountsNothing) {
  fill(5);
  auto model = makeModel();
  model->selectAll();
  // The selected recordings are deleted one after another in list order. Rows 0 and 1 are gone
  // when row 2 refuses, and rows 3 and 4 are not tried, so three of five remain. The list is
  // reloaded even so, which also clears the two deleted ids from the selection.
  store.undeletable.insert(at(*model, 2).id);
  model->deleteSelected();
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(store.archive.size(), 3u) << "the first two went, the rest stay";
  EXPECT_EQ(model->records().size(), 3u);
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Could not delete the recording."));
  EXPECT_FALSE(model->statusMessage());
  EXPECT_EQ(model->selection().size(), 3) << "the deleted ones left the selection";
}

// The count in the message is that of the recordings deleted, for a selection as well as for the
// whole archive. An empty archive is no error and reports zero.
TEST_F(AudioHistoryViewModelTest, DeletionMessagesCountWhatWasDeleted) {
  struct Case {
    int archived;
    int selected;  // 0: the whole archive
    QString message;
  };
  const Case cases[] = {
      {3, 2, QStringLiteral("2 recordings deleted.")},
      {3, 1, QStringLiteral("1 recording deleted.")},
      {1, 0, QStringLiteral("1 recording deleted.")},
      {0, 0, QStringLiteral("0 recordings deleted.")},
      {7, 0, QStringLiteral("7 recordings deleted.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.message.toStdString());
    // fill appends, so the recordings left by the previous case have to go first. The model is
    // made after the fill so that its first load sees exactly this case's archive.
    store.archive.clear();
    fill(c.archived);
    auto model = makeModel();
    if (c.selected == 0) {
      model->deleteAll();
    } else {
      QSet<QUuid> ticked;
      for (int i = 0; i < c.selected; ++i) ticked.insert(at(*model, static_cast<std::size_t>(i)).id);
      model->setSelection(ticked);
      model->deleteSelected();
    }
    FakeAudioArchiveVault::settle();
    EXPECT_EQ(model->statusMessage(), c.message);
    EXPECT_EQ(model->totalCount(), c.selected == 0 ? 0 : c.archived - c.selected);
  }
}

TEST_F(AudioHistoryViewModelTest, AFailedDeleteAllIsToldAndTheListReloads) {
  fill(2);
  auto model = makeModel();
  model->togglePlayback(at(*model, 0));
  store.failing[QStringLiteral("deleteAllAudioArchives")] = HistoryFailure{QStringLiteral("Could not delete the recording x.")};
  // Noted before the deletion, so that the last check can show exactly one reload after the
  // failure. That reload succeeds and must not wipe out the error message.
  const int loads = store.count(QStringLiteral("audioArchiveRecent"));
  model->deleteAll();
  EXPECT_FALSE(model->playingRecordID()) << "stopped before the deletion starts";
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Could not delete the recording x."));
  EXPECT_EQ(store.count(QStringLiteral("audioArchiveRecent")), loads + 1);
}

// Recording 0 has a text, recording 1 has a dictation with an empty text, and recording 2 has no
// dictation at all. The last two get the same answer, and no outcome here uses the error message.
TEST_F(AudioHistoryViewModelTest, CopyingTellsEverythingThroughTheStatus) {
  fill(3);
  auto model = makeModel();
  storage::DictationRecord kept;
  kept.finalTranscript = QStringLiteral("Call the plumber");
  store.dictations[at(*model, 0).dictationID] = kept;
  storage::DictationRecord blank;
  blank.finalTranscript = QString();
  store.dictations[at(*model, 1).dictationID] = blank;

  model->copyTranscript(at(*model, 0));
  EXPECT_EQ(pasteboard.text(), QStringLiteral("Call the plumber"));
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Copied the text."));
  // Empties the clipboard after the successful copy. Otherwise the old text would still be there
  // and the checks below could not tell that nothing was written.
  pasteboard.write({});
  for (std::size_t i : {std::size_t(1), std::size_t(2)}) {
    model->copyTranscript(at(*model, i));
    EXPECT_EQ(model->statusMessage(), QStringLiteral("This recording's text is no longer in History.")) << i;
    EXPECT_FALSE(pasteboard.text()) << "the pasteboard is left as it was";
  }
  // The text is there but the clipboard refuses it: the user is told so, not that it is gone.
  pasteboard.refuseEveryWrite();
  model->copyTranscript(at(*model, 0));
  EXPECT_EQ(model->statusMessage(), QStringLiteral("The text could not be put on the clipboard."));
  // The clipboard still refuses writes, but the vault fails earlier, so the message is about the
  // missing text and not about the clipboard.
  store.failing[QStringLiteral("vault")] = HistoryFailure{QStringLiteral("locked")};
  model->copyTranscript(at(*model, 0));
  EXPECT_EQ(model->statusMessage(), QStringLiteral("This recording's text is no longer in History."));
  EXPECT_FALSE(model->errorMessage()) << "never an error";
}

TEST_F(AudioHistoryViewModelTest, RevealShowsTheArchivedFileInTheFileManager) {
  fill(1);
  auto model = makeModel();
  model->revealInFiles(at(*model, 0));
  ASSERT_EQ(files.shown.size(), 1);
  // The archived file is named after the recording's id without braces, so the check ties the file
  // shown to the right recording.
  EXPECT_TRUE(files.shown.front().endsWith(at(*model, 0).id.toString(QUuid::WithoutBraces) + QStringLiteral(".wav")));
  files.failure = QStringLiteral("no file manager");
  model->revealInFiles(at(*model, 0));
  EXPECT_EQ(model->errorMessage(), QStringLiteral("no file manager"));
}

TEST_F(AudioHistoryViewModelTest, ChangingTheAgeLimitPurgesByCalendarDaysThenTheSizeThenReloads) {
  fill(1);
  auto model = makeModel();
  // Forgets the calls of the first load, so that the list below holds only what the new limit sets
  // off.
  store.calls.clear();
  model->setMaxAgeDays(1);
  FakeAudioArchiveVault::settle();
  // One calendar day before the fixture's clock: noon on 9 March becomes noon on 8 March.
  EXPECT_EQ(store.lastPurgeCutoff, QDateTime(QDate(2026, 3, 8), QTime(12, 0)));
  EXPECT_EQ(store.lastBudget, model->maxSizeBytes());
  // The order matters: old recordings go before the size is measured against the budget, so that
  // the budget does not remove more than it has to. The reload comes last and shows what is left.
  EXPECT_EQ(store.calls, (QStringList{"vault", "purgeAudioArchive", "enforceAudioArchiveSizeBudget", "vault",
                                      "audioArchiveRecent", "audioArchiveTotalSize", "audioArchiveCount"}));
  // A failed purge applies no size budget and still reloads.
  store.calls.clear();
  store.failing[QStringLiteral("purgeAudioArchive")] = HistoryFailure{QStringLiteral("stuck")};
  // Changing the size runs the same sequence, age purge first. With that purge failing, the budget
  // step is skipped, yet the list is reloaded and the new limit stays stored.
  model->setMaxSizeBytes(5368709120);
  FakeAudioArchiveVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("enforceAudioArchiveSizeBudget")), 0);
  EXPECT_EQ(store.count(QStringLiteral("audioArchiveRecent")), 1);
  EXPECT_EQ(model->maxSizeBytes(), 5368709120);
}

TEST_F(AudioHistoryViewModelTest, SavingACopyWritesThePlainRecordingWhereTheUserChose) {
  fill(1);
  store.archive[0].targetAppName = QStringLiteral("Mail/Notes");
  // 00:30 on the 9th at one hour ahead of UTC is 23:30 on the 8th in UTC, hence the date in the
  // proposed name. The slash in the app's name turns into a hyphen.
  store.archive[0].startedAt = QDateTime(QDate(2026, 3, 9), QTime(0, 30), QTimeZone(3600));
  auto model = makeModel();
  QTemporaryDir folder;
  chosenPath = folder.filePath(QStringLiteral("copy.wav"));
  model->saveCopy(at(*model, 0));
  ASSERT_EQ(panels.size(), 1u);
  EXPECT_EQ(panels[0].proposedName, QStringLiteral("Mail-Notes 2026-03-08.wav")) << "the UTC date";
  // The copy is written on the model's own thread, then told here.
  EXPECT_FALSE(model->statusMessage()) << "the copy was written before the main thread's loop ran again: "
                                       << model->statusMessageText().toStdString();
  // The write happens on another thread, so the test polls until the status appears. The file may
  // be read only after that.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return model->statusMessage().has_value(); }, 60'000));
  QFile written(*chosenPath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), store.audio[at(*model, 0).id]);
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Saved copy.wav."));

  // An empty path makes the panel answer as if cancelled. The count of 1 below is the read for the
  // first copy, so the recording is not read before a destination is known.
  chosenPath.reset();
  model->saveCopy(at(*model, 0));
  EXPECT_EQ(store.count(QStringLiteral("archiveAudioData")), 1) << "cancelled: nothing is read";
}

// A copy that cannot be written says why, and one on its way when the model goes is still written.
TEST_F(AudioHistoryViewModelTest, ACopyThatCannotBeWrittenSaysWhyAndOneUnderWayOutlivesTheModel) {
  fill(1);
  auto model = makeModel();
  QTemporaryDir folder;
  QFile blocker(folder.filePath(QStringLiteral("file")));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The path leads through a regular file as if it were a folder. This fails whatever permissions
  // the tests run with, unlike a folder that is merely write-protected.
  chosenPath = folder.filePath(QStringLiteral("file/copy.wav"));
  model->saveCopy(at(*model, 0));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return model->errorMessage().has_value(); }, 60'000));
  EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("The recording could not be saved: ")))
      << model->errorMessage()->toStdString();
  EXPECT_FALSE(model->statusMessage());

  chosenPath = folder.filePath(QStringLiteral("late.wav"));
  model->saveCopy(at(*model, 0));
  // Destroys the model right after the request, while the copy may still be under way. The settle
  // that follows and the check of the file show that the write does not depend on the model being
  // there.
  model.reset();
  FakeAudioArchiveVault::settle();
  QFile written(*chosenPath);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), store.audio[store.archive[0].id]);
}

// With nothing to export, the completion callback runs before exportRecordings returns and no
// destination is asked for. The callback reports the end of the attempt, not its success, as the
// error message shows.
TEST_F(AudioHistoryViewModelTest, ExportingAnEmptyArchiveAsksForNoDestination) {
  auto model = makeModel();
  bool done = false;
  model->exportRecordings([&] { done = true; });
  EXPECT_TRUE(done);
  EXPECT_TRUE(panels.empty());
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Select at least one recording to export."));
}

// A text is attached only if the option is on and the dictation still exists. Only recording 0 has
// a dictation here, so every other recording is exported without one.
TEST_F(AudioHistoryViewModelTest, ExportsCarryTheTextsThatStillExistOnlyWhenAsked) {
  fill(3);
  auto model = makeModel();
  storage::DictationRecord kept;
  kept.finalTranscript = QStringLiteral("kept words");
  store.dictations[at(*model, 0).dictationID] = kept;
  chosenPath = QStringLiteral("/tmp/out.zip");

  model->exportRecordings();
  ASSERT_EQ(store.exports.size(), 1u);
  EXPECT_EQ(panels.back().proposedName, QStringLiteral("Pellumar-Audio-2026-03-09.zip"));
  EXPECT_EQ(panels.back().title, QStringLiteral("Export Audio History"));
  // The listing stops at 500, so an export of everything cannot use it and asks the store again
  // without a practical limit.
  EXPECT_EQ(store.lastLimit, std::numeric_limits<qint64>::max()) << "nothing selected: the whole archive";
  EXPECT_FALSE(store.exports[0].options.includeTranscripts);
  // With the option off, the dictations are not even read.
  EXPECT_EQ(store.count(QStringLiteral("record")), 0);
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Exported 3 recordings."));

  model->setIncludeTranscriptsInExport(true);
  // Two recordings are selected but only the first still has its dictation: two records and one
  // text are exported, and the missing one is no error.
  model->setSelection({at(*model, 0).id, at(*model, 1).id});
  model->exportRecordings();
  ASSERT_EQ(store.exports.size(), 2u);
  EXPECT_TRUE(store.exports[1].options.includeTranscripts);
  EXPECT_EQ(store.exports[1].records.size(), 2u);
  EXPECT_EQ(store.exports[1].texts.size(), 1u) << "the deleted dictation carries no text";
  EXPECT_EQ(store.exports[1].texts[at(*model, 0).dictationID], QStringLiteral("kept words"));
  EXPECT_EQ(model->selection().size(), 2) << "the selection stays";

  model->setSelection({at(*model, 2).id});
  model->exportRecordings();
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Exported 1 recording."));

  // A dictation that cannot be read ends the export before anything is written.
  store.unreadableDictations.insert(at(*model, 2).dictationID);
  model->exportRecordings();
  EXPECT_EQ(store.exports.size(), 3u);
  EXPECT_TRUE(model->errorMessage());
}

}  // namespace
}  // namespace pellumar::app
