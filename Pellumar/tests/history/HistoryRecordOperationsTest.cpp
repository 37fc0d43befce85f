// The history model's operations over a store whose calls complete on command: what each one
// asks of the store, reloads and tells its owner, and how each failure ends.
#include <gtest/gtest.h>

#include "screens/history/HistoryViewModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/WaitFor.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;
using testing::FakeHistoryVault;

// Each call makes a new id, so records with equal text stay distinct. The transcript is set, which
// the spelling case relies on when it dereferences finalTranscript without a check.
DictationRecord insertedRecord(const QString& text) {
  DictationRecord r;
  r.id = QUuid::createUuid();
  r.finalTranscript = text;
  r.status = storage::DictationStatus::inserted;
  r.language = QStringLiteral("en");
  return r;
}

// The model reaches the fake store through store.provider(), and its callbacks raise the counters
// below. A test either calls settle() before it looks at results, or sets store.holds and gives
// the answers itself with complete() and completeAll(), which lets it act while a call is still
// waiting.
class HistoryRecordOperationsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Both preferences are written before the model is built on the same settings, so whatever it
    // reads at construction is already switched on.
    preferences.setHistoryEnabled(true);
    preferences.setRetainsFailedAudio(true);
    // Two records, because the selection test deletes one and keeps the other: "1 of 2" in its
    // message comes from here.
    store.recentRecords = {insertedRecord(QStringLiteral("first")), insertedRecord(QStringLiteral("second"))};
    auto services = testing::historyModelServices(defaults, store.provider());
    // Answers before it returns. It reads retryFailure at the time of the call, so a test can
    // still set it after the model is built.
    services.retryRecord = [this](const DictationRecord&, std::function<void(Expected<Done, QString>)> done) {
      if (retryFailure) return done(unexpected(*retryFailure));
      done(Done{});
    };
    services.privacyChanged = [this] { ++privacyChanges; };
    services.isDictationActive = [this] { return dictating; };
    // The services are moved into the model, so each replaced callback has to be in place before
    // this line.
    model = std::make_unique<HistoryViewModel>(std::move(services));
    model->onHistoryChanged = [this] { ++historyChanges; };
    // The first load has to finish before its calls are forgotten; otherwise it could show up in
    // loads() as a reload that the test caused.
    FakeHistoryVault::settle();
    store.calls.clear();
  }

  // A load is recognised by its "recent" request, counted since store.calls was last cleared.
  int loads() const { return store.count(QStringLiteral("recent")); }

  // Members are destroyed in reverse order, so the model goes before the store and the settings it
  // was given.
  InMemorySettingsStore defaults;
  storage::HistoryPreferences preferences{defaults};
  FakeHistoryVault store;
  std::unique_ptr<HistoryViewModel> model;
  std::optional<QString> retryFailure;
  // Looked up whenever the model asks, so a test can change it between two steps of one reset.
  bool dictating = false;
  int privacyChanges = 0;
  int historyChanges = 0;
};

