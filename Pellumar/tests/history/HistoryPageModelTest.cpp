// The History section as its QML sees it, over the history model and a store whose calls
// complete on command: the tab restored and remembered, the consent answers, the confirmations,
// the rows' copy and menu, and the spelling sheet.
#include <gtest/gtest.h>

#include <functional>

#include "screens/historypage/HistoryPageModel.h"
#include "history/support/FakeHistoryVault.h"
#include "history/support/HistoryModelServices.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopApplications.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"

namespace pellumar::app {
namespace {

using storage::DictationRecord;
using storage::DictationStatus;
using testing::FakeHistoryVault;

// No text means the record has no transcript at all, which is different from an empty one; the
// copy test uses both.
DictationRecord pageRecord(const std::optional<QString>& text, DictationStatus status = DictationStatus::inserted) {
  DictationRecord r;
  r.id = QUuid::createUuid();
  r.startedAt = QDateTime::currentDateTime();
  r.finalTranscript = text;
  r.status = status;
  r.language = QStringLiteral("en");
  return r;
}

// The page's rows carry their ids without braces, so ids compared with them or passed to the page
// take the same form.
QString idOf(const DictationRecord& r) { return r.id.toString(QUuid::WithoutBraces); }

// The path of the entry titled `title`, searched depth first.
QString pathOf(const QVariantList& entries, const QString& title) {
  for (const QVariant& value : entries) {
    const QVariantMap entry = value.toMap();
    if (entry.value(QStringLiteral("title")).toString() == title) return entry.value(QStringLiteral("path")).toString();
    // An entry without children yields an empty list here, which ends the recursion. An empty path
    // is the sign for "not found", so the search goes on with the next entry.
    const QString nested = pathOf(entry.value(QStringLiteral("children")).toList(), title);
    if (!nested.isEmpty()) return nested;
  }
  return {};
}

class HistoryPageModelTest : public ::testing::Test {
 protected:
  // The order matters. The preference and the records are in place before the history model is
  // built, because the tests read the records without asking for a refresh. Settling lets that
  // first load arrive before the page is made over the model.
  void SetUp() override {
    storage::HistoryPreferences(identity).setHistoryEnabled(true);
    store.recentRecords = {standard, failed};
    history = std::make_unique<HistoryViewModel>(testing::historyModelServices(identity, store.provider()));
    pellumar::testing::setInert(history->onHistoryChanged);
    FakeHistoryVault::settle();
    auto services = testing::historyPageServices(standardStore, &clipboard);
    // The setting is read at the moment of the call and not stored, so a test can switch the audio
    // history on after the page exists and see the facts change.
    services.audioHistoryKeepsRecordings = [this] { return storage::AudioHistoryPreferences(identity).isEnabled(); };
    page = std::make_unique<HistoryPageModel>(*history, std::move(services));
    // Calls made while setting up are forgotten, so the counts in the tests cover just what the
    // test itself caused.
    store.calls.clear();
  }

