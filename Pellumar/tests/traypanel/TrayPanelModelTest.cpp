/*
 * Checks how the panel's model loads, counts, searches and deletes dictations, using a real
 * temporary vault behind a queue that the test controls. A model call such as reload() merely
 * queues work; runQueued() lets it reach the store, and the deliver functions pass the answers
 * back to the model. settle() does one round of both. Holding the two halves apart lets a test
 * look at the state in between or swap the order of answers. The fixture fixes the time at 12
 * March 2026, 15:00, and counts the model's change notifications.
 */
#include <gtest/gtest.h>

#include <deque>
#include <vector>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "screens/traypanel/TrayPanelModel.h"
#include "traypanel/support/PanelServices.h"

namespace pellumar::app {
namespace {

// The store's queue and the main thread's deliveries held until the test lets them run, so that
// loads can be made to answer out of order.
class HeldHistoryAccess final : public DictationHistoryAccess {
 public:
  // The store is held by reference and must outlive this object.
  explicit HeldHistoryAccess(testing::TemporaryHistoryAccess& store) : store_(store) {}
  void post(std::function<void(OpenedStore)> work) override { queued.push_back(std::move(work)); }
  // Waiting calls go straight to the store; just post() and deliver() are held back.
  void runAndWait(const std::function<void(storage::DictationVault*)>& work) override { store_.runAndWait(work); }
  bool isOpen() const override { return store_.isOpen(); }
  void deliver(std::function<void()> then) override { delivered.push_back(std::move(then)); }

  void runQueued() {
    while (!queued.empty()) {
      // The item leaves the queue before it runs, so work that posts more work finds the queue in
      // order, and the loop picks up the addition too.
      auto work = std::move(queued.front());
      queued.pop_front();
      // Read when the work runs, not when it is queued, so a test can let a load succeed and then
      // make the following deletion fail.
      if (failsOpening) {
        // The work receives an error in place of an open store, and the vault is not touched.
        work(unexpected(storage::VaultError(storage::DictationVaultError::database(QStringLiteral("disk gone")))));
      } else {
        store_.post(std::move(work));
      }
    }
  }
  void deliverLast() {
    // There must be a delivery waiting, since back() on an empty deque is undefined.
    auto then = std::move(delivered.back());
    delivered.pop_back();
    then();
  }
  void deliverAll() {
    // Deliveries added along the way run as well, but store work they post stays queued until the
    // next runQueued().
    while (!delivered.empty()) {
      auto then = std::move(delivered.front());
      delivered.pop_front();
      then();
    }
  }
  void settle() {
    runQueued();
    deliverAll();
  }

  std::deque<std::function<void(OpenedStore)>> queued;
  std::deque<std::function<void()>> delivered;
  bool failsOpening = false;

 private:
  testing::TemporaryHistoryAccess& store_;
};

class TrayPanelModelTest : public ::testing::Test {
 protected:
  TrayPanelModelTest() {
    // storeDictation() writes to store.vault directly, past the held queue, so the vault has to be
    // open from the start.
    store.resolveVault([](auto opened) { ASSERT_TRUE(opened); });
  }

  struct Stored {
    QString text;
    QDateTime startedAt;
    std::optional<QString> appName;
    bool partial = false;
    bool failed = false;
  };
  QUuid storeDictation(const QString& text, const QDateTime& startedAt, std::optional<QString> appName = std::nullopt,
                       bool partial = false, bool failed = false) {
    return storeDictation(Stored{text, startedAt, std::move(appName), partial, failed});
  }
  // Takes a dictation through the vault's steps in order: begin, transcribing, then either failure
  // or a transcript. The failed path returns before any text is stored, so `text` is ignored
  // there. A partial one keeps its transcript but is not marked as inserted.
  QUuid storeDictation(const Stored& s) {
    storage::DictationVault& vault = *store.vault;
    const QUuid id = QUuid::createUuid();
    storage::DictationDraft draft{id, s.startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                                  s.appName, storage::DictationCategory::other, vault.recoveryAudioPath(id)};
    EXPECT_TRUE(vault.begin(draft));
    EXPECT_TRUE(vault.markTranscribing(id, 60));
    if (s.failed) {
      EXPECT_TRUE(vault.markFailed(id, QStringLiteral("no speech"), false, s.startedAt.addSecs(60)));
      return id;
    }
    EXPECT_TRUE(vault.storeTranscript(id, s.text, s.text, s.startedAt.addSecs(60), 0, s.partial, 1));
    if (!s.partial) {
      EXPECT_TRUE(vault.markInsertion(id, storage::DictationStatus::inserted));
    }
    return id;
  }
  std::vector<QString> listedTexts() const {
    std::vector<QString> texts;
    // A record without a transcript is listed as an empty string, so the number of entries stays
    // right.
    for (const auto& record : model.visibleRecords()) texts.push_back(record.finalTranscript.value_or(QString()));
    return texts;
  }
  qint64 wordsOn(const QDate& date) const {
    for (const auto& day : model.days())
      if (day.date == date) return day.words;
    // -1 tells a date outside the model's days apart from a day with zero words.
    return -1;
  }