// The cases run in order on one model and one store, so each starts from what the ones before it
// left behind.
TEST_F(HistoryRecordOperationsTest, EachOperationReloadsAndTellsAsItShould) {
  const struct {
    const char* name;
    std::function<void(HistoryViewModel&)> run;
    // Null where no store call is named, as for retry, which goes through services.retryRecord;
    // the count is then not checked.
    const char* storeCall;
    bool reloads;
    bool tellsHistoryChanged;
    bool tellsPrivacy;
  } cases[] = {
      {"history on", [](HistoryViewModel& m) { m.setHistoryEnabled(true); }, "setInsightsHistoryCollectionEnabled", true, true, true},
      {"keep failed audio", [](HistoryViewModel& m) { m.setRetainsFailedAudio(true); }, nullptr, true, false, false},
      {"drop failed audio", [](HistoryViewModel& m) { m.setRetainsFailedAudio(false); }, "deleteAllRecoveryAudio", true, false, false},
      {"retry", [](HistoryViewModel& m) { m.retry(m.records().front()); }, nullptr, true, true, false},
      {"delete", [](HistoryViewModel& m) { m.deleteRecord(m.records().front()); }, "deleteRecord", true, true, false},
      {"keep as heard", [](HistoryViewModel& m) { m.keepAsHeard({QStringLiteral("a"), QStringLiteral("b")}, m.records().front()); }, "keepAsHeard", true, true, false},
      {"category", [](HistoryViewModel& m) { m.setCategory(storage::DictationCategory::other, m.records().front()); }, "updateCategory", true, true, false},
      {"suggestions", [](HistoryViewModel& m) { m.spellingSuggestions(m.records().front(), [](QList<CorrectionSuggestion>) {}); }, "correctionSuggestions", false, false, false},
      {"spelling", [](HistoryViewModel& m) { m.addSpellingCorrection(*m.records().front().finalTranscript, QStringLiteral("other"), m.records().front(), [](bool) {}); }, "addCorrectionRule", false, false, false},
      {"delete standard", [](HistoryViewModel& m) { m.deleteAll(HistoryScope::all); }, "deleteStandardHistory", true, true, false},
      {"delete recovery", [](HistoryViewModel& m) { m.deleteAll(HistoryScope::recovery); }, "deleteRecoveryHistory", true, true, false},
      {"delete transcripts", [](HistoryViewModel& m) { m.deleteAllTranscripts([](bool) {}); }, "deleteAllTranscripts", true, true, false},
      {"delete recovery audio", [](HistoryViewModel& m) { m.deleteAllRecoveryAudio([](bool) {}); }, "deleteAllRecoveryAudio", true, false, false},
      {"reset", [](HistoryViewModel& m) { m.resetVault([](bool) {}); }, "deleteAll", false, true, false},
  };
  for (const auto& c : cases) {
    // Calls and counters start from zero in each case, so neither an earlier case nor the refresh
    // at the end of the loop is counted here.
    store.calls.clear();
    historyChanges = privacyChanges = 0;
    c.run(*model);
    FakeHistoryVault::settle();
    if (c.storeCall) {
      EXPECT_EQ(store.count(QString::fromLatin1(c.storeCall)), 1) << c.name;
    }
    // This and the next two checks ask whether something happened, not how often. Exact numbers of
    // notifications are checked in the tests below.
    EXPECT_EQ(loads() > 0, c.reloads) << c.name;
    EXPECT_EQ(historyChanges > 0, c.tellsHistoryChanged) << c.name;
    EXPECT_EQ(privacyChanges > 0, c.tellsPrivacy) << c.name;
    EXPECT_EQ(model->errorMessage(), std::nullopt) << c.name;
    // The reset empties the list; the next case needs records again.
    if (model->records().empty()) {
      model->refresh();
      // The records must be back before the next case takes front() of the list, and a load still
      // under way could pass for that case's own reload.
      FakeHistoryVault::settle();
    }
  }
}

// The rollback has to reach both the model and the stored preference, or the two would disagree
// about whether history is kept.
TEST_F(HistoryRecordOperationsTest, HistorySwitchedOnFailingToReachTheStoreIsSwitchedBackOff) {
  preferences.setHistoryEnabled(false);
  store.failing[QStringLiteral("setInsightsHistoryCollectionEnabled")] =
      HistoryFailure::of(storage::DictationVaultError::missingRecord());
  model->setHistoryEnabled(true);
  FakeHistoryVault::settle();
  EXPECT_FALSE(model->historyEnabled());
  EXPECT_FALSE(preferences.isHistoryEnabled());
  // Only the switch is undone. That the user has made a choice still stands after the failure.
  EXPECT_TRUE(model->hasMadeHistoryChoice());
  // The switch moves twice, on and then back off, and privacy is told of both moves, while the
  // history change is told once.
  EXPECT_EQ(privacyChanges, 2);
  EXPECT_EQ(historyChanges, 1);
  EXPECT_EQ(model->errorMessage(), QStringLiteral("The Pellumar history record no longer exists."));
}

TEST_F(HistoryRecordOperationsTest, AQuickOnOffLeavesTheFirstTaskWithoutEffect) {
  // With answers held, both switches are made before either task has its store.
  store.holds = true;
  model->setHistoryEnabled(true);
  model->setHistoryEnabled(false);
  // The first task got its store only after it was cancelled: it never calls the store.
  ASSERT_TRUE(store.complete(QStringLiteral("vault")));
  EXPECT_EQ(store.count(QStringLiteral("setInsightsHistoryCollectionEnabled")), 0);
  store.completeAll();
  // One call for two switches: it belongs to the second task, the one that turns history off.
  EXPECT_EQ(store.count(QStringLiteral("setInsightsHistoryCollectionEnabled")), 1);
  EXPECT_FALSE(model->historyEnabled());
  EXPECT_EQ(historyChanges, 1) << "only the second task tells";
}