  // One record for each side of the page: this one has text and belongs to the dictations, the
  // failed one has none and is what the Recovery Inbox counts.
  DictationRecord standard = pageRecord(QStringLiteral("build the house"));
  DictationRecord failed = pageRecord(std::nullopt, DictationStatus::failed);
  InMemorySettingsStore identity;
  InMemorySettingsStore standardStore;
  pellumar::testing::FakePasteboard clipboard;
  FakeHistoryVault store;
  // The declaration order is also the lifetime order. Members are destroyed in reverse, so the
  // page goes before the model it works over, and the model before the store and settings it was
  // given.
  std::unique_ptr<HistoryViewModel> history;
  std::unique_ptr<HistoryPageModel> page;
};

// The remembered tab is read by exact match each time the section comes on screen; the Audio tab
// leaves the scope as it was.
TEST_F(HistoryPageModelTest, TheSectionReopensTheTabLastShown) {
  // An empty `stored` stands for a key that was never written, not for an empty string.
  struct Case {
    std::optional<QString> stored;
    QString tab;
    HistoryScope scope;
  };
  const std::vector<Case> cases{
      {std::nullopt, QStringLiteral("dictations"), HistoryScope::all},
      {QStringLiteral("recovery"), QStringLiteral("recovery"), HistoryScope::recovery},
      {QStringLiteral("Recovery"), QStringLiteral("dictations"), HistoryScope::all},
      {QStringLiteral("recovery "), QStringLiteral("dictations"), HistoryScope::all},
      {QStringLiteral("audio"), QStringLiteral("audio"), HistoryScope::recovery},
      {QStringLiteral("dictations"), QStringLiteral("dictations"), HistoryScope::all},
  };
  for (const Case& c : cases) {
    // Each case starts in the Recovery Inbox, so that an untouched scope shows.
    history->setScope(HistoryScope::recovery);
    // One settings store serves all the cases, so a case without a value has to remove what the
    // previous one wrote.
    if (c.stored) standardStore.setString(HistoryTabs::storageKey, *c.stored);
    else standardStore.removeObject(HistoryTabs::storageKey);
    // The same page is shown again for each case, so the stored tab has to be read on every
    // showing and not just at construction.
    page->containerShown();
    EXPECT_EQ(page->selectedTab(), c.tab) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
    // The audio case expects the recovery scope because the loop set it beforehand: that tab does
    // not touch it. An unknown value such as "Recovery" or "recovery " falls back to the
    // dictations and their scope.
    EXPECT_EQ(history->scope(), c.scope) << c.stored.value_or(QStringLiteral("(none)")).toStdString();
  }
}

TEST_F(HistoryPageModelTest, ChoosingATabStoresItAndSetsItsScope) {
  page->containerShown();
  page->selectTab(QStringLiteral("recovery"));
  // The choice is stored as soon as it is made, with no closing step.
  EXPECT_EQ(standardStore.stringValue(HistoryTabs::storageKey), QStringLiteral("recovery"));
  EXPECT_EQ(history->scope(), HistoryScope::recovery);
  page->selectTab(QStringLiteral("audio"));
  EXPECT_EQ(standardStore.stringValue(HistoryTabs::storageKey), QStringLiteral("audio"));
  EXPECT_EQ(history->scope(), HistoryScope::recovery) << "the Audio tab keeps the scope";
  // A name that is not a tab is ignored, and the Audio tab chosen before it stays selected.
  page->selectTab(QStringLiteral("nonsense"));
  EXPECT_EQ(page->selectedTab(), QStringLiteral("audio"));
}

TEST_F(HistoryPageModelTest, TheRecoveryInboxTabCountsItsRecords) {
  const QVariantList tabs = page->tabs();
  ASSERT_EQ(tabs.size(), 3);
  QStringList order;
  for (const QVariant& tab : tabs) order << tab.toMap().value(QStringLiteral("tab")).toString();
  EXPECT_EQ(order, (QStringList{QStringLiteral("dictations"), QStringLiteral("audio"), QStringLiteral("recovery")}));
  // The one is the failed record from the fixture.
  EXPECT_EQ(tabs[2].toMap().value(QStringLiteral("badge")).toInt(), 1);
  // A badge that is absent also reads as 0 here, so this holds whether the tab carries a zero or
  // no badge.
  EXPECT_EQ(tabs[0].toMap().value(QStringLiteral("badge")).toInt(), 0);
}

// The alert's Delete deletes the scope in force when it is pressed, whatever it was when asked.
TEST_F(HistoryPageModelTest, DeleteAllReadsTheScopeWhenConfirmed) {
  page->containerShown();
  page->askDeleteAll();
  EXPECT_TRUE(page->showsAlert());
  EXPECT_EQ(page->alertTitle(), QStringLiteral("Delete all dictations?"));
  // The tab changes while the alert is still open, between the question and the answer.
  page->selectTab(QStringLiteral("recovery"));
  EXPECT_EQ(page->alertTitle(), QStringLiteral("Clear Recovery Inbox?")) << "the alert follows the scope";
  page->confirmAlert();
  FakeHistoryVault::settle();
  EXPECT_FALSE(page->showsAlert());
  // Both counts are needed: the inbox was cleared once, and the dictations, which the alert first
  // asked about, were left alone.
  EXPECT_EQ(store.count(QStringLiteral("deleteRecoveryHistory")), 1);
  EXPECT_EQ(store.count(QStringLiteral("deleteStandardHistory")), 0);
}

TEST_F(HistoryPageModelTest, TheConsentAnswersSetTheHistorySwitch) {
  for (const bool keeps : {false, true}) {
    // The switch starts at the opposite of the answer, so the final check cannot pass unless the
    // answer moved it.
    storage::HistoryPreferences(identity).setHistoryEnabled(!keeps);
    // The card is shown while no choice has been recorded. The flag is cleared before the model is
    // built, and again in the second round because the first answer set it.
    storage::HistoryPreferences(identity).setHasMadeHistoryChoice(false);
    HistoryViewModel fresh(testing::historyModelServices(identity, store.provider()));
    pellumar::testing::setInert(fresh.onHistoryChanged);
    FakeHistoryVault::settle();
    HistoryPageModel screen(fresh, testing::historyPageServices(standardStore, &clipboard));
    ASSERT_TRUE(screen.showsConsent());
    screen.answerConsent(keeps);
    FakeHistoryVault::settle();
    EXPECT_FALSE(screen.showsConsent());
    EXPECT_EQ(storage::HistoryPreferences(identity).isHistoryEnabled(), keeps);
    // Declining is a choice too, so either answer keeps the card from coming back.
    EXPECT_TRUE(storage::HistoryPreferences(identity).hasMadeHistoryChoice());
  }
}

// Successful audio is said to be deleted only while the audio history does not keep it.
TEST_F(HistoryPageModelTest, TheConsentFactsFollowTheAudioHistory) {
  const auto facts = [this] {
    QStringList texts;
    for (const QVariant& fact : page->consentFacts()) texts << fact.toMap().value(QStringLiteral("text")).toString();
    return texts;
  };
  EXPECT_TRUE(facts().contains(QStringLiteral("Successful audio is deleted after transcription.")));
  EXPECT_TRUE(facts().contains(QStringLiteral("History stays on this computer and is never synced.")));
  // The page from the setup is kept, so the new facts have to come from reading the setting again.
  storage::AudioHistoryPreferences(identity).setEnabled(true);
  EXPECT_FALSE(facts().contains(QStringLiteral("Successful audio is deleted after transcription.")));
}

// A copy puts the final transcript on the clipboard; a record without one, or with an empty one,
// leaves what the user had copied.
TEST_F(HistoryPageModelTest, CopyWritesOnlyATranscriptThatHasText) {
  // The clipboard starts with someone else's text, so an unwanted write would replace "mine" and
  // show.
  clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("mine")}}});
  EXPECT_FALSE(page->copy(idOf(failed)));
  EXPECT_EQ(clipboard.text(), QStringLiteral("mine"));
  EXPECT_TRUE(page->copy(idOf(standard)));
  EXPECT_EQ(clipboard.text(), QStringLiteral("build the house"));

  // This transcript is present but empty, unlike that of the failed record, which is absent.
  const DictationRecord empty = pageRecord(QString());
  store.recentRecords.push_back(empty);
  // The page finds records through the model, so the new one has to be loaded before its id means
  // anything to the page.
  history->refresh();
  FakeHistoryVault::settle();
  // The successful copy above left "build the house" on the clipboard, so it is filled afresh.
  clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("mine")}}});
  EXPECT_FALSE(page->copy(idOf(empty)));
  EXPECT_EQ(clipboard.text(), QStringLiteral("mine"));
}

