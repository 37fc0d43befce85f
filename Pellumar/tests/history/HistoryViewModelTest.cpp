// The history model over a store whose calls complete on command: loads, their generations, the
// read-only views and the selection.
#include <gtest/gtest.h>

#include "screens/history/HistoryViewModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;
using storage::DictationStatus;
using testing::FakeHistoryVault;

// A null text or application leaves the optional field unset, which is different from setting it
// to an empty string. The default application is null, so modelRecord("kept") has no application
// name at all.
DictationRecord modelRecord(const QString& text, const QString& app = {}, DictationStatus status = DictationStatus::inserted,
                            bool partial = false) {
  DictationRecord r;
  r.id = QUuid::createUuid();
  r.startedAt = QDateTime::currentDateTime();
  if (!text.isNull()) r.finalTranscript = text;
  if (!app.isNull()) r.targetAppName = app;
  r.status = status;
  r.isPartial = partial;
  return r;
}

QStringList texts(const std::vector<DictationRecord>& records) {
  QStringList out;
  for (const auto& r : records) out << r.finalTranscript.value_or(QStringLiteral("<none>"));
  return out;
}

// Tests fill the store and the settings first and call makeModel() afterwards, because the
// constructor already loads. What is changed later reaches the model only through another load.
class HistoryViewModelTest : public ::testing::Test {
 protected:
  void SetUp() override { storage::HistoryPreferences(defaults).setHistoryEnabled(true); }

  std::unique_ptr<HistoryViewModel> makeModel() {
    auto services = testing::historyModelServices(defaults, store.provider());
    services.isDictationActive = [this] { return dictating; };
    auto made = std::make_unique<HistoryViewModel>(std::move(services));
    pellumar::testing::setInert(made->onHistoryChanged);
    // The first load is complete when the model is returned, unless the test has set the store to
    // hold its calls.
    FakeHistoryVault::settle();
    return made;
  }

  InMemorySettingsStore defaults;
  FakeHistoryVault store;
  bool dictating = false;
};

TEST_F(HistoryViewModelTest, SearchIgnoresCaseButNotAccentsAndLooksOnlyAtTextAndApplication) {
  store.recentRecords = {modelRecord(QStringLiteral("Email the team"), QStringLiteral("Notes")),
                         modelRecord(QStringLiteral("dear Sam"), QStringLiteral("Mail")),
                         modelRecord(QStringLiteral("Résumé attached"), QStringLiteral("Files")),
                         modelRecord(QStringLiteral("Straße und Platz"), QStringLiteral("Maps")),
                         modelRecord(QStringLiteral("raw mail only"), QStringLiteral("Notes"))};
  // The last record now has "mail" only in its raw transcript and its bundle identifier. Neither
  // is searched, so it must stay out of the results for "mail".
  store.recentRecords.back().finalTranscript = QStringLiteral("groceries");
  store.recentRecords.back().rawTranscript = QStringLiteral("mail");
  store.recentRecords.back().targetBundleID = QStringLiteral("org.mail.reader");
  auto model = makeModel();
  // "mail" finds one record inside the word "Email" and one by its application, Mail. Surrounding
  // white space is dropped, and a search of nothing else lists everything. An e followed by U+0301
  // equals the single character é, but a plain e does not. STRASSE finds Straße, which needs case
  // folding, since lowercasing alone would give "strasse".
  const struct {
    QString search;
    QStringList expected;
  } cases[] = {
      {QStringLiteral("mail"), {QStringLiteral("Email the team"), QStringLiteral("dear Sam")}},
      {QStringLiteral("  MAIL\n"), {QStringLiteral("Email the team"), QStringLiteral("dear Sam")}},
      {QStringLiteral("RÉSUMÉ"), {QStringLiteral("Résumé attached")}},
      {QStringLiteral("re\u0301sume\u0301"), {QStringLiteral("Résumé attached")}},
      {QStringLiteral("resume"), {}},
      {QStringLiteral("STRASSE"), {QStringLiteral("Straße und Platz")}},
      {QStringLiteral(" \n\t "), texts(store.recentRecords)},
  };
  for (const auto& c : cases) {
    // Nothing is settled between the cases: the filter works on the records already loaded, and
    // each search replaces the one before.
    model->setSearchText(c.search);
    EXPECT_EQ(texts(model->filteredRecords()), c.expected) << c.search.toStdString();
  }
}

