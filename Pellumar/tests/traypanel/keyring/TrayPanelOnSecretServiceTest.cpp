// The tray panel over a history store sealed with a key in the real Secret Service: run only in
// a private session bus with an unlocked GNOME Keyring (TrayPanelKeyring.cmake).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "dictation/support/InlineHistoryAccess.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/secrets/SecretServiceKeychain.h"
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "traypanel/MenuBarHistoryTab.h"
#include "traypanel/support/PanelDictations.h"

namespace pellumar::app {
namespace {

const QString service = QStringLiteral("com.pellumar.app.traypaneltests.vault");
const QString account = QStringLiteral("history");

// A store in a temporary folder whose key the Secret Service keeps.
class KeyringHistoryAccess final : public testing::InlineHistoryAccess {
 public:
  KeyringHistoryAccess() {
    QDir().mkpath(dir.filePath(QStringLiteral("Recovery")));
    keychain = platform::createSecretServiceKeychain();
    (void)keychain->remove(service, account);
    auto opened = storage::DictationVault::open(dir.filePath(QStringLiteral("Pellumar.sqlite")),
                                                dir.filePath(QStringLiteral("Recovery")), std::nullopt,
                                                std::make_shared<storage::KeychainVaultKeyProvider>(keychain, service, account));
    if (opened) vault = std::move(*opened);
    else failure = storage::describe(opened.error());
  }
  ~KeyringHistoryAccess() override {
    vault.reset();
    if (keychain) (void)keychain->remove(service, account);
  }
  void resolveVault(std::function<void(OpenedStore)> done) override {
    if (vault) done(vault.get());
    else done(unexpected(storage::VaultError(storage::DictationVaultError::database(failure))));
  }
  storage::DictationVault* openVault() const override { return vault.get(); }

  QTemporaryDir dir;
  std::shared_ptr<platform::Keychain> keychain;
  std::unique_ptr<storage::DictationVault> vault;
  QString failure;
};

class TrayPanelOnSecretService : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(history.vault) << history.failure.toStdString(); }

  KeyringHistoryAccess history;
  QDateTime now = QDateTime::currentDateTime();
  MenuBarPanelModel model{{history, [] { return true; }, [this] { return now; }, {}}, nullptr};
  pellumar::testing::FakePasteboard pasteboard;
  platform::FakeOneShotTimer* reset = new platform::FakeOneShotTimer;
  MenuBarHistoryTab tab{model,
                        {std::make_shared<InMemorySettingsStore>(), &pasteboard, nullptr, [this] { return now; },
                         std::unique_ptr<OneShotTimer>(reset)}};
};

TEST_F(TrayPanelOnSecretService, ThePanelListsAndCountsTheSealedDictations) {
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("sealed and shown"), now.addSecs(-120),
                                                            QStringLiteral("Mail")));
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("another one here"), now.addSecs(-60)));
  model.reload();
  ASSERT_EQ(model.records().size(), 2u);
  EXPECT_EQ(model.records().front().finalTranscript, QStringLiteral("another one here"));
  EXPECT_EQ(model.days().back().words, 6);
  model.setSearchText(QStringLiteral("  MAIL "));
  ASSERT_EQ(model.visibleRecords().size(), 1u);
  EXPECT_EQ(model.visibleRecords().front().finalTranscript, QStringLiteral("sealed and shown"));
}

TEST_F(TrayPanelOnSecretService, OneClickAndThreeSecondsDeleteNothing) {
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("stays"), now.addSecs(-60)));
  model.reload();
  tab.clickClearAll();
  reset->advance(3.0);
  EXPECT_FALSE(tab.confirmingClear());
  auto stored = history.vault->recent(10);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 1u);
}

TEST_F(TrayPanelOnSecretService, TwoClicksEmptyTheStoreButKeepTheRecordingsForARetry) {
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("dictation %1").arg(i), now.addSecs(-600 + i)));
  const auto retry = testing::storePanelDictation(*history.vault, QString(), now.addSecs(-30), QStringLiteral("Mail"), storage::DictationStatus::failed);
  ASSERT_TRUE(retry);
  model.reload();
  ASSERT_EQ(model.records().size(), 5u);

  tab.clickClearAll();
  tab.clickClearAll();

  EXPECT_TRUE(model.records().empty());
  auto left = history.vault->recent(100);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u) << "every saved dictation is gone";
  EXPECT_EQ(left->front().id, *retry);
  EXPECT_TRUE(left->front().recoveryAudioPath.has_value()) << "its recording waits to be tried again";
}

}  // namespace
}  // namespace pellumar::app