// The row's menu runs its entries by path; deleting from it asks first.
// With nothing selected the selection bar, and with it "Delete selected", is gone: the count it
// shows by is 0 however the selection came to be empty, the page says so, and asking to delete
// the selection asks nothing. The delete-all button is not the selection's: it stays while the
// tab holds records.
TEST_F(HistoryPageModelTest, NothingSelectedLeavesNoDeleteOfTheSelection) {
  // The action takes the page as an argument because the loop replaces the page before each case.
  struct Case {
    const char* how;
    std::function<void(HistoryPageModel&)> empty;
  };
  const std::vector<Case> cases{
      {"cleared", [](HistoryPageModel& p) { p.clearSelection(); }},
      {"toggled off", [this](HistoryPageModel& p) { p.toggleSelection(idOf(standard)); }},
      {"another tab", [](HistoryPageModel& p) { p.selectTab(QStringLiteral("recovery")); }},
      {"deleted", [](HistoryPageModel& p) {
         // Deleting takes all three steps: asking opens the alert, confirming starts the deletion,
         // and settling lets its result reach the page.
         p.askDeleteSelected();
         p.confirmAlert();
         FakeHistoryVault::settle();
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how);
    // The page is released before the model it refers to. Running the setup again also puts both
    // records back in the store, so the case that deletes does not affect another.
    page.reset();
    history.reset();
    SetUp();
    page->containerShown();
    EXPECT_EQ(page->selectionCount(), 0) << "a fresh page selects nothing";
    EXPECT_TRUE(page->canDeleteAll()) << "the delete-all button goes by the tab's records";
    page->toggleSelection(idOf(standard));
    ASSERT_EQ(page->selectionCount(), 1);
    int announced = 0;
    // The connection is made after the row was selected, so the count covers just the signals sent
    // while the selection is emptied.
    QObject::connect(page.get(), &HistoryPageModel::pageChanged, [&announced] { ++announced; });
    c.empty(*page);
    EXPECT_EQ(page->selectionCount(), 0);
    // At least one signal is required, not an exact number, since the ways of emptying the
    // selection may differ in how often they announce it.
    EXPECT_GT(announced, 0) << "the bar would stay on screen";
    page->askDeleteSelected();
    EXPECT_FALSE(page->showsAlert()) << "an empty selection is never offered for deletion";
  }
}

TEST_F(HistoryPageModelTest, TheRowMenuRunsItsEntriesAndDeletingAsksFirst) {
  const QVariantList entries = page->menuEntries(idOf(standard));
  ASSERT_FALSE(pathOf(entries, QStringLiteral("Notes")).isEmpty());
  // Picking passes a path and no record, so the page has to know the row from the last menu it
  // built. The entries must therefore be asked for before one of them is picked.
  page->pickMenuEntry(pathOf(entries, QStringLiteral("Notes")));
  FakeHistoryVault::settle();
  // The entry "Notes" files the dictation under another category, which reaches the store as one
  // update.
  EXPECT_EQ(store.count(QStringLiteral("updateCategory")), 1);

  page->menuEntries(idOf(standard));
  page->pickMenuEntry(pathOf(page->menuEntries(idOf(standard)), QStringLiteral("Select")));
  EXPECT_EQ(page->selectionCount(), 1);

  // The argument is evaluated first, so the menu is built anew for this row before the path is
  // run.
  page->pickMenuEntry(pathOf(page->menuEntries(idOf(standard)), QStringLiteral("Delete dictation")));
  FakeHistoryVault::settle();
  // Settling has already given a deletion the chance to reach the store, so a count of 0 shows
  // that the menu entry merely opened the alert.
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 0);
  EXPECT_TRUE(page->showsAlert());
  EXPECT_EQ(page->alertTitle(), QStringLiteral("Delete this dictation?"));
  page->confirmAlert();
  FakeHistoryVault::settle();
  EXPECT_EQ(store.count(QStringLiteral("deleteRecord")), 1);

  page->pickMenuEntry(QStringLiteral("99/3"));  // a path the menu does not have runs nothing
  // No expectation follows these two picks; returning normally is the whole requirement, for a
  // path out of range and for one that is not a number.
  page->pickMenuEntry(QStringLiteral("x"));
}

