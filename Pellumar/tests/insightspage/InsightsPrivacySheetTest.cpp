#include <gtest/gtest.h>

#include <QSignalSpy>

#include "dictation/support/DictationTestDoubles.h"
#include "insights/ScriptedInsightsStore.h"
#include "screens/insights/InsightsViewModel.h"
#include "insights/InsightsModelServices.h"
#include "screens/insightspage/InsightsPrivacySheet.h"
#include "screens/insightspage/InsightsScreenWiring.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"

namespace pellumar::app {
namespace {

// The page as the application wires it, over the insights model and store calls that wait for
// the test's answer; every retention change the store is asked for is recorded, as a deletion
// would be.
struct PrivacySheetRig {
  explicit PrivacySheetRig(bool retained = true) {
    auto services = testing::insightsModelServices(history, [] { return QDateTime(QDate(2026, 6, 15), QTime(12, 0)); });
    services.store = store;
    model = std::make_unique<InsightsViewModel>(std::move(services));
    InsightsStore::Loaded loaded;
    loaded.retainedUsageEnabled = retained;
    store->answer(0, std::move(loaded));
    page = insightsScreenFor(*model, standard);
  }
  InsightsPrivacySheet& sheet() { return *page->privacy(); }
  std::vector<bool> asked() const {
    std::vector<bool> out;
    for (const auto& s : store->switches) out.push_back(s.enabled);
    return out;
  }
  // Answers the waiting change, as the store would.
  void answer(Status<QString> result) {
    answered.push_back(store->switches.front().enabled);
    store->answerSwitch(std::move(result));
    // A success reloads, and the store then keeps what it was asked to.
    while (!store->loads.empty()) {
      InsightsStore::Loaded loaded;
      loaded.retainedUsageEnabled = answered.back();
      store->answer(0, std::move(loaded));
    }
  }

