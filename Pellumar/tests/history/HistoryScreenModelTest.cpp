// The History page's own state over the history model and a store whose calls complete on
// command: the confirmations, the consent answers, a change of tab and the spelling sheet.
#include <gtest/gtest.h>

#include "screens/historypage/HistoryScreenModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;
using testing::FakeHistoryVault;

// Builds a record with a fresh id and the current UTC time as its start. The status decides which
// tab lists it: the default, inserted, puts it in the standard history, while failed puts it in
// the Recovery Inbox.
DictationRecord screenRecord(const QString& text, storage::DictationStatus status = storage::DictationStatus::inserted) {
  DictationRecord r;
  r.id = QUuid::createUuid();
  r.startedAt = QDateTime::currentDateTimeUtc();
  r.finalTranscript = text;
  r.status = status;
  r.language = QStringLiteral("en");
  return r;
}

// Members are destroyed in reverse order, so the model goes first, before the settings and the
// store its services were built from. Keep it declared last.
class HistoryScreenModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // This has to come before the model is built: the model loads as soon as it exists, and it
    // asks for records only if history is or was on.
    storage::HistoryPreferences(defaults).setHistoryEnabled(true);
    store.recentRecords = {screenRecord(QStringLiteral("build the house")), screenRecord(QStringLiteral("failed"), storage::DictationStatus::failed)};
    model = std::make_unique<HistoryViewModel>(testing::historyModelServices(defaults, store.provider()));
    pellumar::testing::setInert(model->onHistoryChanged);
    // Lets the load started by the constructor finish. Clearing the recorded calls afterwards
    // makes each count in a test cover only what that test itself caused.
    FakeHistoryVault::settle();
    store.calls.clear();
  }

  InMemorySettingsStore defaults;
  FakeHistoryVault store;
  std::unique_ptr<HistoryViewModel> model;
};

// The alert's Delete takes the tab in force when it is pressed, not when the alert opened.
TEST_F(HistoryScreenModelTest, DeleteAllDeletesTheScopeInForceWhenConfirmed) {
  HistoryScreenModel screen(*model);
  screen.askDeleteAll();
  EXPECT_TRUE(screen.confirmsDeleteAll());
  // The tab changes while the alert is open, so the scope at opening (standard) and the scope at
  // pressing (recovery) differ, and the two counts below tell which one was used.
  screen.showScope(HistoryScope::recovery);
  screen.confirmDeleteAll();
  FakeHistoryVault::settle();
  EXPECT_FALSE(screen.confirmsDeleteAll());
  EXPECT_EQ(store.count(QStringLiteral("deleteRecoveryHistory")), 1);
  EXPECT_EQ(store.count(QStringLiteral("deleteStandardHistory")), 0);

  // The second round runs against the same counter. It stood at 1 after the first deletion, so a
  // confirmation that still worked after the dismissal would raise it to 2.
  screen.askDeleteAll();
  screen.dismissConfirmation();
  screen.confirmDeleteAll();
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecoveryHistory")), 1) << "a cancelled alert deletes nothing";
}

// One dictation is deleted only once the user confirms, as every other deletion is.
TEST_F(HistoryScreenModelTest, DeletingOneDictationWaitsForItsConfirmation) {
  HistoryScreenModel screen(*model);
  // A copy, not a reference into the model's list, because the same record is asked about again
  // further down and the list changes once it is deleted.
  const DictationRecord shown = model->records().front();
  screen.askDeleteRecord(shown);
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 0);
  EXPECT_EQ(screen.recordToDelete()->id, shown.id);
  screen.dismissConfirmation();
  // Confirming after a dismissal must find no record waiting, so the store still sees no deletion.
  screen.confirmDeleteRecord();
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 0);

  screen.askDeleteRecord(shown);
  screen.confirmDeleteRecord();
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 1);
  EXPECT_FALSE(screen.recordToDelete());
  // SetUp stored two records, so one deletion leaves one in the list.
  EXPECT_EQ(model->records().size(), 1u);

  screen.askDeleteSelected();
  EXPECT_FALSE(screen.confirmsDeleteSelected()) << "nothing selected, nothing to confirm";
}