TEST_F(HistoryPageModelTest, TheContentIsLoadingTheListOrTheEmptyState) {
  EXPECT_EQ(page->content(), QStringLiteral("list"));
  // From here the store keeps its calls pending, so the refresh stays under way however long the
  // events are settled.
  store.holds = true;
  history->refresh();
  FakeHistoryVault::settle();
  EXPECT_EQ(page->content(), QStringLiteral("loading")) << "a reload hides the list";
  // Holding is switched off before the pending calls are completed, so that calls made afterwards
  // are not held again.
  store.holds = false;
  store.completeAll();
  FakeHistoryVault::settle();
  // "zebra" is not in the transcript of either record. The content is read with no settling in
  // between, so the search takes effect at once.
  history->setSearchText(QStringLiteral("zebra"));
  EXPECT_EQ(page->content(), QStringLiteral("empty"));
  EXPECT_EQ(page->emptyState().value(QStringLiteral("title")).toString(), QStringLiteral("No matching dictations"));
  EXPECT_TRUE(page->canDeleteAll()) << "the search hides records the scope still holds";
}

// A long transcript stays expanded across a reload of the list.
TEST_F(HistoryPageModelTest, AnExpandedRowStaysExpandedAcrossARefresh) {
  // A row that is not listed gives an empty map, whose values read as false or as empty text.
  const auto rowOf = [this](const DictationRecord& r) {
    for (const QVariant& group : page->groups())
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList())
        if (row.toMap().value(QStringLiteral("id")) == idOf(r)) return row.toMap();
    return QVariantMap();
  };
  EXPECT_FALSE(rowOf(standard).value(QStringLiteral("expanded")).toBool());
  // The row is expanded before the reload, and the rows are read from the page again afterwards,
  // so the state must outlive the old list.
  page->toggleExpanded(idOf(standard));
  history->refresh();
  FakeHistoryVault::settle();
  EXPECT_TRUE(rowOf(standard).value(QStringLiteral("expanded")).toBool());
  // The failed record is listed in the Recovery Inbox, so the tab has to change before its row can
  // be found.
  page->selectTab(QStringLiteral("recovery"));
  EXPECT_FALSE(rowOf(failed).value(QStringLiteral("copyable")).toBool());
  // The row shows this sentence in place of the missing transcript, while the check before it
  // shows that the sentence is not offered for copying.
  EXPECT_EQ(rowOf(failed).value(QStringLiteral("transcript")).toString(), QStringLiteral("This dictation did not finish."));
}

