#include <gtest/gtest.h>

#include <QFileInfo>

#include "completion/support/CompletionRig.h"

namespace pellumar::app {
namespace {

using testing::CompletionRig;

TEST(HistoryBookkeepingTest, ThreeBookkeepingsRunOneAfterTheOtherInTheOrderTheyFinished) {
  CompletionRig rig;
  std::vector<QString> events;
  std::vector<std::function<void()>> archiving;
  HistoryBookkeeping::Hooks hooks;
  hooks.archiveRecordingIfEnabled = [&](const QUuid& id, std::function<void()> done) {
    // The audio history copies the recording, so it must still be there when archiving starts.
    EXPECT_TRUE(QFileInfo::exists(rig.vault().recoveryAudioPath(id))) << "the recording went before it was archived";
    events.push_back(QStringLiteral("archive ") + id.toString());
    archiving.push_back(std::move(done));
  };
  hooks.recordCorrectionUsage = [&](storage::DictationVault&, const std::vector<CorrectionUsage>& usages) {
    events.push_back(QStringLiteral("rules ") + usages.front().ruleID);
    return Status<storage::VaultError>(Done{});
  };
  hooks.recordDictionaryUsage = [&](storage::DictationVault&, const QString& text) {
    events.push_back(QStringLiteral("words ") + text);
    return Status<storage::VaultError>(Done{});
  };
  HistoryBookkeeping bookkeeping(hooks);
  std::vector<QUuid> ids;
  for (int i = 0; i < 3; ++i) {
    const QUuid id = rig.beginRecord();
    ASSERT_TRUE(rig.vault().storeTranscript(id, QStringLiteral("raw"), QStringLiteral("final %1").arg(i),
                                            rig.base.clock.now(), 0, false, 1));
    ids.push_back(id);
    bookkeeping.finish(id, &rig.vault(), {CorrectionUsage{QStringLiteral("rule-%1").arg(i), 1}},
                       QStringLiteral("final %1").arg(i));
  }
  const auto running = bookkeeping.running();
  ASSERT_TRUE(running);
  CompletionRig::settle();
  for (int i = 0; i < 3; ++i) {
    ASSERT_EQ(archiving.size(), static_cast<size_t>(i + 1)) << "bookkeeping " << i << " started early or never";
    EXPECT_FALSE(running->isFinished());
    auto done = std::move(archiving.back());
    done();
    CompletionRig::settle();
  }
  EXPECT_TRUE(running->isFinished());
  EXPECT_FALSE(bookkeeping.running());
  std::vector<QString> expected;
  for (int i = 0; i < 3; ++i) {
    expected.push_back(QStringLiteral("archive ") + ids[i].toString());
    expected.push_back(QStringLiteral("rules rule-%1").arg(i));
    expected.push_back(QStringLiteral("words final %1").arg(i));
  }
  EXPECT_EQ(events, expected);
  for (const QUuid& id : ids) {
    const auto record = rig.record(id);
    ASSERT_TRUE(record);
    EXPECT_FALSE(record->recoveryAudioPath) << "a finished dictation no longer counts as recoverable";
    // Nothing refers to the plain recording any more; left on disk it would outlive every purge.
    EXPECT_FALSE(QFileInfo::exists(rig.vault().recoveryAudioPath(id))) << "the plain recording was left behind";
    EXPECT_EQ(record->status, storage::DictationStatus::ready);
  }
}

TEST(HistoryBookkeepingTest, ARecordDeletedMeanwhileStillCountsItsUsageAndReArmsTheExpiry) {
  CompletionRig rig;
  int expiries = 0;
  int dataChanges = 0;
  int counted = 0;
  HistoryBookkeeping::Hooks hooks;
  hooks.scheduleRecoveryExpiry = [&] { ++expiries; };
  hooks.dictationDataChanged = [&] { ++dataChanges; };
  hooks.recordCorrectionUsage = [&](storage::DictationVault&, const std::vector<CorrectionUsage>&) {
    ++counted;
    return Status<storage::VaultError>(Done{});
  };
  hooks.recordDictionaryUsage = [&](storage::DictationVault&, const QString&) {
    ++counted;
    return Status<storage::VaultError>(Done{});
  };
  HistoryBookkeeping bookkeeping(hooks);
  const QUuid id = rig.beginRecord();
  ASSERT_TRUE(rig.vault().discard(id));
  bookkeeping.finish(id, &rig.vault(), {}, QStringLiteral("gone"));
  CompletionRig::settle();
  EXPECT_EQ(expiries, 1);
  EXPECT_EQ(dataChanges, 1);
  EXPECT_EQ(counted, 2);
  EXPECT_FALSE(rig.record(id));
}

// The opening of the store shared by everyone: the test's opener answers when told.
struct OpeningRig {
  OpeningRig()
      : access(
            [this](std::function<void(SharedHistoryAccess::Opened)> done) {
              ++openings;
              pending.push_back(std::move(done));
            },
            SharedHistoryAccess::Settings{[] { return true; }, [] { return QDateTime::currentDateTimeUtc(); }}) {}

