// The Dictionary tab's page model over the Voice profile model and a real store: when Add may be
// pressed, what reaches the store and when the fields clear, the subtitles and rows, the chips'
// tooltips, the suggestions card's states and reasons, the word-check row by state, and the
// warning before the Dictionary leaves the store in clear text.
#include <gtest/gtest.h>
#include "pellumar/testing/InertHooks.h"

#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/testing/WaitFor.h"
#include "voiceprofile/VoiceProfileFixtures.h"
#include "voiceprofile/VoiceProfileStoreTest.h"
#include "screens/voiceprofile/VoiceProfileScreen.h"

namespace pellumar::app {
namespace {

using Scope = CorrectionLanguageScope;
using testing::HeldDeliveries;

// Builds the page over a model over the base fixture's real store, acts on it as the interface
// would, then reads back its texts and flags and what the store holds. The model reads the store
// while it is built, so entries added before make() are on the page at once; entries written
// straight into the vault later show only after profile->refresh(). The file panels are callbacks
// that answer at once with pickedPath, so no dialog opens and an import or export has ended when
// its call returns.
class VoiceProfileScreenTest : public testing::VoiceProfileStoreTest {
 protected:
  // `access` stands between the model and the store, for tests that hold answers back; vault()
  // still reaches the store directly. Call it once in a test: a second call would destroy the
  // model that the current page was built on.
  void make(DictationHistoryAccess* access = nullptr) {
    VoiceProfileViewModel::Services services;
    services.defaults = defaults;
    services.history = access ? access : &store;
    profile = std::make_unique<VoiceProfileViewModel>(std::move(services));
    VoiceProfileScreen::Services panels;
    // Reads pickedPath when the panel is opened, not when the page is built, so a test may set the
    // path after make().
    panels.chooseImportFile = [this](std::function<void(QString)> chosen) {
      ++importPanels;
      chosen(pickedPath);
    };
    panels.chooseExportFile = [this](const QString& proposed, std::function<void(QString)> chosen) {
      proposedNames << proposed;
      chosen(pickedPath);
    };
    page = std::make_unique<VoiceProfileScreen>(*profile, std::move(panels));
  }
  // A missing key gives an empty string, the same as an empty value, so a comparison with
  // QString() alone does not prove that the row has the key.
  static QString field(const QVariant& row, const char* name) { return row.toMap().value(QLatin1String(name)).toString(); }
  static bool flag(const QVariant& row, const char* name) { return row.toMap().value(QLatin1String(name)).toBool(); }
  // Reads the vault and not the page's list, so it shows what was really stored even where the
  // page has not refreshed.
  QStringList storedWords() {
    QStringList out;
    // The terms live in the result: a loop over what `value()` refers to would outlive it.
    const auto terms = vault().dictionaryTerms();
    for (const auto& term : terms.value()) out << term.text;
    return out;
  }

