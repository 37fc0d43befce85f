// The history model over a real store: an SQLite file in a temporary folder, sealed with a key
// kept in a keychain of the test's own.
#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "dictation/support/InlineHistoryAccess.h"
#include "history/HistoryViewModel.h"
#include "history/QueuedHistoryVault.h"
#include "history/support/FakeHistoryVault.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fakes/FakeKeychain.h"

namespace pellumar::app {
namespace {

class TemporaryStore final : public testing::InlineHistoryAccess {
 public:
  TemporaryStore() {
    QDir().mkpath(dir.filePath(QStringLiteral("Recovery")));
    auto opened = storage::DictationVault::open(
        dir.filePath(QStringLiteral("Pellumar.sqlite")), dir.filePath(QStringLiteral("Recovery")), std::nullopt,
        std::make_shared<storage::KeychainVaultKeyProvider>(std::make_shared<platform::FakeKeychain>(),
                                                            QStringLiteral("com.pellumar.app.historytests.vault"),
                                                            QStringLiteral("history")));
    if (opened) vault = std::move(*opened);
  }
  void resolveVault(std::function<void(OpenedStore)> done) override { done(vault.get()); }
  storage::DictationVault* openVault() const override { return vault.get(); }

  // A dictation that ends inserted, or failed.
  QUuid dictation(const QString& text, bool fails) {
    storage::DictationDraft draft;
    draft.id = QUuid::createUuid();
    draft.startedAt = QDateTime::currentDateTime().addSecs(-60);
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    draft.recoveryAudioPath = vault->recoveryAudioPath(draft.id);
    EXPECT_TRUE(vault->begin(draft));
    EXPECT_TRUE(vault->markTranscribing(draft.id, 3));
    if (fails) {
      EXPECT_TRUE(vault->markFailed(draft.id, QStringLiteral("engine failed"), false, QDateTime::currentDateTime()));
    } else {
      EXPECT_TRUE(vault->storeTranscript(draft.id, text, text, QDateTime::currentDateTime(), 0, false, 1));
      EXPECT_TRUE(vault->markInsertion(draft.id, storage::DictationStatus::inserted));
    }
    return draft.id;
  }

  QTemporaryDir dir;
  std::unique_ptr<storage::DictationVault> vault;
};

class HistoryOnRealStoreTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(store.vault);
    storage::HistoryPreferences(defaults).setHistoryEnabled(true);
  }

  std::unique_ptr<HistoryViewModel> makeModel() {
    HistoryViewModel::Services services{defaults,
                                        [this](HistoryAnswer<HistoryVault*> answer) { queued.provide(std::move(answer)); },
                                        {}, {}, {}, {}, {}, {}};
    auto model = std::make_unique<HistoryViewModel>(std::move(services));
    testing::FakeHistoryVault::settle();
    return model;
  }

  InMemorySettingsStore defaults;
  TemporaryStore store;
  QueuedHistoryVault queued{store};
};

TEST_F(HistoryOnRealStoreTest, DeletingAllOfOneScopeLeavesTheOther) {
  store.dictation(QStringLiteral("standard one"), false);
  store.dictation(QString(), true);
  auto model = makeModel();
  ASSERT_EQ(model->records().size(), 2u);
  model->setSearchText(QStringLiteral("nothing matches this"));
  model->deleteAll(HistoryScope::recovery);
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(model->errorMessage(), std::nullopt);
  ASSERT_EQ(model->records().size(), 1u);
  EXPECT_EQ(model->records().front().finalTranscript, QStringLiteral("standard one"));

  store.dictation(QString(), true);
  model->deleteAll(HistoryScope::all);
  testing::FakeHistoryVault::settle();
  ASSERT_EQ(model->records().size(), 1u) << "the search hid nothing from the deletion, and the inbox stays";
  EXPECT_TRUE(model->records().front().belongsToRecoveryHistory());
}

TEST_F(HistoryOnRealStoreTest, TheStoreRefusesASpellingLongerThan120Characters) {
  const QString longWord = QString(121, QLatin1Char('k'));
  store.dictation(QStringLiteral("see ") + longWord, false);
  auto model = makeModel();
  ASSERT_EQ(model->records().size(), 1u);
  std::optional<bool> saved;
  model->addSpellingCorrection(longWord, QStringLiteral("short"), model->records().front(), [&](bool s) { saved = s; });
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(saved, false);
  EXPECT_EQ(model->errorMessage(), HistoryViewModel::spellingRefusedMessage);

  saved.reset();
  model->addSpellingCorrection(QStringLiteral("SEE"), QStringLiteral("look"), model->records().front(), [&](bool s) { saved = s; });
  testing::FakeHistoryVault::settle();
  EXPECT_EQ(saved, true);
  auto rules = store.vault->correctionRules();
  ASSERT_TRUE(rules && rules->size() == 1);
  EXPECT_EQ(rules->first().source, QStringLiteral("SEE"));
}

}  // namespace
}  // namespace pellumar::app