  void answer(bool succeeds) {
    auto done = std::move(pending.front());
    pending.erase(pending.begin());
    if (!succeeds) return done(unexpected(storage::VaultError(storage::DictationVaultError::database(QStringLiteral("locked")))));
    done(root.open());
  }

  struct Root {
    testing::TemporaryHistoryAccess store;
    SharedHistoryAccess::Opened open() {
      return storage::DictationVault::open(
          store.dir.path() + QStringLiteral("/Data/Pellumar.sqlite"), store.dir.path() + QStringLiteral("/Recovery"),
          std::nullopt,
          std::make_shared<storage::KeychainVaultKeyProvider>(store.keychain, QStringLiteral("com.pellumar.app.tests"),
                                                              QStringLiteral("history")));
    }
  };
  Root root;

  int openings = 0;
  std::vector<std::function<void(SharedHistoryAccess::Opened)>> pending;
  SharedHistoryAccess access;
};

using Answer = Expected<storage::DictationVault*, storage::VaultError>;

TEST(SharedHistoryAccessTest, TwoCallersShareOneOpening) {
  OpeningRig rig;
  std::vector<storage::DictationVault*> answers;
  for (int i = 0; i < 2; ++i)
    rig.access.resolveVault([&](Answer vault) { answers.push_back(vault ? *vault : nullptr); });
  EXPECT_EQ(rig.openings, 1);
  rig.answer(true);
  CompletionRig::settle();
  ASSERT_EQ(answers.size(), 2u);
  ASSERT_NE(answers[0], nullptr);
  EXPECT_EQ(answers[0], answers[1]);
  EXPECT_EQ(rig.access.openVault(), answers[0]);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault ? *vault : nullptr); });
  CompletionRig::settle();
  EXPECT_EQ(rig.openings, 1) << "an open store is kept";
  EXPECT_EQ(answers.back(), answers[0]);
}

TEST(SharedHistoryAccessTest, AFailedOpeningIsNotKeptAndTheNextCallOpensAfresh) {
  OpeningRig rig;
  std::vector<bool> answers;
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  rig.answer(false);
  CompletionRig::settle();
  EXPECT_EQ(answers, (std::vector<bool>{false, false}));
  EXPECT_EQ(rig.access.openVault(), nullptr);
  rig.access.resolveVault([&](Answer vault) { answers.push_back(vault.hasValue()); });
  EXPECT_EQ(rig.openings, 2);
  rig.answer(true);
  CompletionRig::settle();
  EXPECT_TRUE(answers.back());
  EXPECT_NE(rig.access.openVault(), nullptr);
}

// Every launch tells the store the history switch it already knows; the store must still open.
TEST(SharedHistoryAccessTest, TheStoreOpensAgainWithTheInsightsFlagItAlreadyHolds) {
  OpeningRig::Root root;
  for (int launch = 0; launch < 2; ++launch) {
    SharedHistoryAccess access([&](std::function<void(SharedHistoryAccess::Opened)> done) { done(root.open()); },
                               SharedHistoryAccess::Settings{[] { return true; }, [] { return QDateTime::currentDateTimeUtc(); }});
    std::optional<bool> opened;
    access.resolveVault([&](Answer vault) { opened = vault.hasValue(); });
    CompletionRig::settle();
    EXPECT_EQ(opened, std::optional<bool>(true)) << "launch " << launch;
  }
}

}  // namespace
}  // namespace pellumar::app
