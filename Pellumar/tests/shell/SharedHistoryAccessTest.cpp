#include "shell/dictation/SharedHistoryAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <mutex>
#include <optional>
#include <thread>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using Answer = Expected<storage::DictationVault*, storage::VaultError>;

void settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// The opening's first write runs on the store's queue: waits until the opening has ended, then
// lets its answers arrive.
void settle(const SharedHistoryAccess& access) {
  EXPECT_TRUE(pellumar::testing::waitUntil([&] { return !access.isOpening(); }, 10000));
  settle();
}

// A real store in a temporary folder.
struct StoreFolder {
  testing::TemporaryHistoryAccess store;
  SharedHistoryAccess::Opened open() {
    return storage::DictationVault::open(
        store.dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), store.dir.path() + QStringLiteral("/Recovery"),
        std::nullopt,
        std::make_shared<storage::SecretStoreVaultKeyProvider>(store.secretStore, QStringLiteral("com.pellumar.app.tests"),
                                                            QStringLiteral("history")));
  }
};

SharedHistoryAccess::Settings historyOn() {
  SharedHistoryAccess::Settings settings;
  settings.isHistoryEnabled = [] { return true; };
  settings.now = [] { return QDateTime::currentDateTimeUtc(); };
  return settings;
}

// The opening of the store shared by everyone: the test's opener answers when told.
struct OpeningRig {
  OpeningRig()
      : access(
            [this](std::function<void(SharedHistoryAccess::Opened)> done) {
              ++openings;
              pending.push_back(std::move(done));
            },
            historyOn()) {}

  void answer(bool succeeds) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    if (!succeeds) return done(unexpected(storage::VaultError(storage::DictationVaultError::database(QStringLiteral("locked")))));
    done(folder.open());
  }

  StoreFolder folder;
  int openings = 0;
  std::vector<std::function<void(SharedHistoryAccess::Opened)>> pending;
  SharedHistoryAccess access;
};

TEST(SharedHistoryAccessTest, TwoCallersShareOneOpening) {
  OpeningRig rig;
  std::vector<storage::DictationVault*> answers;
  for (int i = 0; i < 2; ++i)
    rig.access.resolveVault([&](Answer vault) { answers.push_back(vault ? *vault : nullptr); });
  EXPECT_EQ(rig.openings, 1);
  rig.answer(true);
  settle(rig.access);
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_NE(answers[0], nullptr);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(rig.access.openVault(), answers[0]);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault ? *vault : nullptr); });
  settle(rig.access);
  EXPECT_EQ(rig.openings, 1) << "an open store is kept";
  EXPECT_EQ(answers.back(), answers[0]);
}

TEST(SharedHistoryAccessTest, AFailedOpeningIsNotKeptAndTheNextCallOpensAfresh) {
  OpeningRig rig;
  std::vector<bool> answers;
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.answer(false);
  settle(rig.access);
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(rig.access.openVault(), nullptr);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  EXPECT_EQ(rig.openings, 2);
  rig.answer(true);
  settle(rig.access);
  EXPECT_TRUE(answers.back());
  EXPECT_NE(rig.access.openVault(), nullptr);
}

// Every launch tells the store the history switch it already knows; the store must still open.
TEST(SharedHistoryAccessTest, TheStoreOpensAgainWithTheInsightsFlagItAlreadyHolds) {
  StoreFolder folder;
  for (int launch = 0; launch < 2; ++launch) {
    SharedHistoryAccess access([&](std::function<void(SharedHistoryAccess::Opened)> done) { done(folder.open()); },
                               historyOn());
    std::optional<bool> opened;
    access.resolveVault([&](Answer vault) { opened = vault.hasValue(); });
    settle(access);
    EXPECT_EQ(opened, std::optional<bool>(true)) << "launch " << launch;
  }
}