// Either mark is enough for the inbox: "half typed" was inserted but is partial, and the last
// record failed without being partial. Each record is in exactly one of the two lists.
TEST_F(HistoryViewModelTest, FailedAndPartialRecordsFormTheRecoveryInbox) {
  store.recentRecords = {modelRecord(QStringLiteral("kept")),
                         modelRecord(QStringLiteral("half typed"), {}, DictationStatus::inserted, true),
                         modelRecord(QString(), QStringLiteral("Mail"), DictationStatus::failed)};
  auto model = makeModel();
  EXPECT_EQ(texts(model->standardRecords()), QStringList{QStringLiteral("kept")});
  EXPECT_EQ(texts(model->recoveryRecords()), (QStringList{QStringLiteral("half typed"), QStringLiteral("<none>")}));
  // Scope and search apply together: the scope first narrows the list to the two inbox records,
  // then "mail" leaves one of them.
  model->setScope(HistoryScope::recovery);
  model->setSearchText(QStringLiteral("mail"));
  EXPECT_EQ(texts(model->filteredRecords()), QStringList{QStringLiteral("<none>")}) << "found by its application";
  EXPECT_EQ(HistoryScopes::fromString(QStringLiteral("Recovery Inbox")), HistoryScope::recovery);
}

TEST_F(HistoryViewModelTest, UnfilteredLoadsAskForTheNewest500OnlyWhileHistoryIsOrWasOn) {
  store.recentRecords = {modelRecord(QStringLiteral("one"))};
  // Three saved transcripts and one recovery recording, the two counts read back at the end of
  // this test.
  store.inventory = {3, 1};
  auto model = makeModel();
  EXPECT_EQ(store.lastLimit, 500);
  EXPECT_EQ(model->records().size(), 1u);

  // Switched off after having been on: what was kept is still listed.
  storage::HistoryPreferences(defaults).setHistoryEnabled(false);
  // Forgets the first model's calls, so that the count of 1 below belongs to the second model
  // alone.
  store.calls.clear();
  auto off = makeModel();
  EXPECT_EQ(store.count(QStringLiteral("recent")), 1);

  // A separate settings store is needed: in the fixture's own, SetUp has already turned history on
  // once, and that alone is enough to keep the records listed.
  InMemorySettingsStore never;
  storage::HistoryPreferences(never).setHistoryEnabled(false);  // history defaults to on
  auto services = testing::historyModelServices(never, store.provider());
  store.calls.clear();
  HistoryViewModel neverOn(std::move(services));
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("recent")), 0) << "no records asked for";
  EXPECT_TRUE(neverOn.records().empty());
  // The inventory is still read when the records are not, so the counts of what is stored are
  // available even with history never switched on.
  EXPECT_TRUE(neverOn.privacyInventoryAvailable());
  EXPECT_EQ(neverOn.savedTranscriptCount(), 3);
  EXPECT_EQ(neverOn.recoveryAudioCount(), 1);
}

// Both orders of completion: the older load never publishes and never clears the flag.
TEST_F(HistoryViewModelTest, OfTwoOverlappingLoadsOnlyTheNewerPublishes) {
  // Each round builds a new model. The hold must be lifted first, because the round before left it
  // on and makeModel() would return a model whose first load is still waiting.
  for (const bool olderFinishesFirst : {true, false}) {
    store.holds = false;
    store.recentRecords = {modelRecord(QStringLiteral("first"))};
    auto model = makeModel();
    store.holds = true;
    store.recentRecords = {modelRecord(QStringLiteral("older"))};
    model->refresh();
    FakeHistoryVault::settle();
    // The older load has got its store; it waits there while the newer one starts.
    ASSERT_TRUE(store.complete(QStringLiteral("vault")));
    // A load asks for the vault, the retention setting, the inventory and then the records. With
    // the first three answered, the older load waits on "recent" alone, while the newer one
    // started below still waits for its vault.
    ASSERT_TRUE(store.complete(QStringLiteral("usageMetadataRetentionEnabled")));
    ASSERT_TRUE(store.complete(QStringLiteral("privacyInventory")));
    model->refresh();
    FakeHistoryVault::settle();
    auto runOlder = [&] {
      // Only the older load has reached "recent" at this point, so the call completed here is
      // certainly its own.
      ASSERT_TRUE(store.complete(QStringLiteral("recent")));
    };
    if (olderFinishesFirst) {
      runOlder();
      EXPECT_EQ(texts(model->records()), QStringList{QStringLiteral("first")});
      // The flag belongs to the newest load. If the older one cleared it, the page would look
      // finished while the newer load was still running.
      EXPECT_TRUE(model->isLoading());
    }
    store.recentRecords = {modelRecord(QStringLiteral("newer"))};
    store.completeAll();
    EXPECT_EQ(texts(model->records()), QStringList{QStringLiteral("newer")}) << olderFinishesFirst;
    EXPECT_FALSE(model->isLoading());
  }
}

