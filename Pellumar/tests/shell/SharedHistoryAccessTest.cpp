#include "shell/SharedHistoryAccess.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QThread>
#include <atomic>
#include <optional>

#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using Answer = Expected<storage::DictationVault*, storage::VaultError>;

void settle() {
  for (int i = 0; i < 10; ++i) QCoreApplication::processEvents();
}

// A real store in a temporary folder.
struct StoreFolder {
  testing::TemporaryHistoryAccess store;
  SharedHistoryAccess::Opened open() {
    return storage::DictationVault::open(
        store.dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), store.dir.path() + QStringLiteral("/Recovery"),
        std::nullopt,
        std::make_shared<storage::KeychainVaultKeyProvider>(store.keychain, QStringLiteral("com.pellumar.app.tests"),
                                                            QStringLiteral("history")));
  }
};

SharedHistoryAccess::Settings historyOn() {
  return {[] { return true; }, [] { return QDateTime::currentDateTimeUtc(); }};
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
  settle();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_NE(answers[0], nullptr);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(rig.access.openVault(), answers[0]);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault ? *vault : nullptr); });
  settle();
  EXPECT_EQ(rig.openings, 1) << "an open store is kept";
  EXPECT_EQ(answers.back(), answers[0]);
}

TEST(SharedHistoryAccessTest, AFailedOpeningIsNotKeptAndTheNextCallOpensAfresh) {
  OpeningRig rig;
  std::vector<bool> answers;
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.answer(false);
  settle();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(rig.access.openVault(), nullptr);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  EXPECT_EQ(rig.openings, 2);
  rig.answer(true);
  settle();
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
    settle();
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

}  // namespace
}  // namespace pellumar::app
