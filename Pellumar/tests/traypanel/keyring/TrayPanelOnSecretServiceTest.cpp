// The tray panel over a history store sealed with a key in the real Secret Service: run only in
// a private session bus with an unlocked GNOME Keyring (TrayPanelKeyring.cmake).
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QTemporaryDir>

#include "dictation/support/KeyringHistoryAccess.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"
#include "traypanel/support/PanelDictations.h"
#include "traypanel/support/PanelServices.h"

namespace pellumar::app {
namespace {

// The fixture's members mirror a real panel, except that time, the pasteboard and the timer are
// under the test's control.
class TrayPanelOnSecretService : public ::testing::Test {
 protected:
  // The history has opened its vault, or failed to, by the time the members are built. A failed
  // ASSERT in SetUp keeps the test body from running, so the bodies may use the vault unchecked.
  void SetUp() override { ASSERT_TRUE(history.vault) << history.failure.toStdString(); }

  testing::KeyringHistoryAccess history{QStringLiteral("com.pellumar.app.traypaneltests.vault")};
  // Read once and then held, so the stored times and the model's clock stay in step however long
  // the key service takes.
  QDateTime now = QDateTime::currentDateTime();
  TrayPanelModel model{testing::panelModelServices(history, [] { return true; }, [this] { return now; }), nullptr};
  pellumar::testing::FakePasteboard pasteboard;
  // Owned by the tab from the next line on; this pointer only moves its clock.
  platform::FakeOneShotTimer* reset = new platform::FakeOneShotTimer;
  TrayPanelHistoryTab tab{model, testing::historyTabServices(std::make_shared<InMemorySettingsStore>(), &pasteboard, nullptr,
                                                           [this] { return now; }, std::unique_ptr<OneShotTimer>(reset))};
};

TEST_F(TrayPanelOnSecretService, ThePanelListsAndCountsTheSealedDictations) {
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("sealed and shown"), now.addSecs(-120),
                                                            QStringLiteral("Mail")));
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("another one here"), now.addSecs(-60)));
  model.reload();
  ASSERT_EQ(model.records().size(), 2u);
  // Stored second but dated a minute later, so it comes first: the records run from the newest.
  EXPECT_EQ(model.records().front().finalTranscript, QStringLiteral("another one here"));
  // Both texts have three words, and the last of the days holds their sum.
  EXPECT_EQ(model.days().back().words, 6);
  // The blanks around the word and its capitals must not matter. The word occurs in neither text,
  // so the match comes from the application's name.
  model.setSearchText(QStringLiteral("  MAIL "));
  ASSERT_EQ(model.visibleRecords().size(), 1u);
  EXPECT_EQ(model.visibleRecords().front().finalTranscript, QStringLiteral("sealed and shown"));
}

TEST_F(TrayPanelOnSecretService, OneClickAndThreeSecondsDeleteNothing) {
  ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("stays"), now.addSecs(-60)));
  model.reload();
  // The first click only arms the button; a second one would delete.
  tab.clickClearAll();
  // After three seconds the arming has run out, so a later click would count as a first one again.
  reset->advance(3.0);
  EXPECT_FALSE(tab.confirmingClear());
  // Asks the vault and not the model, since an emptied list alone would not show whether the rows
  // are still stored.
  auto stored = history.vault->recent(10);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->size(), 1u);
}

TEST_F(TrayPanelOnSecretService, TwoClicksEmptyTheStoreButKeepTheRecordingsForARetry) {
  for (int i = 0; i < 5; ++i)
    ASSERT_TRUE(testing::storePanelDictation(*history.vault, QStringLiteral("dictation %1").arg(i), now.addSecs(-600 + i)));
  // A failed dictation has a recording but no transcript, and it is the recording that the
  // clearing has to spare.
  const auto retry = testing::storePanelDictation(*history.vault, QString(), now.addSecs(-30), QStringLiteral("Mail"), storage::DictationStatus::failed);
  ASSERT_TRUE(retry);
  model.reload();
  // The vault holds six dictations, but the failed one is not among the model's records.
  ASSERT_EQ(model.records().size(), 5u);

  // The fake clock stands still between the two clicks, so the second always finds the button
  // armed.
  tab.clickClearAll();
  tab.clickClearAll();

  EXPECT_TRUE(model.records().empty());
  // The limit is far above the six stored rows, so a row that was left behind would show up.
  auto left = history.vault->recent(100);
  ASSERT_TRUE(left);
  ASSERT_EQ(left->size(), 1u) << "every saved dictation is gone";
  EXPECT_EQ(left->front().id, *retry);
  EXPECT_TRUE(left->front().recoveryAudioPath.has_value()) << "its recording waits to be tried again";
}

}  // namespace
}  // namespace pellumar::app