TEST_F(HistoryViewModelTest, AFailedLoadKeepsTheListAndSaysWhyOnlyWhenItIsTheCurrentOne) {
  store.recentRecords = {modelRecord(QStringLiteral("kept"))};
  auto model = makeModel();
  // Failures are keyed by the name of the call. The inventory is asked for before the records, so
  // the load stops there and the list from the first load stays.
  store.failing[QStringLiteral("privacyInventory")] = HistoryFailure::of(storage::DictationVaultError::database(QStringLiteral("disk I/O error")));
  model->refresh();
  FakeHistoryVault::settle();
  EXPECT_EQ(texts(model->records()), QStringList{QStringLiteral("kept")});
  // The counts are withdrawn although the list is kept. The loading flag must also fall after a
  // failure, or the page would go on showing a load that has ended.
  EXPECT_FALSE(model->privacyInventoryAvailable());
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Pellumar history database failed: disk I/O error"));
  EXPECT_FALSE(model->isLoading());

  // Assigning the whole map also removes the inventory failure from before, so the new message can
  // come only from the vault.
  store.failing = {{QStringLiteral("vault"), HistoryFailure::applicationGone()}};
  model->refresh();
  FakeHistoryVault::settle();
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Pellumar is no longer running."));
}

// A search or a scope change leaves selected only what the list shows, so "Delete selected"
// never removes a dictation the user cannot see.
TEST_F(HistoryViewModelTest, SelectionFollowsWhatIsVisible) {
  store.recentRecords = {modelRecord(QStringLiteral("alpha")), modelRecord(QStringLiteral("beta")),
                         modelRecord(QStringLiteral("gamma"), {}, DictationStatus::failed)};
  const QUuid alpha = store.recentRecords[0].id, beta = store.recentRecords[1].id;
  auto model = makeModel();
  model->selectAllVisible();
  // gamma failed and is therefore in the inbox, so selecting everything visible in the standard
  // tab takes alpha and beta only.
  EXPECT_EQ(model->selection(), (QSet<QUuid>{alpha, beta}));
  model->setSearchText(QStringLiteral("alp"));
  EXPECT_EQ(model->selection(), QSet<QUuid>{alpha});
  model->setSearchText(QString());
  model->toggleSelection(beta);
  // The inbox lists only gamma. Neither alpha nor beta is visible there, so nothing may stay
  // selected.
  model->setScope(HistoryScope::recovery);
  EXPECT_TRUE(model->selection().isEmpty());

  model->setScope(HistoryScope::all);
  // The selection was emptied by the change of scope, so both toggles add. A toggle on an id that
  // is already selected would remove it.
  model->toggleSelection(alpha);
  model->toggleSelection(beta);
  store.recentRecords.erase(store.recentRecords.begin());  // alpha deleted elsewhere
  // A reload prunes the selection too: alpha's id is no longer among the records, and beta's
  // remains.
  model->refresh();
  FakeHistoryVault::settle();
  EXPECT_EQ(model->selection(), QSet<QUuid>{beta});
}

TEST_F(HistoryViewModelTest, TheInsightsFilterReadsItsWindowAndResetsSearchAndScope) {
  // The filtered load is answered from historyRecords, not recentRecords. The latter is left empty
  // here, so a listed record proves that the window was read.
  store.historyRecords = {modelRecord(QStringLiteral("in the window"), QStringLiteral("Mail"))};
  store.historyRecords.front().targetBundleID = QStringLiteral("org.gnome.Mail");
  auto model = makeModel();
  // Search and scope are moved away from their defaults first, so that the reset by the filter can
  // be seen.
  model->setSearchText(QStringLiteral("x"));
  model->setScope(HistoryScope::recovery);
  const QDateTime start(QDate(2026, 3, 1), QTime(0, 0));
  model->applyInsightsFilter(start, start.addDays(7), QStringLiteral("org.gnome.Mail"), std::nullopt);
  // Checked before the load has answered: the old list must not stand under the new filter while
  // the window is being read.
  EXPECT_TRUE(model->records().empty()) << "emptied at once";
  EXPECT_EQ(model->searchText(), QString());
  EXPECT_EQ(model->scope(), HistoryScope::all);
  FakeHistoryVault::settle();
  EXPECT_EQ(texts(model->records()), QStringList{QStringLiteral("in the window")});
  ASSERT_TRUE(model->insightsFilterDescription());
  // The description shows the application name from the loaded record, Mail, and not the bundle
  // identifier the filter was given.
  EXPECT_TRUE(model->insightsFilterDescription()->endsWith(QStringLiteral(" \u00B7 Mail")));

  model->setSearchText(QStringLiteral("window"));
  // Nothing is settled after this, so the description must go at once, without waiting for the
  // reload.
  model->clearInsightsFilter();
  EXPECT_EQ(model->searchText(), QStringLiteral("window")) << "clearing keeps the search";
  EXPECT_FALSE(model->insightsFilterDescription());
}