// The application's opening: it reads the key and the disk on a worker thread, while two callers
// at launch wait; both are answered on the main thread with the one store, or both with the
// failure, which is not kept.
TEST(SharedHistoryAccessTest, AnOpeningOffTheMainThreadIsSharedAndAnsweredOnTheMainThread) {
  for (const bool succeeds : {true, false}) {
    SCOPED_TRACE(succeeds ? "opens" : "fails");
    StoreFolder folder;
    std::atomic<int> openings{0};
    std::atomic<bool> ranOnTheMainThread{false};
    std::atomic<bool> fails{!succeeds};
    SharedHistoryAccess access(SharedHistoryAccess::offTheMainThread([&]() -> SharedHistoryAccess::Opened {
                                 ++openings;
                                 if (QThread::currentThread() == QCoreApplication::instance()->thread())
                                   ranOnTheMainThread = true;
                                 if (fails) return unexpected(storage::VaultError(storage::DictationVaultError{}));
                                 return folder.open();
                               }),
                               historyOn());
    std::vector<std::optional<Answer>> answers(2);
    std::vector<bool> answeredOnTheMainThread;
    for (auto& slot : answers) {
      access.resolveVault([&](Answer answer) {
        answeredOnTheMainThread.push_back(QThread::currentThread() == QCoreApplication::instance()->thread());
        slot = answer;
      });
    }
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answers[0] && answers[1]; }, 10'000));
    EXPECT_EQ(openings, 1);
    EXPECT_FALSE(ranOnTheMainThread);
    EXPECT_EQ(answeredOnTheMainThread, (std::vector<bool>{true, true}));
    EXPECT_EQ(answers[0]->hasValue(), succeeds);
    EXPECT_EQ(answers[1]->hasValue(), succeeds);
    if (succeeds) {
      EXPECT_EQ(**answers[0], **answers[1]);
      EXPECT_EQ(access.openVault(), **answers[0]);
      continue;
    }
    EXPECT_EQ(access.openVault(), nullptr);
    fails = false;
    std::optional<Answer> third;
    access.resolveVault([&](Answer answer) { third = answer; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return third.has_value(); }, 10'000));
    EXPECT_TRUE(third->hasValue());
    EXPECT_EQ(openings, 2) << "the failure was kept";
  }
}

// A platform without a history store: every caller is told so, none waits for ever.
TEST(SharedHistoryAccessTest, WithoutAnOpenerEveryCallFails) {
  for (auto opener : {SharedHistoryAccess::Opener{}, SharedHistoryAccess::offTheMainThread({})}) {
    SharedHistoryAccess access(opener, historyOn());
    std::optional<bool> opened;
    access.resolveVault([&](Answer vault) { opened = vault.hasValue(); });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return opened.has_value(); }, 10'000));
    EXPECT_FALSE(*opened);
    EXPECT_FALSE(access.isOpening());
  }
}

// Store work runs on the store's own thread, one item at a time in the order it was asked for,
// whether it was asked for while the store was opening or once it was open; each answer comes
// back to the main thread in the same order.
TEST(SharedHistoryAccessTest, StoreWorkRunsOnItsOwnQueueInTheOrderAsked) {
  OpeningRig rig;
  const auto mainThread = std::this_thread::get_id();
  std::mutex seenLock;
  std::vector<int> ranInOrder;
  std::vector<bool> ranOffTheMainThread;
  std::vector<int> answeredInOrder;
  std::vector<bool> answeredOnTheMainThread;
  const auto ask = [&](int index) {
    rig.access.onStore(
        [&, index](DictationHistoryAccess::OpenedStore vault) {
          std::lock_guard lock(seenLock);
          ranInOrder.push_back(index);
          ranOffTheMainThread.push_back(std::this_thread::get_id() != mainThread);
          return vault.hasValue() ? index : -1;
        },
        [&](int answer) {
          answeredInOrder.push_back(answer);
          answeredOnTheMainThread.push_back(std::this_thread::get_id() == mainThread);
        });
  };
  for (int index = 0; index < 3; ++index) ask(index);
  EXPECT_EQ(rig.openings, 1) << "the waiting work shares one opening";
  rig.answer(true);
  for (int index = 3; index < 6; ++index) ask(index);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answeredInOrder.size() == 6; }, 10'000));
  const std::vector<int> expected{0, 1, 2, 3, 4, 5};
  EXPECT_EQ(ranInOrder, expected);
  EXPECT_EQ(answeredInOrder, expected);
  EXPECT_EQ(ranOffTheMainThread, std::vector<bool>(6, true));
  EXPECT_EQ(answeredOnTheMainThread, std::vector<bool>(6, true));
}