// A row shows its target application's own icon (a file as a URL, a theme icon by name) when the
// recorded identity names a desktop entry; otherwise the QML draws the category's symbol. The
// source stays the recorded name, whatever the entry calls the application.
TEST_F(HistoryPageModelTest, ARowShowsTheIconOfTheApplicationItWasDictatedInto) {
  // The entries cover an icon given as a file path, one given as a theme name and one left empty.
  // The last key equals an application name used in the cases below, to show that the name alone
  // does not find an entry.
  auto applications = std::make_shared<platform::FakeDesktopApplications>(QMap<QString, platform::DesktopApplication>{
      {QStringLiteral("org.example.Drawing"), {QStringLiteral("Drawing"), QStringLiteral("/opt/drawing/icon.svg")}},
      {QStringLiteral("gnome-terminal-server"), {QStringLiteral("Terminal"), QStringLiteral("org.gnome.Terminal")}},
      {QStringLiteral("bare-tool"), {QStringLiteral("Bare tool"), QString()}},
      {QStringLiteral("Text editor"), {QStringLiteral("Text Editor"), QStringLiteral("org.gnome.TextEditor")}}});
  struct Case {
    std::optional<QString> bundleID;
    std::optional<QString> appName;
    QString iconSource;
    QString iconName;
    QString source;
  };
  // "GNOME-Terminal-Server" still finds its entry, so letter case does not matter in the identity.
  // An empty or absent identity gets no icon even though the name "Text editor" is a key, and a
  // record with neither identity nor name has the source "Other".
  const std::vector<Case> cases{
      {QStringLiteral("org.example.Drawing"), QStringLiteral("drawing"), QStringLiteral("file:///opt/drawing/icon.svg"),
       QString(), QStringLiteral("drawing")},
      {QStringLiteral("GNOME-Terminal-Server"), QStringLiteral("Console"), QString(), QStringLiteral("org.gnome.Terminal"),
       QStringLiteral("Console")},
      {QStringLiteral("bare-tool"), QStringLiteral("Bare"), QString(), QString(), QStringLiteral("Bare")},
      {QStringLiteral("not-installed"), QStringLiteral("Gone"), QString(), QString(), QStringLiteral("Gone")},
      {QString(), QStringLiteral("Text editor"), QString(), QString(), QStringLiteral("Text editor")},
      {std::nullopt, QStringLiteral("Text editor"), QString(), QString(), QStringLiteral("Text editor")},
      {std::nullopt, std::nullopt, QString(), QString(), QStringLiteral("Other")},
  };
  std::vector<DictationRecord> records;
  for (const Case& c : cases) {
    DictationRecord r = pageRecord(QStringLiteral("a note"));
    r.targetBundleID = c.bundleID;
    r.targetAppName = c.appName;
    // One category for all the records means one expected fallback symbol in every row.
    r.category = storage::DictationCategory::other;
    records.push_back(r);
  }
  store.recentRecords = records;
  history->refresh();
  FakeHistoryVault::settle();
  // A second page over the same model, this one with the desktop entries. The page from the setup
  // has none and serves as the comparison at the end.
  HistoryPageModel withEntries(*history, testing::historyPageServices(standardStore, &clipboard, applications));
  // Rows are collected by id because the page arranges them by its own order and not by that of
  // the cases.
  QMap<QString, QVariantMap> rows;
  for (const QVariant& group : withEntries.groups())
    for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList())
      rows.insert(row.toMap().value(QStringLiteral("id")).toString(), row.toMap());
  // A missing row would read as an empty map below and could pass for a row without an icon, so
  // the number is settled first.
  ASSERT_EQ(rows.size(), static_cast<qsizetype>(cases.size()));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    // The records were built in the order of the cases, so one index fits both.
    const QVariantMap row = rows.value(idOf(records[i]));
    const QString label = cases[i].bundleID.value_or(QStringLiteral("(absent)"));
    EXPECT_EQ(row.value(QStringLiteral("appIconSource")).toString(), cases[i].iconSource) << label.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("appIconName")).toString(), cases[i].iconName) << label.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("source")).toString(), cases[i].source) << label.toStdString();
    EXPECT_EQ(row.value(QStringLiteral("categorySymbol")).toString(), QStringLiteral("square.grid.2x2")) << "the fallback's symbol";
  }
  // Without desktop entries every row falls back to its category's symbol.
  for (const QVariant& group : page->groups())
    for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
      // These are the same records, including the two that had icons above, so the difference
      // comes from the entries alone.
      EXPECT_TRUE(row.toMap().value(QStringLiteral("appIconSource")).toString().isEmpty());
      EXPECT_TRUE(row.toMap().value(QStringLiteral("appIconName")).toString().isEmpty());
    }
}