TEST_F(HistoryViewModelTest, SoundAlikeFixesAreAskedOnlyForParakeetRecordsWithBothTextsWhileRepairIsOn) {
  auto parakeet = modelRecord(QStringLiteral("Kubernetes is up"));
  parakeet.rawTranscript = QStringLiteral("cube and eighties is up");
  parakeet.modelID = EngineIdentifiers::parakeetTDTv2;
  // A copy that differs from the first record only in its id and its model. If it is not asked
  // about, the model is the reason, since it has both texts as well.
  auto whisper = parakeet;
  whisper.id = QUuid::createUuid();
  whisper.modelID = QStringLiteral("whisper-base");
  store.recentRecords = {parakeet, whisper};
  store.fixes[parakeet.id] = {SoundAlikeFix{QStringLiteral("cube and eighties"), QStringLiteral("Kubernetes")}};
  // Captured by reference and read again by each load, so switching repair on needs a refresh but
  // no new model.
  bool repairs = false;
  auto services = testing::historyModelServices(defaults, store.provider());
  services.repairsSoundAlikes = [&] { return repairs; };
  HistoryViewModel model(std::move(services));
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("soundAlikeFixes")), 0);
  repairs = true;
  model.refresh();
  FakeHistoryVault::settle();
  ASSERT_EQ(store.askedFixes.size(), 1u);
  EXPECT_EQ(store.askedFixes.front().id, parakeet.id);
  EXPECT_EQ(model.soundAlikeFixes().value(parakeet.id).size(), 1);

  store.failing[QStringLiteral("soundAlikeFixes")] = HistoryFailure{QStringLiteral("broken"), false};
  // The load before this one had published a fix. It must disappear when the new request fails,
  // instead of staying from the earlier load.
  model.refresh();
  FakeHistoryVault::settle();
  EXPECT_TRUE(model.soundAlikeFixes().isEmpty());
  EXPECT_EQ(model.errorMessage(), std::nullopt) << "a failure of the fixes is not shown";
}

// A fix kept as heard is gone from the store; the load before that, answering late, must not
// offer it again.
TEST_F(HistoryViewModelTest, FixesOfAnOvertakenLoadAreNotOffered) {
  auto parakeet = modelRecord(QStringLiteral("Kubernetes is up"));
  parakeet.rawTranscript = QStringLiteral("cube and eighties is up");
  parakeet.modelID = EngineIdentifiers::parakeetTDTv2;
  store.recentRecords = {parakeet};
  const QList<SoundAlikeFix> offered{SoundAlikeFix{QStringLiteral("cube and eighties"), QStringLiteral("Kubernetes")}};
  store.fixes[parakeet.id] = offered;
  auto services = testing::historyModelServices(defaults, store.provider());
  services.repairsSoundAlikes = [] { return true; };
  HistoryViewModel model(std::move(services));
  FakeHistoryVault::settle();
  // Makes sure the fix was on offer at first, so that the empty results below are a real change.
  ASSERT_EQ(model.soundAlikeFixes().value(parakeet.id), offered);

  store.holds = true;
  // Each load up to the point where it waits for its fixes.
  auto loadUntilFixes = [&] {
    model.refresh();
    FakeHistoryVault::settle();
    // The vault is asked for twice: once to load the records and once more, after they have
    // arrived, to look for their fixes.
    for (const char* call : {"vault", "usageMetadataRetentionEnabled", "privacyInventory", "recent", "vault"})
      ASSERT_TRUE(store.complete(QString::fromLatin1(call))) << call;
  };
  loadUntilFixes();
  // Two requests for fixes are now pending, the older load's and the newer one's.
  loadUntilFixes();
  store.fixes.clear();  // kept as heard in between
  // Answers the newer load first. The fixes were cleared just before, so it publishes none, and
  // the loading flag falls although the older request is still open.
  ASSERT_TRUE(store.completeNewest(QStringLiteral("soundAlikeFixes")));
  EXPECT_TRUE(model.soundAlikeFixes().isEmpty());
  EXPECT_FALSE(model.isLoading());

  // Gives the late answer something to carry. With an empty one the check below would pass even if
  // the older load were allowed to publish.
  store.fixes[parakeet.id] = offered;
  ASSERT_TRUE(store.complete(QStringLiteral("soundAlikeFixes")));
  EXPECT_TRUE(model.soundAlikeFixes().isEmpty()) << "the older load's fixes came too late";
  EXPECT_FALSE(model.isLoading());
}

}  // namespace
}  // namespace pellumar::app