// Work that waited for a failed opening is told why; the next work opens afresh.
TEST(SharedHistoryAccessTest, WorkWaitingForAFailedOpeningIsToldAndTheNextOpensAfresh) {
  OpeningRig rig;
  std::vector<bool> opened;
  const auto ask = [&] {
    rig.access.onStore([](DictationHistoryAccess::OpenedStore vault) { return vault.hasValue(); },
                       [&](bool answer) { opened.push_back(answer); });
  };
  ask();
  ask();
  rig.answer(false);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return opened.size() == 2; }, 10'000));
  EXPECT_EQ(opened, (std::vector<bool>{false, false}));
  ask();
  EXPECT_EQ(rig.openings, 2);
  rig.answer(true);
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return opened.size() == 3; }, 10'000));
  EXPECT_TRUE(opened.back());
}

// A record begun on the queue reads back through it, and what the main thread waits for comes
// from the same store; the store is touched only on the queue.
TEST(SharedHistoryAccessTest, ARecordWrittenOnTheQueueReadsBackThroughIt) {
  StoreFolder folder;
  SharedHistoryAccess access([&](std::function<void(SharedHistoryAccess::Opened)> done) { done(folder.open()); },
                             historyOn());
  storage::DictationDraft draft;
  draft.id = QUuid::createUuid();
  draft.startedAt = QDateTime(QDate(2026, 3, 2), QTime(9, 30), Qt::UTC);
  draft.language = QStringLiteral("en");
  draft.modelID = QStringLiteral("whisper-base");
  draft.category = storage::DictationCategory::other;
  std::optional<bool> begun;
  access.onStore(
      [draft](DictationHistoryAccess::OpenedStore vault) mutable {
        if (!vault) return false;
        draft.recoveryAudioPath = (*vault)->recoveryAudioPath(draft.id);
        return bool((*vault)->begin(draft)) && bool((*vault)->markTranscribing(draft.id, 2.5));
      },
      [&](bool answer) { begun = answer; });
  std::optional<std::optional<storage::DictationRecord>> readBack;
  access.onStore(
      [id = draft.id](DictationHistoryAccess::OpenedStore vault) -> std::optional<storage::DictationRecord> {
        if (!vault) return std::nullopt;
        auto record = (*vault)->record(id);
        return record ? *record : std::nullopt;
      },
      [&](std::optional<storage::DictationRecord> record) { readBack = record; });
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return readBack.has_value(); }, 10'000));
  EXPECT_EQ(begun, std::optional<bool>(true)) << "answers come back in the order asked";
  ASSERT_TRUE(readBack->has_value());
  EXPECT_EQ((*readBack)->id, draft.id);
  EXPECT_EQ((*readBack)->status, storage::DictationStatus::transcribing);
  EXPECT_EQ((*readBack)->startedAt, draft.startedAt);

  const auto status = access.waitForStore(
      [id = draft.id](storage::DictationVault& vault) {
        auto record = vault.record(id);
        return record && *record ? std::optional((*record)->status) : std::nullopt;
      },
      std::optional<storage::DictationStatus>());
  EXPECT_EQ(status, std::optional(storage::DictationStatus::transcribing));
}