// Both answers count as a choice, "no" as well as "yes". The test needs a model of its own because
// the fixture's was built before the choice was cleared.
TEST_F(HistoryScreenModelTest, TheConsentAnswersSetTheHistorySwitch) {
  storage::HistoryPreferences(defaults).setHasMadeHistoryChoice(false);
  HistoryViewModel fresh(testing::historyModelServices(defaults, store.provider()));
  pellumar::testing::setInert(fresh.onHistoryChanged);
  FakeHistoryVault::settle();
  ASSERT_FALSE(fresh.hasMadeHistoryChoice());
  HistoryScreenModel screen(fresh);
  screen.keepNoHistory();
  FakeHistoryVault::settle();
  EXPECT_FALSE(fresh.historyEnabled());
  EXPECT_TRUE(fresh.hasMadeHistoryChoice());
  screen.enableLocalHistory();
  FakeHistoryVault::settle();
  EXPECT_TRUE(fresh.historyEnabled());
  // Read through a new HistoryPreferences over the same settings, so this checks that the answer
  // was written down and not merely held in the model.
  EXPECT_TRUE(storage::HistoryPreferences(defaults).isHistoryEnabled());
}

TEST_F(HistoryScreenModelTest, ChangingTabEmptiesTheSelectionAndTheInboxDropsTheInsightsFilter) {
  HistoryScreenModel screen(*model);
  model->setSearchText(QStringLiteral("house"));
  // Only "build the house" matches the search in the standard tab, so the selection holds that one
  // record, which the Recovery Inbox does not list.
  model->selectAllVisible();
  ASSERT_FALSE(model->selection().isEmpty());
  screen.showScope(HistoryScope::recovery);
  EXPECT_TRUE(model->selection().isEmpty());
  EXPECT_EQ(model->searchText(), QStringLiteral("house")) << "the search stays";

  screen.showScope(HistoryScope::all);
  model->applyInsightsFilter(QDateTime::currentDateTimeUtc().addDays(-7), QDateTime::currentDateTimeUtc(), std::nullopt,
                             std::nullopt);
  FakeHistoryVault::settle();
  // Entering the inbox drops the filter for good. The return to the standard tab below checks that
  // it was not just hidden while the inbox was open.
  screen.showScope(HistoryScope::recovery);
  EXPECT_FALSE(model->insightsFilter());
  screen.showScope(HistoryScope::all);
  EXPECT_FALSE(model->insightsFilter()) << "switching back restores nothing";
}

TEST_F(HistoryScreenModelTest, TheSpellingSheetOpensWithItsSuggestionsAndClosesOnlyOnASave) {
  HistoryScreenModel screen(*model);
  const CorrectionSuggestion suggestion{QUuid::createUuid(), QStringLiteral("build"), QStringLiteral("Build"),
                                        CorrectionLanguageScope::english};
  store.suggestions = {suggestion};
  // Holding the store's calls makes the moment between the request and its answer visible: the
  // sheet must not open before completeAll() delivers the suggestions.
  store.holds = true;
  screen.correctSpelling(model->records().front());
  EXPECT_FALSE(screen.spellingRecord()) << "the sheet waits for its suggestions";
  store.completeAll();
  ASSERT_TRUE(screen.spellingRecord());
  EXPECT_EQ(screen.spellingSuggestions(), QList<CorrectionSuggestion>{suggestion});
  // Without this the saves below would stay pending and their callbacks would never run.
  store.holds = false;

  // Optional, so that a callback that never came (empty) is told apart from a save that was
  // refused (false).
  std::optional<bool> saved;
  screen.saveSpelling(QStringLiteral("nowhere"), QStringLiteral("Nowhere"), [&](bool s) { saved = s; });
  FakeHistoryVault::settle();
  EXPECT_EQ(saved, false);
  EXPECT_TRUE(screen.spellingRecord()) << "a refused save leaves the sheet open";
  EXPECT_EQ(model->errorMessage(), HistoryViewModel::spellingNotInTranscriptMessage);

  // The transcript is "build the house", with nothing after its last word, so "house " with its
  // trailing space is accepted only because that space is not counted as part of the spelling.
  screen.saveSpelling(QStringLiteral("house "), QStringLiteral("home"), [&](bool s) { saved = s; });
  FakeHistoryVault::settle();
  EXPECT_EQ(saved, true);
  EXPECT_FALSE(screen.spellingRecord());
  EXPECT_EQ(screen.spellingSuggestions(), QList<CorrectionSuggestion>{suggestion}) << "kept until the next opening";
}

}  // namespace
}  // namespace pellumar::app