  // Declared before the page, which is built on a reference to it: members are destroyed in
  // reverse order, so the page goes first.
  std::unique_ptr<VoiceProfileViewModel> profile;
  std::unique_ptr<VoiceProfileScreen> page;
  // Empty until a test sets it, and an empty path is how a cancelled panel answers.
  QString pickedPath;
  int importPanels = 0;
  // One name for each opening of the save panel, so an empty list proves that the panel was never
  // opened.
  QStringList proposedNames;
  QTemporaryDir files;
};

TEST_F(VoiceProfileScreenTest, AddIsPressableOnlyWhenEveryFieldHoldsMoreThanWhiteSpace) {
  make();
  struct Row {
    QString heard, written, word;
    bool ruleAddable, termAddable;
    QString ruleHint;
  };
  // The rows leave blank both phrases, then the heard one, then the written one, then neither, and
  // the hint names just what is missing. Tabs and line breaks count as blank like spaces do, while
  // spaces around real text do no harm.
  const Row rows[] = {
      {"", "", "", false, false, "Type what Pellumar heard and what it should write to add a replacement."},
      {"   ", "kubectl", " \n\t", false, false, "Type what Pellumar heard to add a replacement."},
      {"cube control", "\n", "", false, false, "Type what it should write to add a replacement."},
      {" cube control ", " kubectl", " Kafka ", true, true, ""},
  };
  for (const Row& row : rows) {
    // One page serves all rows, so every field is set each time, blank ones too; otherwise text
    // from the row before would keep Add enabled.
    page->setHeardPhrase(row.heard);
    page->setReplacementPhrase(row.written);
    page->setNewTerm(row.word);
    EXPECT_EQ(page->canAddRule(), row.ruleAddable) << row.heard.toStdString() << "|" << row.written.toStdString();
    EXPECT_EQ(page->canAddTerm(), row.termAddable) << row.word.toStdString();
    // A disabled Add says why; one that can be pressed has nothing to explain.
    EXPECT_EQ(page->addTermHint(), row.termAddable ? QString() : QStringLiteral("Type a word in the field to add it."))
        << row.word.toStdString();
    EXPECT_EQ(page->addRuleHint(), row.ruleHint) << row.heard.toStdString() << "|" << row.written.toStdString();
  }
  // Return in a blank word field adds nothing.
  page->setNewTerm(QStringLiteral("   "));
  // Called although canAddTerm() is false: the action itself has to refuse blank text and cannot
  // lean on the disabled button.
  page->addTerm();
  EXPECT_TRUE(storedWords().isEmpty());
}

// The fields clear once the store has taken the entry; a refusal leaves them for correction, and
// the languages keep their choice either way.
TEST_F(VoiceProfileScreenTest, TheFieldsClearOnlyWhenTheEntryWasStored) {
  // Stored under German to match the languages chosen below. One word may stand in two scopes, so
  // with another scope here "kafka" would be accepted and not refused.
  addWord(QStringLiteral("Kafka"), Scope::german);
  addRule(QStringLiteral("cube control"), QStringLiteral("kubectl"), CorrectionRuleOrigin::manual, Scope::german);
  make();
  page->setTermScope(QStringLiteral("de"));
  page->setCorrectionScope(QStringLiteral("de"));
  struct Row {
    QString word, heard, written;
    bool stored;
  };
  // The first row differs from the stored entries only in case and is refused as a duplicate; the
  // second is new, with spaces around its text.
  const Row rows[] = {
      {"kafka", "Cube Control", "kubectl", false},
      {"  Grafana ", " super base ", "Supabase", true},
  };
  for (const Row& row : rows) {
    page->setNewTerm(row.word);
    page->addTerm();
    // No wait is needed: the store's answer has arrived by the time addTerm() returns, unlike in
    // the test with held deliveries.
    EXPECT_EQ(page->newTerm(), row.stored ? QString() : row.word);
    page->setHeardPhrase(row.heard);
    page->setReplacementPhrase(row.written);
    page->addRule();
    EXPECT_EQ(page->heardPhrase(), row.stored ? QString() : row.heard);
    EXPECT_EQ(page->replacementPhrase(), row.stored ? QString() : row.written);
    EXPECT_EQ(page->termScope(), QStringLiteral("de"));
    EXPECT_EQ(page->correctionScope(), QStringLiteral("de"));
  }
  EXPECT_TRUE(storedWords().contains(QStringLiteral("Grafana"))) << "handed over with its spaces, trimmed by the store";
  // One rule from the start plus "super base". The test never calls refresh(), so the successful
  // add has to bring the new rule into the snapshot itself.
  EXPECT_EQ(profile->snapshot().correctionRules.size(), 2);
}

// A second press while the first add is under way would store the entry and then report it as
// a duplicate: Add stays disabled until the first one has answered.
TEST_F(VoiceProfileScreenTest, AnAddUnderWayDisablesItsButtonSoADoublePressStoresOnce) {
  HeldDeliveries held(store);
  make(&held);
  // Switched on only after make(), so that the model's first refresh is delivered and just the
  // answers to the adds are kept back.
  held.holding = true;
  page->setNewTerm(QStringLiteral("Grafana"));
  page->setHeardPhrase(QStringLiteral("super base"));
  page->setReplacementPhrase(QStringLiteral("Supabase"));
  for (int press = 0; press < 2; ++press) {
    // The second round calls the actions directly, past the disabled buttons, so the page must
    // ignore them while an answer is outstanding.
    page->addTerm();
    page->addRule();
  }
  EXPECT_FALSE(page->canAddTerm());
  // The hint tells the two reasons for a disabled Add apart: here an add is under way, and the
  // field is not blank.
  EXPECT_EQ(page->addTermHint(), QStringLiteral("Adding the word…"));
  EXPECT_FALSE(page->canAddRule());
  EXPECT_EQ(page->addRuleHint(), QStringLiteral("Adding the replacement…"));
  held.releaseAll();
  // A second add that got through would have been refused as a duplicate and left its message
  // here.
  EXPECT_EQ(profile->errorMessage(), std::nullopt);
  EXPECT_EQ(storedWords(), QStringList{QStringLiteral("Grafana")});
  EXPECT_EQ(vault().correctionRules().value().size(), 1);
  // The answered add has cleared the field, and a blank field keeps Add disabled by itself, so a
  // new word is needed to see that the waiting is over.
  page->setNewTerm(QStringLiteral("Siobhan"));
  EXPECT_TRUE(page->canAddTerm()) << "pressable again once the add has answered";
}

// With nothing stored the subtitle is the bare sentence. A count stands before it from the first
// entry on, singular for 1 and plural for 2 or more.
TEST_F(VoiceProfileScreenTest, TheSubtitlesCountWordsAndReplacementsFromTheSecondOn) {
  make();
  const QString words = QStringLiteral("Names and jargon, spelled your way.");
  const QString rules = QStringLiteral("Phrases Pellumar rewrites every time it hears them.");
  EXPECT_EQ(page->dictionarySubtitle(), words);
  EXPECT_EQ(page->replacementSubtitle(), rules);
  addWord(QStringLiteral("Grafana"));
  addRule(QStringLiteral("super base"), QStringLiteral("Supabase"));
  // The entries went straight into the vault, so the model does not know of them until it reads
  // the store again.
  profile->refresh();
  EXPECT_EQ(page->dictionarySubtitle(), QStringLiteral("1 word · ") + words);
  EXPECT_EQ(page->replacementSubtitle(), QStringLiteral("1 replacement · ") + rules);
  // Two more words but one more rule, giving 3 and 2, so that a subtitle using the other's count
  // would be noticed.
  addWord(QStringLiteral("Siobhan"));
  addWord(QStringLiteral("Kafka"));
  addRule(QStringLiteral("cube control"), QStringLiteral("kubectl"));
  profile->refresh();
  EXPECT_EQ(page->dictionarySubtitle(), QStringLiteral("3 words · ") + words);
  EXPECT_EQ(page->replacementSubtitle(), QStringLiteral("2 replacements · ") + rules);
}

TEST_F(VoiceProfileScreenTest, OnlyTheLastRuleHasNoDividerAndLearnedRulesShowTheWand) {
  addRule(QStringLiteral("super base"), QStringLiteral("Supabase"), CorrectionRuleOrigin::learned);
  make();
  // An assertion that stops the test, because the next lines index the list and an empty one would
  // be read out of range.
  ASSERT_EQ(page->rules().size(), 1);
  EXPECT_TRUE(flag(page->rules()[0], "last")) << "one rule: no divider";
  EXPECT_EQ(field(page->rules()[0], "icon"), QStringLiteral("wand.and.stars"));
  EXPECT_TRUE(flag(page->rules()[0], "learned"));
  addRule(QStringLiteral("cube control"), QStringLiteral("kubectl"), CorrectionRuleOrigin::manual, Scope::german);
  addRule(QStringLiteral("post gress"), QStringLiteral("Postgres"), CorrectionRuleOrigin::review);
  profile->refresh();
  int dividers = 0;
  // Counts the rows not marked last, each of which draws a divider: three rules give two.
  for (const QVariant& row : page->rules()) dividers += flag(row, "last") ? 0 : 1;
  EXPECT_EQ(dividers, 2);
  EXPECT_TRUE(flag(page->rules().constLast(), "last"));
  for (const QVariant& row : page->rules()) {
    // The rule is found by its heard phrase, so the test does not depend on the order in which the
    // rules are listed.
    if (field(row, "source") != QStringLiteral("cube control")) continue;
    EXPECT_EQ(field(row, "icon"), QStringLiteral("text.cursor"));
    EXPECT_FALSE(flag(row, "learned"));
    EXPECT_EQ(field(row, "scope"), QStringLiteral("German only"));
  }
}

TEST_F(VoiceProfileScreenTest, AChipShowsItsLanguageAndItsTooltipSaysHowItIsUsed) {
  struct Row {
    QString text;
    Scope scope;
    qint64 usage;
    QString badge;
    bool unusable;
    QString tooltip;
  };
  // The last row has a usage of 4 and still reads "Not used": being a number or time outranks the
  // count. Otherwise 0, 1 and more than one each have their own wording.
  const Row rows[] = {
      {"Grafana", Scope::all, 0, "", false, "Not used yet"},
      {"Siobhan", Scope::german, 1, "German", false, "Used in 1 dictation"},
      {"Kafka", Scope::hinglish, 12, "Hinglish", false, "Used in 12 dictations"},
      {"10:30", Scope::all, 4, "", true,
       "Not used: numbers and times aren’t Dictionary words. Remove it, or add a replacement instead."},
  };
  for (const Row& row : rows) {
    // The term is built by hand, since tooltip() needs only the term; that allows any usage count
    // without saving dictations.
    DictionaryTerm term{QUuid::createUuid(), row.text, row.scope, row.usage, QDateTime::currentDateTime()};
    EXPECT_EQ(VoiceProfileScreen::tooltip(term), row.tooltip) << row.text.toStdString();
    EXPECT_EQ(DictionaryTerm::isNumberOrTime(term.text), row.unusable) << row.text.toStdString();
  }
  addWord(QStringLiteral("Siobhan"), Scope::german);
  addWord(QStringLiteral("Grafana"));
  make();
  ASSERT_EQ(page->terms().size(), 2);
  // Stored second but shown first, as the page lists words alphabetically. Its empty badge means
  // that it applies to all languages.
  EXPECT_EQ(field(page->terms()[0], "text"), QStringLiteral("Grafana"));
  EXPECT_EQ(field(page->terms()[0], "badge"), QString());
  EXPECT_EQ(field(page->terms()[1], "badge"), QStringLiteral("German"));
  EXPECT_EQ(field(page->terms()[1], "removeLabel"), QStringLiteral("Remove Siobhan"));
  // The row carries the id as text, and the page finds the term to delete by it.
  page->deleteTerm(field(page->terms()[0], "id"));
  EXPECT_EQ(storedWords(), QStringList{QStringLiteral("Siobhan")});
}

TEST_F(VoiceProfileScreenTest, EachSuggestionSaysWhyItIsSuggested) {
  using Reason = DictionarySuggestion::Reason;
  struct Row {
    QString heard, text;
    Reason reason;
    qint64 seen;
    QString line;
  };
  // A history suggestion gives its count when there is no heard phrase, and speaks of the
  // differing spelling when there is one, leaving out the 3. A repeated correction states its
  // count, with "1 time" in the singular, and a pasted one never does, so the 7 does not appear.
  const Row rows[] = {
      {"", "Siobhan", Reason::history, 3, "In 3 of your dictations"},
      {"", "Siobhan", Reason::history, 1, "In 1 of your dictations"},
      {"cube control", "kubectl", Reason::repeatedCorrection, 1, "You corrected it 1 time"},
      {"super base", "Supabase", Reason::history, 3, "Pellumar wrote it this way while you usually say Supabase"},
      {"cube control", "kubectl", Reason::repeatedCorrection, 2, "You corrected it 2 times"},
      {"post gress", "Postgres", Reason::pasted, 7, "You copied this spelling after a dictation"},
  };
  for (const Row& row : rows) {
    const DictionarySuggestion suggestion{QUuid::createUuid(), row.heard, row.text, row.reason, row.seen};
    EXPECT_EQ(VoiceProfileScreen::reason(suggestion), row.line) << row.text.toStdString();
  }
}

TEST_F(VoiceProfileScreenTest, TheSuggestionsCardIsOffEmptyOrShowsOneRowPerSuggestion) {
  make();
  EXPECT_EQ(page->suggestionsState(), QStringLiteral("empty"));
  // A failed call and an answer of false both stop the test here, as the rows below need this
  // suggestion.
  ASSERT_TRUE(vault().recordPastedCorrection(QStringLiteral("super base"), QStringLiteral("Supabase")).valueOr(false));
  // The same name in three dictations, a minute apart, is what gets Siobhan suggested as a word.
  for (int i = 0; i < 3; ++i) dictation(QStringLiteral("Ask Siobhan about it."), i);
  profile->refresh();
  ASSERT_EQ(page->suggestionsState(), QStringLiteral("rows"));
  const QVariantList rows = page->suggestionRows();
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(field(rows[0], "heard"), QStringLiteral("super base"));
  EXPECT_EQ(field(rows[0], "icon"), QStringLiteral("arrow.triangle.swap"));
  // A suggestion with a heard phrase becomes a replacement, hence "Add fix"; one without it
  // becomes a Dictionary word, hence "Add word" below.
  EXPECT_EQ(field(rows[0], "acceptTitle"), QStringLiteral("Add fix"));
  EXPECT_FALSE(flag(rows[0], "last"));
  EXPECT_EQ(field(rows[1], "text"), QStringLiteral("Siobhan"));
  EXPECT_EQ(field(rows[1], "icon"), QStringLiteral("character.book.closed"));
  EXPECT_EQ(field(rows[1], "acceptTitle"), QStringLiteral("Add word"));
  EXPECT_TRUE(flag(rows[1], "last"));
  EXPECT_TRUE(page->copyWatchNote().startsWith(QStringLiteral("For 90 seconds after a dictation saved to History")));

  profile->setAnalyzesHistory(false);
  EXPECT_EQ(page->suggestionsState(), QStringLiteral("off"));
  EXPECT_TRUE(page->suggestionRows().isEmpty());
  // Turning the switch on reads the store again by itself: the rows are back with no refresh()
  // from the test.
  profile->setAnalyzesHistory(true);
  page->accept(field(page->suggestionRows()[0], "id"));
  // Accepting took the first row away, so index 0 is now Siobhan, and dismissing it empties the
  // card.
  page->dismiss(field(page->suggestionRows()[0], "id"));
  EXPECT_EQ(page->suggestionsState(), QStringLiteral("empty"));
  EXPECT_EQ(vault().correctionRules().value().size(), 1) << "the accepted fix became a replacement";
}

// Typed texts belong to one showing of the page: switching tabs and back starts them afresh.
TEST_F(VoiceProfileScreenTest, ShowingThePageAgainStartsTheTypedTextsAfresh) {
  make();
  page->setNewTerm(QStringLiteral("Graf"));
  page->setHeardPhrase(QStringLiteral("super"));
  page->setTermScope(QStringLiteral("fr"));
  // The language goes back to "all" too, whereas a successful add clears the texts and keeps the
  // chosen language.
  page->pageShown();
  EXPECT_EQ(page->newTerm(), QString());
  EXPECT_EQ(page->heardPhrase(), QString());
  EXPECT_EQ(page->termScope(), QStringLiteral("all"));
}

// The store keeps the words sealed; the file does not. The warning comes before the save panel,
// and nothing is written unless the user goes on.
TEST_F(VoiceProfileScreenTest, TheExportWarnsThatTheFileIsPlainTextBeforeAnythingIsWritten) {
  addWord(QStringLiteral("Siobhan"));
  make();
  pickedPath = files.filePath(QStringLiteral("Pellumar Dictionary.txt"));
  page->exportDictionary();
  EXPECT_TRUE(page->exportWarningShown());
  EXPECT_TRUE(proposedNames.isEmpty()) << "no save panel before the warning is answered";
  page->cancelExport();
  EXPECT_FALSE(page->exportWarningShown());
  EXPECT_FALSE(QFile::exists(pickedPath));

  // Asks again from the start: the cancelled warning leaves no consent behind for the next export.
  page->exportDictionary();
  page->confirmExport();
  // Exactly one name in the list: the save panel opened once, after the confirmation, and not for
  // the cancelled export.
  EXPECT_EQ(proposedNames, QStringList{QStringLiteral("Pellumar Dictionary.txt")});
  QFile file(pickedPath);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().contains("Siobhan"));
  EXPECT_EQ(profile->statusMessage(), QStringLiteral("Exported to Pellumar Dictionary.txt."));
}

TEST_F(VoiceProfileScreenTest, AnImportThroughThePanelAddsItsWordsAndACancelledPanelChangesNothing) {
  make();
  // pickedPath is still empty, so the panel opens, is counted, and answers as if cancelled.
  page->importDictionary();
  EXPECT_EQ(importPanels, 1);
  EXPECT_EQ(profile->statusMessage(), std::nullopt) << "a cancelled panel";
  pickedPath = files.filePath(QStringLiteral("Team words.txt"));
  QFile file(pickedPath);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  // Four lines but three entries: the line starting with # is skipped, and a word, a word marked
  // German and a replacement remain, which gives two terms and one rule below.
  file.write("# Pellumar Dictionary\nSiobhan\n[de] Kafka\nsuper base -> Supabase\n");
  // Closed before the import, since written bytes may sit in the file's buffer until then.
  file.close();
  page->importDictionary();
  EXPECT_EQ(profile->statusMessage(), QStringLiteral("Added 3 entries from Team words.txt."));
  EXPECT_EQ(page->terms().size(), 2);
  EXPECT_EQ(page->rules().size(), 1);
}

TEST_F(VoiceProfileScreenTest, TheWordCheckRowOffersDownloadCancelOrRemoveByState) {
  testing::WordCheckRig rig;
  ASSERT_TRUE(rig.server->isListening());
  // Keeps the download going long enough for the row to show "cancel" and for the cancelling to
  // find something to stop.
  rig.slow();
  profile = std::make_unique<VoiceProfileViewModel>(rig.services(store));
  // The word-check row only: no Dictionary file is chosen.
  VoiceProfileScreen::Services panels;
  pellumar::testing::setInert(panels.chooseImportFile, panels.chooseExportFile);
  page = std::make_unique<VoiceProfileScreen>(*profile, std::move(panels));
  bool ended = false;
  // Connected before the download starts, so that its end cannot be missed.
  QObject::connect(profile.get(), &VoiceProfileViewModel::wordCheckDownloadEnded, [&] { ended = true; });
  EXPECT_EQ(page->wordCheckAction(), QStringLiteral("download"));
  EXPECT_TRUE(page->wordCheckExplanation().contains(WordCheckModel::formattedFileSize()));
  profile->downloadWordCheck();
  EXPECT_EQ(page->wordCheckAction(), QStringLiteral("cancel"));
  profile->cancelWordCheckDownload();
  // The end of a cancelled download is reported by a signal, so the row is read again only after
  // that.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return ended; }, 30'000));
  EXPECT_EQ(page->wordCheckAction(), QStringLiteral("download"));

  ASSERT_TRUE(rig.install());
  // A new model is built after the installation and finds the file for itself. That takes a
  // moment, hence the wait before the row is read.
  auto installed = std::make_unique<VoiceProfileViewModel>(rig.services(store));
  VoiceProfileScreen shown(*installed, {});
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return installed->wordCheckInstalled(); }, 30'000));
  EXPECT_EQ(shown.wordCheckAction(), QStringLiteral("remove"));
}