  testing::TemporaryHistoryAccess store;
  // Members are built in this order and destroyed in reverse: the store first, then the queue that
  // refers to it, then the model that uses both.
  HeldHistoryAccess history{store};
  QDateTime now = QDateTime(QDate(2026, 3, 12), QTime(15, 0));
  bool historyOn = true;
  // Raised by the callback given to the model; a successful deletion raises it by one, a failed
  // one leaves it alone.
  int historyChanges = 0;
  // Owned by `model`; kept here to step the wait after a history change.
  platform::FakeOneShotTimer* debounce = new platform::FakeOneShotTimer;
  TrayPanelModel model{testing::panelModelServices(
                              history, [this] { return historyOn; }, [this] { return now; }, [this] { ++historyChanges; }),
                          std::unique_ptr<OneShotTimer>(debounce)};
};

TEST_F(TrayPanelModelTest, ListsTheFinishedDictationsNewestFirstAndCountsTheirDays) {
  storeDictation(QStringLiteral("older words here"), now.addSecs(-7200));
  storeDictation(QStringLiteral("newest"), now.addSecs(-60));
  storeDictation(QStringLiteral("half said"), now.addSecs(-3600), std::nullopt, true);
  storeDictation(QString(), now.addSecs(-1800), std::nullopt, false, true);
  EXPECT_EQ(model.wordsThisWeek(), 0) << "nothing before the first load";

  model.reload();
  history.settle();

  EXPECT_EQ(listedTexts(), (std::vector<QString>{QStringLiteral("newest"), QStringLiteral("older words here")}))
      << "neither the partial nor the failed dictation is listed";
  ASSERT_EQ(model.days().size(), 14u);
  // Fourteen days counting today: two in February, the 27th and 28th, and twelve in March.
  EXPECT_EQ(model.days().front().date, QDate(2026, 2, 27));
  EXPECT_EQ(model.days().back().date, QDate(2026, 3, 12));
  // Three words from the older dictation and one from the newest.
  EXPECT_EQ(wordsOn(now.date()), 4) << "the partial dictation is not counted";
  EXPECT_EQ(model.wordsThisWeek(), 4);
}

// A dictation whose text was heard but which then failed counts for its day as any other.
TEST_F(TrayPanelModelTest, AFailedDictationsWordsCountForItsDay) {
  storeDictation(QStringLiteral("kept"), now.addSecs(-120));
  storage::DictationVault& vault = *store.vault;
  // Built by hand because storeDictation() stores no transcript for a failed dictation. Here the
  // text comes first and the failure after it, so the dictation is listed and adds 3 words to the
  // 1 of "kept".
  const QUuid failed = QUuid::createUuid();
  const QDateTime startedAt = now.addSecs(-60);
  ASSERT_TRUE(vault.begin(storage::DictationDraft{failed, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"),
                                                  std::nullopt, std::nullopt, storage::DictationCategory::other,
                                                  vault.recoveryAudioPath(failed)}));
  ASSERT_TRUE(vault.markTranscribing(failed, 60));
  ASSERT_TRUE(vault.storeTranscript(failed, QStringLiteral("three words heard"), QStringLiteral("three words heard"),
                                    startedAt.addSecs(30), 0, false, 1));
  ASSERT_TRUE(vault.markFailed(failed, QStringLiteral("The text could not be inserted."), false, startedAt.addSecs(40)));
  model.reload();
  history.settle();
  EXPECT_EQ(listedTexts(), (std::vector<QString>{QStringLiteral("three words heard"), QStringLiteral("kept")}));
  EXPECT_EQ(wordsOn(now.date()), 4);
}

TEST_F(TrayPanelModelTest, OnlyTheLatestOfTwoLoadsIsShownWhicheverAnswersLast) {
  storeDictation(QStringLiteral("first"), now.addSecs(-600));
  model.reload();
  history.runQueued();  // the first load has read one dictation…
  storeDictation(QStringLiteral("second"), now.addSecs(-60));
  model.reload();
  history.runQueued();  // …the second reads both
  ASSERT_EQ(history.delivered.size(), 2u);

  // If the model simply took whatever arrived last, the older answer would overwrite this one and
  // the list would lose "second".
  history.deliverLast();  // the newer answer arrives first
  history.deliverAll();   // and the older one after it
  EXPECT_EQ(listedTexts(), (std::vector<QString>{QStringLiteral("second"), QStringLiteral("first")}));
}

TEST_F(TrayPanelModelTest, ADictationCountsForTheLocalDayItBeganOn) {
  const QDate today = now.date();
  storeDictation(QStringLiteral("late last night"), QDateTime(today.addDays(-1), QTime(23, 59)));
  storeDictation(QStringLiteral("just after midnight too"), QDateTime(today, QTime(0, 1)));
  // The days shown reach from 13 days back to today, so 14 days back is just outside.
  storeDictation(QStringLiteral("fifteen days ago"), QDateTime(today.addDays(-14), QTime(12, 0)));
  model.reload();
  history.settle();
  EXPECT_EQ(wordsOn(today.addDays(-1)), 3);
  EXPECT_EQ(wordsOn(today), 4);
  // Three words yesterday and four today, although the two dictations began two minutes apart.
  EXPECT_EQ(model.wordsThisWeek(), 7) << "the dictation before the fortnight counts nowhere";
}

TEST_F(TrayPanelModelTest, CountsEveryDictationOfTheFortnightNotOnlyTheListedOnes) {
  // More dictations than the list holds, all within the last days.
  for (int i = 0; i < 1000; ++i) storeDictation(QStringLiteral("two words"), now.addSecs(-60 * (i + 1)));
  model.reload();
  history.settle();
  EXPECT_EQ(model.records().size(), std::size_t(TrayPanelModel::recentLimit));
  qint64 total = 0;
  for (const auto& day : model.days()) total += day.words;
  // 1000 dictations of two words. A count taken from the listed records would stop at the list's
  // limit.
  EXPECT_EQ(total, 2000);
}

TEST_F(TrayPanelModelTest, SearchTrimsAndIgnoresCase) {
  storeDictation(QStringLiteral("dear team"), now.addSecs(-600), QStringLiteral("Mail"));
  storeDictation(QStringLiteral("mailbox is full"), now.addSecs(-500), QStringLiteral("Notes"));
  storeDictation(QStringLiteral("shopping list"), now.addSecs(-400), QStringLiteral("Notes"));
  model.reload();
  history.settle();

  const struct {
    const char* search;
    std::vector<QString> expected;
  } cases[] = {
      {"  MAIL ", {QStringLiteral("mailbox is full"), QStringLiteral("dear team")}},
      {"notes", {QStringLiteral("shopping list"), QStringLiteral("mailbox is full")}},
      {"   ", {QStringLiteral("shopping list"), QStringLiteral("mailbox is full"), QStringLiteral("dear team")}},
      {"nothing like it", {}},
  };
  for (const auto& c : cases) {
    // There is no settle() here: searching filters what is loaded and needs no answer from the
    // store.
    model.setSearchText(QString::fromLatin1(c.search));
    EXPECT_EQ(listedTexts(), c.expected) << '"' << c.search << '"';
  }
}

TEST_F(TrayPanelModelTest, HistoryNeverOnShowsFourteenEmptyDays) {
  storeDictation(QStringLiteral("kept from before"), now.addSecs(-60));
  // The vault does hold a dictation, so the empty result comes from the switch and not from an
  // empty store.
  historyOn = false;
  model.reload();
  history.settle();
  EXPECT_FALSE(model.historyEnabled());
  EXPECT_TRUE(model.records().empty());
  ASSERT_EQ(model.days().size(), 14u);
  EXPECT_EQ(model.wordsThisWeek(), 0);
}

TEST_F(TrayPanelModelTest, AStoreThatCannotOpenShowsAnEmptyHistory) {
  storeDictation(QStringLiteral("unreachable"), now.addSecs(-60));
  history.failsOpening = true;
  model.reload();
  history.settle();
  EXPECT_TRUE(model.records().empty());
  // The chart keeps its fourteen days even when nothing could be read.
  EXPECT_EQ(model.days().size(), 14u);
}

TEST_F(TrayPanelModelTest, ARowGoesOnlyOnceTheStoreHasDeletedIt) {
  const QUuid kept = storeDictation(QStringLiteral("keep me"), now.addSecs(-600));
  const QUuid gone = storeDictation(QStringLiteral("delete me"), now.addSecs(-60));
  model.reload();
  history.settle();

  model.deleteRecord(gone.toString());
  // The deletion is still in the queue at this point, so neither the store nor the list has
  // changed.
  EXPECT_EQ(model.records().size(), 2u) << "the row stays until the store has answered";
  history.settle();
  ASSERT_EQ(model.records().size(), 1u);
  EXPECT_EQ(model.records().front().id, kept);
  EXPECT_EQ(historyChanges, 1);
  // The star unwraps the result of the lookup; what is left is an optional that must be empty once
  // the record is gone.
  EXPECT_FALSE(*store.vault->record(gone));
  EXPECT_TRUE(model.deleteFailure().isEmpty());
}

// The week's words and the day bars follow a deletion or a clear made in the open panel.
TEST_F(TrayPanelModelTest, TheDaysCountAgainAfterADeletionAndAClear) {
  storeDictation(QStringLiteral("one two three"), now.addSecs(-600));
  const QUuid gone = storeDictation(QStringLiteral("four five"), now.addSecs(-60));
  model.reload();
  history.settle();
  ASSERT_EQ(model.wordsThisWeek(), 5);

  model.deleteRecord(gone.toString());
  history.settle();
  // The first round deletes and delivers the answer, which makes the model queue a new count; the
  // second round runs that count. With a single round the old total of 5 would still stand.
  history.settle();
  EXPECT_EQ(model.wordsThisWeek(), 3);
  EXPECT_EQ(wordsOn(now.date()), 3);

  model.clearAll();
  // Clearing needs two rounds for the same reason.
  history.settle();
  history.settle();
  EXPECT_EQ(model.wordsThisWeek(), 0);
}

TEST_F(TrayPanelModelTest, AFailedDeletionKeepsTheRowAndIsShownInThePanel) {
  const QUuid id = storeDictation(QStringLiteral("stubborn"), now.addSecs(-60));
  model.reload();
  history.settle();
  // Switched on after the load, so the row is already listed when the deletion meets the error.
  history.failsOpening = true;
  model.deleteRecord(id.toString());
  history.settle();
  EXPECT_EQ(model.records().size(), 1u);
  // The store's own error text has to reach the message in the panel.
  EXPECT_TRUE(model.deleteFailure().contains(QStringLiteral("disk gone"))) << qPrintable(model.deleteFailure());
  EXPECT_EQ(historyChanges, 0);
}

TEST_F(TrayPanelModelTest, ClearAllKeepsTheDictationsKeptForARetry) {
  storeDictation(QStringLiteral("one"), now.addSecs(-600));
  storeDictation(QStringLiteral("two"), now.addSecs(-500));
  const QUuid failed = storeDictation(QString(), now.addSecs(-400), std::nullopt, false, true);
  model.reload();
  history.settle();
  model.clearAll();
  history.settle();
  EXPECT_TRUE(model.records().empty());
  // Asked of the vault itself, because a failed dictation without text does not appear in the
  // model's records.
  auto left = store.vault->recent(10);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u);
  EXPECT_EQ(left->front().id, failed);
}

TEST_F(TrayPanelModelTest, ABurstOfHistoryChangesReloadsOnce) {
  for (int i = 0; i < 5; ++i) {
    model.historyListChanged();
    debounce->advance(0.1);
  }
  // Half a second has passed since the first change and still nothing is queued, so each new
  // change must start the wait again.
  EXPECT_TRUE(history.queued.empty()) << "still changing";
  // Together with the last 0.1 in the loop this makes 0.25 seconds of quiet, enough for one
  // reload.
  debounce->advance(0.15);
  EXPECT_EQ(history.queued.size(), 1u);
}

TEST_F(TrayPanelModelTest, AudioIsThereForArchivedOrRecoveryRecordings) {
  storage::DictationRecord plain;
  plain.id = QUuid::createUuid();
  EXPECT_FALSE(model.hasAudio(plain));
  storage::DictationRecord recovered = plain;
  // The test creates no file there; a path in the record is enough for hasAudio().
  recovered.recoveryAudioPath = QStringLiteral("/somewhere/x.wav");
  EXPECT_TRUE(model.hasAudio(recovered));
}

}  // namespace
}  // namespace pellumar::app