// Each presentation of the sheet starts empty; a refused save shows the failure line and keeps the
// sheet; a dismissed suggestion goes until the sheet closes.
TEST_F(HistoryPageModelTest, TheSpellingSheetStartsEmptyAndShowsARefusal) {
  const CorrectionSuggestion suggestion{QUuid::createUuid(), QStringLiteral("house"), QStringLiteral("House"),
                                        CorrectionLanguageScope::english};
  // The suggestions are in the store before the sheet opens, and settling after the opening brings
  // them to the page.
  store.suggestions = {suggestion};
  page->correctSpelling(idOf(standard));
  FakeHistoryVault::settle();
  ASSERT_TRUE(page->spellingOpen());
  EXPECT_EQ(page->spellingTranscript(), QStringLiteral("build the house"));
  EXPECT_EQ(page->spellingSuggestions().size(), 1);
  EXPECT_FALSE(page->canSaveSpelling());
  page->setSpellingSource(QStringLiteral("  "));
  page->setSpellingReplacement(QStringLiteral("x"));
  EXPECT_FALSE(page->canSaveSpelling());
  // "nowhere" does not occur in the transcript, yet saving is allowed: the button goes by whether
  // both fields hold text, and the refusal comes with the attempt itself.
  page->setSpellingSource(QStringLiteral("nowhere"));
  EXPECT_TRUE(page->canSaveSpelling());
  page->saveSpelling();
  FakeHistoryVault::settle();
  EXPECT_TRUE(page->spellingOpen());
  EXPECT_TRUE(page->showsSpellingError());
  // Dismissing works while the error line is showing, since the refused save left the sheet open.
  page->dismissSuggestion(suggestion.id());
  EXPECT_TRUE(page->spellingSuggestions().isEmpty());
  // Cancelling closes a sheet that has filled fields, an error and a dismissal, so the next
  // opening can show that none of them is carried over.
  page->cancelSpelling();

  page->correctSpelling(idOf(standard));
  FakeHistoryVault::settle();
  EXPECT_TRUE(page->spellingSource().isEmpty());
  EXPECT_FALSE(page->showsSpellingError());
  EXPECT_EQ(page->spellingSuggestions().size(), 1) << "a new presentation shows every suggestion";
  // Accepting needs no separate save: it passes the suggestion's own two words on as the rule and
  // closes the sheet, although the fields are still empty.
  page->acceptSuggestion(suggestion.id());
  FakeHistoryVault::settle();
  EXPECT_FALSE(page->spellingOpen());
  EXPECT_EQ(store.ruleArguments, (QStringList{QStringLiteral("house"), QStringLiteral("House")}));
}

}  // namespace
}  // namespace pellumar::app