  testing::TemporaryHistoryAccess history;
  std::shared_ptr<testing::ScriptedInsightsStore> store = std::make_shared<testing::ScriptedInsightsStore>();
  InMemorySettingsStore standard;
  std::unique_ptr<InsightsViewModel> model;
  std::unique_ptr<InsightsScreen> page;
  std::vector<bool> answered;
};

TEST(InsightsPrivacySheetTest, CancelLeavesTheStoreAndTheSwitchAsTheyWere) {
  PrivacySheetRig rig;
  ASSERT_TRUE(rig.model->retainedUsageEnabled());
  auto& sheet = rig.sheet();
  QSignalSpy pending(&sheet, &InsightsPrivacySheet::pendingChanged);
  sheet.flip(false);
  EXPECT_TRUE(sheet.hasPendingRetention());
  EXPECT_EQ(sheet.alertTitle(), QStringLiteral("Stop keeping usage metadata?"));
  EXPECT_EQ(sheet.alertConfirmTitle(), QStringLiteral("Turn off and remove metadata"));
  EXPECT_TRUE(sheet.alertDestructive());
  EXPECT_TRUE(sheet.retainedUsageEnabled()) << "the switch shows the model until it changes";
  sheet.cancel();
  EXPECT_FALSE(sheet.hasPendingRetention());
  EXPECT_EQ(pending.count(), 2);
  EXPECT_TRUE(rig.asked().empty());
  EXPECT_TRUE(sheet.retainedUsageEnabled());
  // A confirmation with nothing pending (the alert already gone) does nothing either.
  sheet.confirm();
  EXPECT_TRUE(rig.asked().empty());
}

TEST(InsightsPrivacySheetTest, ConfirmingOffDeletesOnceAndTheSwitchFollowsTheStore) {
  PrivacySheetRig rig;
  auto& sheet = rig.sheet();
  sheet.flip(false);
  sheet.confirm();
  EXPECT_FALSE(sheet.hasPendingRetention()) << "the alert goes before the change is made";
  ASSERT_EQ(rig.asked(), std::vector<bool>{false});
  EXPECT_FALSE(sheet.switchEnabled()) << "the switch is disabled while the store works";
  EXPECT_TRUE(sheet.retainedUsageEnabled());
  // Flips and confirmations while the store works ask nothing more of it.
  sheet.flip(true);
  EXPECT_FALSE(sheet.hasPendingRetention());
  sheet.confirm();
  EXPECT_EQ(rig.asked().size(), 1u);
  rig.answer(Done{});
  EXPECT_TRUE(sheet.switchEnabled());
  EXPECT_FALSE(sheet.retainedUsageEnabled());
  EXPECT_EQ(sheet.retentionError(), QString());
  EXPECT_EQ(rig.answered, std::vector<bool>{false}) << "one deletion";
  EXPECT_TRUE(rig.asked().empty());
}

TEST(InsightsPrivacySheetTest, AFailureKeepsTheSwitchOnAndShowsTheStoresMessageUntilTheNextConfirmedChange) {
  PrivacySheetRig rig;
  auto& sheet = rig.sheet();
  QSignalSpy retention(&sheet, &InsightsPrivacySheet::retentionChanged);
  sheet.flip(false);
  sheet.confirm();
  rig.answer(unexpected(QStringLiteral("The history store could not be written: disk full")));
  EXPECT_TRUE(sheet.retainedUsageEnabled());
  EXPECT_TRUE(sheet.switchEnabled());
  EXPECT_EQ(sheet.retentionError(), QStringLiteral("The history store could not be written: disk full"));
  EXPECT_GE(retention.count(), 2);
  // Asking again keeps the message until the change is confirmed.
  sheet.flip(false);
  EXPECT_EQ(sheet.retentionError(), QStringLiteral("The history store could not be written: disk full"));
  sheet.confirm();
  EXPECT_EQ(sheet.retentionError(), QString());
  rig.answer(Done{});
  EXPECT_FALSE(sheet.retainedUsageEnabled());
  EXPECT_EQ(rig.answered, (std::vector<bool>{false, false}));
}

TEST(InsightsPrivacySheetTest, TheSheetNamesEverythingTheAlertSaysIsKept) {
  PrivacySheetRig rig(false);
  auto& sheet = rig.sheet();
  EXPECT_FALSE(sheet.retainedUsageEnabled());
  sheet.flip(true);
  EXPECT_EQ(sheet.alertTitle(), QStringLiteral("Keep local usage metadata?"));
  EXPECT_EQ(sheet.alertConfirmTitle(), QStringLiteral("Keep metadata on this computer"));
  EXPECT_FALSE(sheet.alertDestructive());
  for (const char* kept : {"dates", "counts", "durations", "categories", "app"}) {
    EXPECT_TRUE(sheet.alertMessage().contains(QLatin1String(kept))) << kept;
    EXPECT_TRUE(InsightsPrivacySheet::keptNote().contains(QLatin1String(kept))) << kept;
  }
  sheet.confirm();
  EXPECT_EQ(rig.asked(), std::vector<bool>{true});
}

// The sheets belong to the page on screen: a page that leaves the screen with the alert asking
// drops the choice unasked, and both sheets are closed when the page is shown again.
TEST(InsightsPrivacySheetTest, APageThatLeavesTheScreenDropsTheUnconfirmedChoiceAndClosesItsSheets) {
  PrivacySheetRig rig;
  auto& sheet = rig.sheet();
  rig.page->setShowsPrivacy(true);
  rig.page->setShowsShareCard(true);
  sheet.flip(false);
  ASSERT_TRUE(sheet.hasPendingRetention());
  QSignalSpy sheets(rig.page.get(), &InsightsScreen::sheetsChanged);
  rig.page->disappeared();
  EXPECT_FALSE(sheet.hasPendingRetention());
  EXPECT_FALSE(rig.page->showsPrivacy());
  EXPECT_FALSE(rig.page->showsShareCard());
  EXPECT_GE(sheets.count(), 1) << "the page's QML hears that the sheets are closed";
  EXPECT_TRUE(rig.asked().empty()) << "nothing reaches the store";
  EXPECT_TRUE(sheet.retainedUsageEnabled());
  // Leaving with nothing open changes nothing.
  sheets.clear();
  rig.page->disappeared();
  EXPECT_EQ(sheets.count(), 0);
}

}  // namespace
}  // namespace pellumar::app