// While the recordings are deleted the switch is already off, so a dictation failing meanwhile
// keeps no recording; when the deletion (or the store) fails, the recordings are still there and
// the switch is back on.
TEST_F(HistoryRecordOperationsTest, DroppingFailedAudioWritesTheSwitchBeforeDeletingTheRecordings) {
  // The two places where dropping can fail: the store opens but the deletion does not work, or the
  // store itself cannot be had. Both must end with the switch back on and the failure's own text
  // shown.
  for (const char* failingCall : {"deleteAllRecoveryAudio", "vault"}) {
    SCOPED_TRACE(failingCall);
    // Each round starts with the switch on in both the preference and the model. It is settled
    // before answers are held, so nothing from this step is left waiting among the calls of the
    // drop.
    preferences.setRetainsFailedAudio(true);
    model->setRetainsFailedAudio(true);
    FakeHistoryVault::settle();
    store.holds = true;
    model->setRetainsFailedAudio(false);
    // Checked while no answer has been given yet, which shows that the switch is written within
    // the call itself and not after the deletion.
    EXPECT_FALSE(preferences.retainsFailedAudio()) << "a dictation failing meanwhile keeps no recording";
    EXPECT_FALSE(model->retainsFailedAudio());
    // The "vault" request is already waiting when its failure is set. The deletion is only asked
    // for once the store has been handed over, inside completeAll().
    store.failing[QString::fromLatin1(failingCall)] = HistoryFailure{QStringLiteral("disk full"), false};
    store.completeAll();
    // Failures and holding are both lifted, or the next round's switch-on and the successful drop
    // at the end would be caught by them.
    store.failing.clear();
    store.holds = false;
    EXPECT_TRUE(model->retainsFailedAudio());
    EXPECT_TRUE(preferences.retainsFailedAudio());
    EXPECT_EQ(model->errorMessage(), QStringLiteral("disk full"));
  }

  // The same step without a failure: the switch stays off, and the "disk full" left by the last
  // round is cleared.
  model->setRetainsFailedAudio(false);
  FakeHistoryVault::settle();
  EXPECT_FALSE(model->retainsFailedAudio());
  EXPECT_FALSE(preferences.retainsFailedAudio());
  EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(HistoryRecordOperationsTest, DeleteSelectedSaysHowManyWentAndKeepsTheFailedOnesSelected) {
  model->selectAllVisible();
  const QUuid stuck = model->records().back().id;
  // The last record refuses deletion and the first does not, so of two tried one goes and one
  // stays, in the list as well as in the selection.
  store.undeletable = {stuck};
  historyChanges = 0;
  model->deleteSelected();
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 2) << "every selected record is tried";
  EXPECT_EQ(model->selection(), QSet<QUuid>{stuck});
  EXPECT_EQ(model->records().size(), 1u) << "the deleted one left the list";
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Deleted 1 of 2 selected dictations. 1 could not be deleted: "
                                                  "The Pellumar history record no longer exists."));
  // One notification for the whole batch, not one for each record.
  EXPECT_EQ(historyChanges, 1);

  store.calls.clear();
  // The failed record was still selected, so toggling it takes it out and leaves the selection
  // empty.
  model->toggleSelection(stuck);
  model->deleteSelected();
  FakeHistoryVault::settle();
  EXPECT_TRUE(store.calls.isEmpty()) << "an empty selection asks nothing";
}