// What the store was asked to do is done before it closes, even when nobody waits any more.
TEST(SharedHistoryAccessTest, ClosingTheAccessFinishesTheWorkAlreadyAsked) {
  StoreFolder folder;
  const QUuid id = QUuid::createUuid();
  {
    SharedHistoryAccess access([&](std::function<void(SharedHistoryAccess::Opened)> done) { done(folder.open()); },
                               historyOn());
    std::optional<bool> opened;
    access.onStore([](DictationHistoryAccess::OpenedStore vault) { return vault.hasValue(); },
                   [&](bool answer) { opened = answer; });
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return opened.has_value(); }, 10'000));
    ASSERT_TRUE(*opened);
    access.onOpenStore([id](storage::DictationVault& vault) {
      storage::DictationDraft draft;
      draft.id = id;
      draft.startedAt = QDateTime::currentDateTimeUtc();
      draft.language = QStringLiteral("en");
      draft.modelID = QStringLiteral("whisper-base");
      draft.category = storage::DictationCategory::other;
      draft.recoveryAudioPath = vault.recoveryAudioPath(id);
      (void)vault.begin(draft);
    });
  }
  auto reopened = folder.open();
  ASSERT_TRUE(reopened);
  auto record = (*reopened)->record(id);
  ASSERT_TRUE(record);
  EXPECT_TRUE(record->has_value()) << "the work asked for before the close was lost";
}

// The reset of a store that does not open runs on the store's queue while no opening runs; an
// opening asked for meanwhile starts once the files are gone; an open store is not reset this way.
TEST(SharedHistoryAccessTest, AClosedStoreIsResetWithNoOpeningBesideIt) {
  OpeningRig rig;
  rig.access.resolveVault([](Answer) {});
  rig.answer(false);
  settle();
  std::atomic<bool> release{false};
  std::atomic<int> openingsDuringReset{-1};
  std::optional<bool> reset;
  rig.access.resetClosedStore(
      [&]() -> Status<storage::VaultError> {
        while (!release.load()) std::this_thread::yield();
        return Done{};
      },
      [&](Status<storage::VaultError> done) { reset = done.hasValue(); });
  std::optional<bool> opened;
  rig.access.resolveVault([&](Answer vault) { opened = vault.hasValue(); });
  settle();
  openingsDuringReset = rig.openings;
  release = true;
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return reset.has_value(); }, 30'000));
  EXPECT_EQ(reset, true);
  EXPECT_EQ(openingsDuringReset.load(), 1) << "no opening beside the reset";
  EXPECT_EQ(rig.openings, 2) << "the opening asked for meanwhile starts after it";
  rig.answer(true);
  // The opening ends on the store's queue (its insights switch is written there) and then here.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return opened.has_value(); }, 30'000));
  EXPECT_EQ(opened, true);

  std::optional<bool> refused;
  rig.access.resetClosedStore([]() -> Status<storage::VaultError> { return Done{}; },
                              [&](Status<storage::VaultError> done) { refused = done.hasValue(); });
  EXPECT_EQ(refused, false) << "an open store is erased through itself";
}

// A store that does not open is tried again by every request: a reset asked for while such an
// opening runs waits for it to fail and then goes through, and one whose opening succeeds after
// all is refused (the open store is erased through itself).
TEST(SharedHistoryAccessTest, AResetAskedForDuringAnOpeningWaitsForItsOutcome) {
  for (const bool opens : {false, true}) {
    OpeningRig rig;
    rig.access.resolveVault([](Answer) {});
    ASSERT_EQ(rig.pending.size(), 1u);
    int resets = 0;
    std::optional<bool> reset;
    rig.access.resetClosedStore(
        [&]() -> Status<storage::VaultError> {
          ++resets;
          return Done{};
        },
        [&](Status<storage::VaultError> done) { reset = done.hasValue(); });
    settle();
    EXPECT_FALSE(reset.has_value()) << "the reset waits for the opening under way";
    rig.answer(opens);
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return reset.has_value(); }, 30'000)) << opens;
    EXPECT_EQ(reset, !opens) << opens;
    EXPECT_EQ(resets, opens ? 0 : 1) << opens;
    EXPECT_EQ(rig.openings, 1) << "the reset starts no opening of its own";
  }
}

}  // namespace
}  // namespace pellumar::app