// Remove asks first, as the other deletions do: Cancel keeps the model, Remove takes it away.
TEST_F(VoiceProfileScreenTest, RemovingTheWordCheckModelAsksFirst) {
  testing::WordCheckRig rig;
  ASSERT_TRUE(rig.server->isListening());
  ASSERT_TRUE(rig.install());
  profile = std::make_unique<VoiceProfileViewModel>(rig.services(store));
  VoiceProfileScreen::Services panels;
  pellumar::testing::setInert(panels.chooseImportFile, panels.chooseExportFile);
  page = std::make_unique<VoiceProfileScreen>(*profile, std::move(panels));
  // Without this wait the removal could be asked for before the model has noticed that the file is
  // installed.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return profile->wordCheckInstalled(); }, 30'000));

  page->removeWordCheck();
  EXPECT_TRUE(page->wordCheckRemovalAsked());
  page->cancelWordCheckRemoval();
  EXPECT_FALSE(page->wordCheckRemovalAsked());
  EXPECT_TRUE(QFile::exists(rig.modelPath)) << "Cancel removed the model";

  page->removeWordCheck();
  page->confirmWordCheckRemoval();
  EXPECT_FALSE(page->wordCheckRemovalAsked());
  // Confirming closes the question at once, but the removal ends later, so the file and the status
  // text are checked after the wait.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return !profile->wordCheckInstalled(); }, 30'000));
  EXPECT_FALSE(QFile::exists(rig.modelPath));
  EXPECT_EQ(profile->statusMessage(), QStringLiteral("Removed the word check's model."));
}

}  // namespace
}  // namespace pellumar::app