TEST_F(HistoryRecordOperationsTest, SpellingCorrectionsAreCheckedAgainstTheTranscriptAndTheStoresRefusalIsExplained) {
  const DictationRecord r = insertedRecord(QStringLiteral("Send it to Kubernetis today"));
  DictationRecord empty = r;
  empty.finalTranscript.reset();
  // "  kubernetis " matches "Kubernetis" once trimmed and compared without regard to case. " \n "
  // trims to nothing and must be turned down, although an empty string is contained in any text.
  // "today" is in the transcript, so it passes the check and gets as far as the store, which
  // refuses it.
  const struct {
    DictationRecord target;
    QString source;
    QString replacement;
    bool refusedByStore;
    bool saved;
    std::optional<QString> message;
  } cases[] = {
      {r, QStringLiteral("  kubernetis "), QStringLiteral("Kubernetes"), false, true, std::nullopt},
      {r, QStringLiteral("docker"), QStringLiteral("Docker"), false, false, HistoryViewModel::spellingNotInTranscriptMessage},
      {r, QStringLiteral(" \n "), QStringLiteral("x"), false, false, HistoryViewModel::spellingNotInTranscriptMessage},
      {empty, QStringLiteral("it"), QStringLiteral("It"), false, false, HistoryViewModel::spellingNotInTranscriptMessage},
      {r, QStringLiteral("today"), QStringLiteral("Today"), true, false, HistoryViewModel::spellingRefusedMessage},
  };
  for (const auto& c : cases) {
    store.calls.clear();
    store.failing.clear();
    if (c.refusedByStore)
      store.failing[QStringLiteral("addCorrectionRule")] = HistoryFailure::of(storage::DictationVaultError::invalidRecord());
    // Starts without a value, so a callback that is not called fails the comparison even where
    // false is expected.
    std::optional<bool> saved;
    model->addSpellingCorrection(c.source, c.replacement, c.target, [&](bool s) { saved = s; });
    FakeHistoryVault::settle();
    EXPECT_EQ(saved, c.saved) << c.source.toStdString();
    EXPECT_EQ(model->errorMessage(), c.message) << c.source.toStdString();
  }
  model->addSpellingCorrection(QStringLiteral(" Kubernetis "), QStringLiteral("Kubernetes"), r, [](bool) {});
  FakeHistoryVault::settle();
  // The source reaches the store without its surrounding spaces.
  EXPECT_EQ(store.ruleArguments, (QStringList{QStringLiteral("Kubernetis"), QStringLiteral("Kubernetes")}));

  std::optional<QList<CorrectionSuggestion>> suggestions;
  store.calls.clear();
  model->spellingSuggestions(empty, [&](QList<CorrectionSuggestion> s) { suggestions = s; });
  // There is no settle() before this: without a transcript the empty answer comes within the call,
  // and the store is not asked.
  EXPECT_TRUE(suggestions && suggestions->isEmpty());
  EXPECT_TRUE(store.calls.isEmpty());
}

TEST_F(HistoryRecordOperationsTest, ResetIsRefusedWhileADictationOrAnotherResetIsUnderWay) {
  dictating = true;
  std::optional<bool> answer;
  model->resetVault([&](bool ok) { answer = ok; });
  // The refusal is given before resetVault returns, without any store answer.
  EXPECT_EQ(answer, false);
  EXPECT_EQ(model->errorMessage(), HistoryViewModel::resetWhileDictatingMessage);

  // A dictation that starts while the store is reached stops it too.
  dictating = false;
  store.holds = true;
  answer.reset();
  model->resetVault([&](bool ok) { answer = ok; });
  std::optional<bool> second;
  model->resetVault([&](bool ok) { second = ok; });
  EXPECT_EQ(second, false) << "a second reset leaves the first alone";
  // The first reset passed its check while this was false. It has to ask again once it has the
  // store and before it erases, or deleteAll would be counted below.
  dictating = true;
  store.completeAll();
  EXPECT_EQ(answer, false);
  EXPECT_EQ(store.count(QStringLiteral("deleteAll")), 0);
  // A reset that was stopped must also end its under-way state, since that state is what turns a
  // second reset down.
  EXPECT_FALSE(model->isResettingVault());
}

TEST_F(HistoryRecordOperationsTest, AResetShowsAnEmptyStoreAtOnceAndNoLoadStartedBeforeItPublishes) {
  store.holds = true;
  // This load is taken through its first three answers and then left waiting, so it is half done
  // when the reset begins.
  model->refresh();
  FakeHistoryVault::settle();
  ASSERT_TRUE(store.complete(QStringLiteral("vault")));
  ASSERT_TRUE(store.complete(QStringLiteral("usageMetadataRetentionEnabled")));
  ASSERT_TRUE(store.complete(QStringLiteral("privacyInventory")));
  std::optional<bool> answer;
  model->resetVault([&](bool ok) { answer = ok; });
  // This request is the reset's own; the load got its store above. Answering it and then deleteAll
  // finishes the reset while the older load is still open.
  ASSERT_TRUE(store.complete(QStringLiteral("vault")));
  ASSERT_TRUE(store.complete(QStringLiteral("deleteAll")));
  EXPECT_EQ(answer, true);
  store.completeAll();  // the load from before the reset answers with the old records
  // Had the older load been allowed to publish, the two erased records would be back in the list.
  EXPECT_TRUE(model->records().empty());
  EXPECT_EQ(model->savedTranscriptCount(), 0);
  EXPECT_TRUE(model->privacyInventoryAvailable());
  // The overtaken load publishes nothing, yet the loading state must still end.
  EXPECT_FALSE(model->isLoading());
}

TEST_F(HistoryRecordOperationsTest, ARetryFailureIsShownAsTheApplicationSaysItAndNothingReloads) {
  retryFailure = QStringLiteral("The recovery audio is no longer available.");
  model->retry(model->records().front());
  FakeHistoryVault::settle();
  EXPECT_EQ(model->errorMessage(), QStringLiteral("The recovery audio is no longer available."));
  // A successful retry reloads and tells its owner, as the table above shows; a failed one does
  // neither.
  EXPECT_EQ(loads(), 0);
  EXPECT_EQ(historyChanges, 0);
}

// A store that does not open cannot erase itself: the reset the user agreed to starts it afresh,
// and only that reset; how each way ends.
TEST(HistoryUnopenableStoreResetTest, TheResetStartsAStoreThatDoesNotOpenAfresh) {
  struct Case {
    const char* name;
    HistoryFailure openFailure;
    // What starting the store afresh fails with; no value means that it succeeds.
    std::optional<HistoryFailure> resetFailure;
    // Whether the store opens after a successful fresh start. If it does not, the reset still
    // counts as failed.
    bool reopens;
    bool expected;
    // Zero when opening failed because the application is quitting: that says nothing about the
    // files, so they must not be erased.
    int resetsAsked;
  };
  const HistoryFailure damaged{QStringLiteral("file is not a database")};
  const std::vector<Case> cases = {
      {"a damaged store", damaged, std::nullopt, true, true, 1},
      {"its files cannot be deleted", damaged, HistoryFailure{QStringLiteral("Could not delete it")}, true, false, 1},
      {"the fresh store does not open either", damaged, std::nullopt, false, false, 1},
      {"the application is quitting", HistoryFailure::applicationGone(), std::nullopt, true, false, 0},
  };
  for (const Case& c : cases) {
    InMemorySettingsStore defaults;
    FakeHistoryVault store;
    bool opens = false;
    int resets = 0;
    // Fails with the case's own error until resetUnopenableStore has set opens, and from then on
    // hands out the fake store.
    auto services = testing::historyModelServices(defaults, [&](HistoryAnswer<HistoryVault*> answer) {
      if (!opens) return answer(unexpected(c.openFailure));
      store.provider()(std::move(answer));
    });
    services.resetUnopenableStore = [&](HistoryAnswer<Done> answer) {
      ++resets;
      if (c.resetFailure) return answer(unexpected(*c.resetFailure));
      opens = c.reopens;
      answer(Done{});
    };
    HistoryViewModel model(std::move(services));
    int historyChanges = 0;
    model.onHistoryChanged = [&] { ++historyChanges; };
    // The first load already meets the store that does not open. Had it started the store afresh
    // by itself, that would show below as one reset too many or as a deleteAll.
    FakeHistoryVault::settle();
    std::optional<bool> answer;
    model.resetVault([&](bool ok) { answer = ok; });
    FakeHistoryVault::settle();
    ASSERT_TRUE(pellumar::testing::waitUntil([&] { return answer.has_value(); }, 5000)) << c.name;
    EXPECT_EQ(answer, c.expected) << c.name;
    EXPECT_EQ(resets, c.resetsAsked) << c.name;
    EXPECT_FALSE(model.isResettingVault()) << c.name;
    // A message is there exactly when the reset failed, so a successful one leaves nothing over
    // from the earlier failure to open.
    EXPECT_EQ(model.errorMessage().has_value(), !c.expected) << c.name;
    EXPECT_EQ(store.count(QStringLiteral("deleteAll")), 0) << c.name << ": nothing to erase in a fresh store";
    EXPECT_EQ(historyChanges, c.expected ? 1 : 0) << c.name;
  }
}

}  // namespace
}  // namespace pellumar::app
