// The Voice profile model over a real store in a temporary folder: what a refresh publishes, the
// order of the words, the texts of every refusal, the switches, and the Dictionary file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <sys/stat.h>
#include <mutex>

#include "dictation/support/BreakableHistoryAccess.h"
#include "dictation/support/DictationTestDoubles.h"
#include "voiceprofile/VoiceProfileFixtures.h"
#include "voiceprofile/VoiceProfileStoreTest.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "screens/voiceprofile/DictionaryFileReader.h"
#include "screens/voiceprofile/DictionaryRefusal.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app {
namespace {

using Scope = CorrectionLanguageScope;

using testing::HeldDeliveries;

// Drives the model without a page: fills the store, builds a model with makeModel(), calls its
// operations through run() and compares the lists, error and status it publishes. A model reads
// the store and the switches while it is built, so whatever was set up earlier is there at once,
// while later writes into the vault wait for a refresh. Import and export work on real files in a
// temporary folder, so the exact bytes matter.
class VoiceProfileViewModelTest : public testing::VoiceProfileStoreTest {
 protected:
  // `access` takes the store's place for this model only, to hold answers back or make reads fail,
  // while the test goes on writing to the store directly.
  std::unique_ptr<VoiceProfileViewModel> makeModel(DictationHistoryAccess* access = nullptr) {
    VoiceProfileViewModel::Services services;
    services.defaults = defaults;
    services.history = access ? access : &store;
    return std::make_unique<VoiceProfileViewModel>(std::move(services));
  }
  // Gives word and scope as one text, such as "Kafka/de", so that one comparison checks content,
  // language and order.
  static QStringList texts(const QList<DictionaryTerm>& terms) {
    QStringList out;
    for (const auto& term : terms) out << term.text + u'/' + CorrectionLanguageScopes::toString(term.languageScope);
    return out;
  }
  // The file is flushed and closed when `file` goes out of scope, before the caller uses the path.
  // Writing to the same name again replaces the earlier contents.
  QString writeFile(const QByteArray& bytes, const QString& name = QStringLiteral("Words.txt")) {
    const QString path = files.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
  }
  // An empty result means that no answer came before the operation returned, and it equals neither
  // true nor false. The callback writes to a local variable, so do not use this while deliveries
  // are held: a late answer would write to a variable that is gone.
  std::optional<bool> run(const std::function<void(VoiceProfileViewModel::Answer)>& operation) {
    std::optional<bool> answered;
    operation([&](bool ok) { answered = ok; });
    return answered;
  }

  QTemporaryDir files;
};

TEST_F(VoiceProfileViewModelTest, WithHistoryAnalysisOffTheProfileIsTheRulesAloneAndNothingIsSuggested) {
  for (int i = 0; i < 3; ++i) dictation(QStringLiteral("Ask Siobhan for Grafana."), i);
  ASSERT_TRUE(vault().addCorrectionRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, QUuid::createUuid(),
                                        QDateTime::currentDateTime(), CorrectionRuleOrigin::manual));
  // Set before the model is built, so that its very first refresh already runs with the analysis
  // off.
  LocalLearningPreferences(*defaults).setAnalyzesHistory(false);
  auto model = makeModel();
  // Three dictations are stored, yet none is counted; the rule below still shows because rules do
  // not depend on the analysis.
  EXPECT_EQ(model->snapshot().analyzedDictationCount, 0);
  EXPECT_EQ(model->snapshot().correctionRules.size(), 1);
  EXPECT_FALSE(model->snapshot().mostActiveHour.has_value());
  EXPECT_TRUE(model->suggestions().isEmpty());

  // The switch refreshes by itself, so the three dictations and their suggestions appear with no
  // further call.
  model->setAnalyzesHistory(true);
  EXPECT_EQ(model->snapshot().analyzedDictationCount, 3);
  QStringList suggested;
  for (const auto& suggestion : model->suggestions()) suggested << suggestion.text;
  // Grafana comes first although Siobhan is spoken first in each sentence, and "Ask", heard just
  // as often, is not suggested.
  EXPECT_EQ(suggested, (QStringList{QStringLiteral("Grafana"), QStringLiteral("Siobhan")}));
  EXPECT_EQ(model->errorMessage(), std::nullopt);
}

TEST_F(VoiceProfileViewModelTest, WordsAreAlphabeticalIgnoringCaseAndOneWordInTwoScopesKeepsTheStoresOrder) {
  // Stored out of order and in mixed case: comparing plain character codes would put "Banana"
  // before "apple", as capitals have lower codes.
  addWord(QStringLiteral("zebra"));
  addWord(QStringLiteral("Kafka"), Scope::german);
  addWord(QStringLiteral("apple"));
  addWord(QStringLiteral("kafka"));
  addWord(QStringLiteral("Banana"));
  auto model = makeModel();
  // "Kafka" and "kafka" are equal when case is ignored, so the order in which they were stored
  // decides, and the German one stays first.
  EXPECT_EQ(texts(model->dictionaryTerms()),
            (QStringList{"apple/all", "Banana/all", "Kafka/de", "kafka/all", "zebra/all"}));
}

// Every refusal says why: the store answers one invalid-record error for several reasons.
TEST_F(VoiceProfileViewModelTest, EachRefusedWordAndReplacementSaysWhyItWasRefused) {
  addWord(QStringLiteral("Kafka"));
  auto model = makeModel();
  struct Row {
    QString typed;
    Scope scope;
    QString message;
  };
  // The order of the checks shows in the texts: a line break has its own message, apart from other
  // hidden characters. U+202E turns the direction of the text after it and cannot be seen. The
  // three null characters are built by count, so the word is not empty and is refused for what it
  // holds.
  const Row words[] = {
      {QStringLiteral("KAFKA"), Scope::all, DictionaryRefusal::duplicateWord},
      {QStringLiteral("   "), Scope::all, DictionaryRefusal::emptyWord},
      {QString(121, u'k'), Scope::all, DictionaryRefusal::longWord},
      {QStringLiteral("two\nlines"), Scope::all, DictionaryRefusal::multilineWord},
      {QStringLiteral("Gr\u202Eafana"), Scope::all, DictionaryRefusal::hiddenCharactersInWord},
      {QString(3, QChar(0)), Scope::all, DictionaryRefusal::hiddenCharactersInWord},
      {QStringLiteral("42"), Scope::all,
       QStringLiteral("Numbers and times can’t be Dictionary words. To write one a particular way, add a replacement instead.")},
  };
  // One model takes all rows, so each refusal must replace the message of the row before.
  for (const Row& row : words) {
    EXPECT_EQ(run([&](auto answer) { model->addTerm(row.typed, row.scope, answer); }), false) << row.typed.toStdString();
    EXPECT_EQ(model->errorMessage(), row.message) << row.typed.toStdString();
  }
  EXPECT_EQ(run([&](auto answer) { model->addTerm(QStringLiteral("Kafka"), Scope::german, answer); }), true)
      << "another scope may hold the same word";
  EXPECT_EQ(model->errorMessage(), std::nullopt) << "the refresh after a success clears the error";

  // Stores "teh" so that the first row below meets an existing rule.
  ASSERT_EQ(run([&](auto answer) { model->addRule(QStringLiteral("teh"), QStringLiteral("the"), Scope::all, answer); }), true);
  // The first three share one message for three reasons: a heard phrase that already has a rule,
  // though with a different replacement, an empty phrase, and a replacement that changes nothing.
  const Row rules[] = {
      {QStringLiteral("teh"), Scope::all, DictionaryRefusal::invalidRule},
      {QStringLiteral(""), Scope::all, DictionaryRefusal::invalidRule},
      {QStringLiteral("same"), Scope::all, DictionaryRefusal::invalidRule},
      {QString(121, u'p'), Scope::all, DictionaryRefusal::longPhrase},
      {QStringLiteral("fdp\u202Eexe"), Scope::all, DictionaryRefusal::hiddenCharactersInRule},
  };
  for (const Row& row : rules) {
    // "same" is paired with "SAME", which differs only in case and so counts as no change; every
    // other row gets a replacement that is valid in itself.
    const QString replacement = row.typed == QStringLiteral("same") ? QStringLiteral("SAME") : QStringLiteral("other");
    EXPECT_EQ(run([&](auto answer) { model->addRule(row.typed, replacement, row.scope, answer); }), false);
    EXPECT_EQ(model->errorMessage(), row.message) << row.typed.toStdString();
  }
  EXPECT_EQ(run([&](auto answer) { model->addRule(QStringLiteral("cube"), QStringLiteral("kube\u2066ctl"), Scope::all, answer); }),
            false);
  EXPECT_EQ(model->errorMessage(), DictionaryRefusal::hiddenCharactersInRule) << "in the written phrase too";
  // Only "teh" from above is there: none of the refused replacements was stored.
  EXPECT_EQ(model->snapshot().correctionRules.size(), 1);
}

// A switch turned by another page is what the model shows at its next refresh, and the next
// toggle starts from it.
TEST_F(VoiceProfileViewModelTest, TheSwitchesAreReadAgainAtEveryRefresh) {
  auto model = makeModel();
  // The starting values are checked first, because the signal and the checks below mean something
  // only if the switches really change.
  ASSERT_TRUE(model->appliesCorrectionRules());
  ASSERT_FALSE(model->repairsSoundAlikes());
  // A second view of the same settings, standing for another page that changes them without
  // telling the model.
  LocalLearningPreferences elsewhere(*defaults);
  elsewhere.setAppliesCorrectionRules(false);
  elsewhere.setRepairsSoundAlikes(true);
  elsewhere.setChecksWordsByEar(false);
  int changes = 0;
  QObject::connect(model.get(), &VoiceProfileViewModel::switchesChanged, [&] { ++changes; });
  model->refresh();
  // Three switches changed, but the refresh reports them with a single signal.
  EXPECT_EQ(changes, 1);
  EXPECT_FALSE(model->appliesCorrectionRules());
  EXPECT_TRUE(model->repairsSoundAlikes());
  EXPECT_FALSE(model->checksWordsByEar());
  model->setChecksWordsByEar(true);
  EXPECT_TRUE(elsewhere.checksWordsByEar());
  // The model sets one switch and must not write the others back from values of its own, which
  // could undo what another page stored.
  EXPECT_TRUE(elsewhere.repairsSoundAlikes()) << "the other switches keep what was stored";
}

// Two refreshes whose answers arrive out of order: the older one publishes nothing.
TEST_F(VoiceProfileViewModelTest, OnlyTheNewestRefreshPublishes) {
  HeldDeliveries held(store);
  auto model = makeModel(&held);
  // Held only from here on, so the refresh made while building the model is delivered and the two
  // below are the only answers waiting.
  held.holding = true;
  addWord(QStringLiteral("first"));
  bool olderDone = false;
  model->refresh([&] { olderDone = true; });
  addWord(QStringLiteral("second"));
  model->refresh();
  // Checked before the list is used: with fewer than two entries, front and back would be the same
  // answer or none at all.
  ASSERT_EQ(held.held.size(), 2u);
  held.holding = false;
  // The older answer is taken out first and run last, so the two arrive in reverse order.
  auto older = std::move(held.held.front());
  held.held.back()();
  EXPECT_EQ(texts(model->dictionaryTerms()), (QStringList{"first/all", "second/all"}));
  older();
  // Whoever asked for the older refresh is still told that it ended, even though its result is
  // dropped; otherwise a caller could wait for ever.
  EXPECT_TRUE(olderDone) << "the older refresh still ends";
  EXPECT_EQ(texts(model->dictionaryTerms()), (QStringList{"first/all", "second/all"}));
}

TEST_F(VoiceProfileViewModelTest, ImportsSayWhatWasAddedAndWhichEntriesOfAnUnknownLanguageWentToAllLanguages) {
  addWord(QStringLiteral("Kafka"));
  auto model = makeModel();
  struct Row {
    QByteArray file;
    QString status;
  };
  // The files build on each other. "kafka" is already stored in another case, so nothing is new.
  // "42" cannot be a word and is left out, which gives 1 entry. In the third file a word, a
  // replacement and the [xx] word give 3, the unknown language being counted among them. The last
  // file has the plural wording.
  const Row rows[] = {
      {"# Pellumar Dictionary\nkafka\n", QStringLiteral("Nothing new in Words.txt.")},
      {"Grafana\n42\n", QStringLiteral("Added 1 entry from Words.txt.")},
      {"Siobhan\ncube control -> kubectl\n[xx] Postgres\n",
       QStringLiteral("Added 3 entries from Words.txt. 1 entry names an unknown language and was added for all "
                      "languages.")},
      {"[xx] Redis\n[yy] Kibana\n",
       QStringLiteral("Added 2 entries from Words.txt. 2 entries name an unknown language and were added for all "
                      "languages.")},
  };
  for (const Row& row : rows) {
    const QString path = writeFile(row.file);
    // The answer is true even when the file held nothing new: reading it succeeded.
    EXPECT_EQ(run([&](auto answer) { model->importDictionary(path, answer); }), true);
    EXPECT_EQ(model->statusMessage(), row.status) << row.file.toStdString();
  }
  EXPECT_EQ(texts(model->dictionaryTerms()),
            (QStringList{"Grafana/all", "Kafka/all", "Kibana/all", "Postgres/all", "Redis/all", "Siobhan/all"}))
      << "the page shows the imported words, those of an unknown language among them";
  EXPECT_EQ(model->snapshot().correctionRules.size(), 1);
}

TEST_F(VoiceProfileViewModelTest, AnUnreadableOrNonUtf8FileLeavesTheStoreAlone) {
  auto model = makeModel();
  // The byte E9 is é in Latin-1, but in UTF-8 it must be followed by further bytes of the same
  // character, and a line break is not one.
  const QString latin1 = writeFile("Caf\xe9\n", QStringLiteral("Latin.txt"));
  EXPECT_EQ(run([&](auto answer) { model->importDictionary(latin1, answer); }), false);
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Latin.txt is not UTF-8 text."));
  EXPECT_EQ(run([&](auto answer) { model->importDictionary(files.filePath(QStringLiteral("missing.txt")), answer); }),
            false);
  // Only the beginning is compared, as the rest of the message is not fixed by this test.
  EXPECT_TRUE(model->errorMessage()->startsWith(QStringLiteral("missing.txt could not be read")));
  EXPECT_TRUE(vault().dictionaryTerms().value().isEmpty());
  EXPECT_EQ(model->statusMessage(), std::nullopt);
}

// Opening a FIFO waited for a writer for ever, a link to /dev/zero was read until memory ran out
// and any file was read whole: only an ordinary file of a Dictionary's size is read.
TEST_F(VoiceProfileViewModelTest, OnlyAnOrdinaryFileOfADictionarysSizeIsRead) {
  auto model = makeModel();
  // A pipe with no writer: opening it for reading in the ordinary way would block, so it has to be
  // recognised before that.
  ASSERT_EQ(::mkfifo(QFile::encodeName(files.filePath(QStringLiteral("Pipe.txt"))).constData(), 0600), 0);
  // The link itself lies in the folder like any file, so the check has to look at what it points
  // to, here a device without an end.
  ASSERT_TRUE(QFile::link(QStringLiteral("/dev/zero"), files.filePath(QStringLiteral("Zero.txt"))));
  ASSERT_TRUE(QDir(files.path()).mkdir(QStringLiteral("Folder.txt")));
  {
    QFile huge(files.filePath(QStringLiteral("Huge.txt")));
    ASSERT_TRUE(huge.open(QIODevice::WriteOnly));
    // One byte over the limit, the smallest size that must be refused.
    ASSERT_TRUE(huge.resize(DictionaryFileReader::largestFileBytes + 1)) << "a sparse file: nothing is written";
  }
  const QString notOrdinary = QStringLiteral(" is not an ordinary file. Choose a Dictionary text file instead.");
  const struct {
    const char* name;
    QString message;
  } cases[] = {
      {"Pipe.txt", QStringLiteral("Pipe.txt") + notOrdinary},
      {"Zero.txt", QStringLiteral("Zero.txt") + notOrdinary},
      {"Folder.txt", QStringLiteral("Folder.txt") + notOrdinary},
      {"Huge.txt",
       QStringLiteral("Huge.txt is larger than 64 MB, too large for a Dictionary file. Split it into smaller files and "
                      "import them one at a time.")},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(run([&](auto answer) { model->importDictionary(files.filePath(QString::fromUtf8(c.name)), answer); }), false)
        << c.name;
    EXPECT_EQ(model->errorMessage(), c.message) << c.name;
  }
  EXPECT_TRUE(vault().dictionaryTerms().value().isEmpty());
  EXPECT_EQ(model->statusMessage(), std::nullopt);
}

// An entry whose text insertion would change is left out, and the message says what to do.
TEST_F(VoiceProfileViewModelTest, AnImportSaysWhichEntriesHeldControlOrTextDirectionCharacters) {
  auto model = makeModel();
  // E2 80 AE is U+202E in UTF-8. The literal is split after it because the "a" and "f" that follow
  // are hexadecimal digits and would be read as part of the escape. The null bytes are added as a
  // counted array, since a literal converted to QByteArray ends at its first null. In the second
  // file two of three lines are left out, the last for its written phrase.
  const struct {
    QByteArray file;
    QString status;
  } rows[] = {
      {"Grafana\nGr\xE2\x80\xAE" "afana\n",
       QStringLiteral("Added 1 entry from Words.txt. 1 entry holds invisible control or text-direction characters and "
                      "was not imported; retype it without those characters.")},
      {QByteArray("Kafka\n") + QByteArray(3, '\0') + "\nheard -> wr\xE2\x81\xA6itten\n",
       QStringLiteral("Added 1 entry from Words.txt. 2 entries hold invisible control or text-direction characters and "
                      "were not imported; retype them without those characters.")},
  };
  for (const auto& row : rows) {
    const QString path = writeFile(row.file);
    // Leaving entries out is no failure: the import answers true and the status tells what is
    // missing.
    EXPECT_EQ(run([&](auto answer) { model->importDictionary(path, answer); }), true);
    EXPECT_EQ(model->statusMessage(), row.status) << row.file.toStdString();
  }
  EXPECT_EQ(texts(model->dictionaryTerms()), (QStringList{"Grafana/all", "Kafka/all"}));
}

TEST_F(VoiceProfileViewModelTest, AnEmptyDictionaryExportsItsTwoHeaderLines) {
  auto model = makeModel();
  const QString path = files.filePath(VoiceProfileViewModel::dictionaryFileName);
  EXPECT_EQ(run([&](auto answer) { model->exportDictionary(path, answer); }), true);
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Exported to Pellumar Dictionary.txt."));
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  // Both lines start with #, which an import skips, so the exported file brings no entries of its
  // own when it is read again.
  EXPECT_EQ(file.readAll(), QByteArray("# Pellumar Dictionary\n# One word per line. \"heard -> write\" is a replacement.\n"));
}

// The file is written where the store's text is made, on the store's queue: a slow or hung
// folder (a network share, a mounted drive) must not stop the interface while it writes.
TEST_F(VoiceProfileViewModelTest, TheExportIsWrittenBeforeTheAnswerReachesTheInterface) {
  HeldDeliveries held(store);
  auto model = makeModel(&held);
  const QString path = files.filePath(VoiceProfileViewModel::dictionaryFileName);
  // Held after the model is built, so that the answer to the export is the only one waiting.
  held.holding = true;
  std::optional<bool> answered;
  // Called directly and not through run(), because the answer comes only with releaseAll() and
  // `answered` must still exist then.
  model->exportDictionary(path, [&](bool ok) { answered = ok; });
  ASSERT_EQ(held.held.size(), 1u);
  // The file is there while its answer is still held, so the writing cannot have waited for the
  // delivery.
  EXPECT_TRUE(QFileInfo::exists(path)) << "written before the main thread was given the answer";
  held.releaseAll();
  EXPECT_EQ(answered, true);
  EXPECT_EQ(model->statusMessage(), QStringLiteral("Exported to Pellumar Dictionary.txt."));

  // A folder that cannot be written to is told as before, after the store gave its text.
  const QString nowhere = files.filePath(QStringLiteral("missing/Pellumar Dictionary.txt"));
  // run() needs its answer at once, which it gets here because releaseAll() above also ended the
  // holding.
  EXPECT_EQ(run([&](auto answer) { model->exportDictionary(nowhere, answer); }), false);
  // value_or keeps an absent message from being read, so the check fails and does not crash. Only
  // the fixed beginning is compared.
  EXPECT_TRUE(model->errorMessage().value_or(QString()).startsWith(QStringLiteral("The Dictionary could not be saved: ")));
}

TEST_F(VoiceProfileViewModelTest, AcceptedSuggestionsAreForAllLanguagesAndDismissedOnesGo) {
  for (int i = 0; i < 3; ++i) dictation(QStringLiteral("Ask Siobhan for Grafana."), i);
  auto model = makeModel();
  ASSERT_EQ(model->suggestions().size(), 2);
  // Copies, because accepting and dismissing change the model's list and a reference into it could
  // be left pointing at nothing.
  const DictionarySuggestion first = model->suggestions().front();
  const DictionarySuggestion second = model->suggestions().back();
  EXPECT_EQ(run([&](auto answer) { model->accept(first, answer); }), true);
  // The accepted word gets the scope "all", as a suggestion carries no language of its own.
  EXPECT_EQ(texts(model->dictionaryTerms()), QStringList{first.text + QStringLiteral("/all")});
  EXPECT_EQ(run([&](auto answer) { model->dismiss(second, answer); }), true);
  EXPECT_TRUE(model->suggestions().isEmpty());
  EXPECT_EQ(run([&](auto answer) { model->deleteTerm(model->dictionaryTerms().front(), answer); }), true);
  EXPECT_TRUE(model->dictionaryTerms().isEmpty());
}

// A word or rule deleted elsewhere (another page, an erase) still shows until the next refresh:
// deleting it fails, and the list is read again so that its row goes, with the store's reason.
TEST_F(VoiceProfileViewModelTest, DeletingAWordOrRuleThatIsAlreadyGoneLeavesNoRowBehind) {
  addWord(QStringLiteral("Grafana"));
  ASSERT_TRUE(vault().addCorrectionRule(QStringLiteral("cube control"), QStringLiteral("kubectl"), Scope::all,
                                        QUuid::createUuid(), QDateTime::currentDateTime(), CorrectionRuleOrigin::manual));
  auto model = makeModel();
  ASSERT_EQ(model->dictionaryTerms().size(), 1);
  ASSERT_EQ(model->snapshot().correctionRules.size(), 1);
  // Copied before the deletion, as a page would still hold them in a row that has not been
  // refreshed.
  const DictionaryTerm word = model->dictionaryTerms().front();
  const CorrectionRule rule = model->snapshot().correctionRules.front();
  // Deleted in the vault with no refresh after it, so the model still lists both when it is asked
  // to delete them.
  ASSERT_TRUE(vault().deleteDictionaryTerm(word.id));
  ASSERT_TRUE(vault().deleteCorrectionRule(rule.id));
  struct Row {
    const char* what;
    std::function<void(VoiceProfileViewModel::Answer)> remove;
    std::function<qsizetype()> shown;
  };
  const Row rows[] = {
      {"word", [&](auto answer) { model->deleteTerm(word, answer); }, [&] { return model->dictionaryTerms().size(); }},
      {"rule", [&](auto answer) { model->deleteRule(rule, answer); },
       [&] { return model->snapshot().correctionRules.size(); }},
  };
  for (const Row& row : rows) {
    // Passed to run() as it stands: the row's function takes the answer callback, and a refusal
    // has to come back as false, not go unanswered.
    EXPECT_EQ(run(row.remove), false) << row.what;
    EXPECT_EQ(row.shown(), 0) << row.what << ": no ghost row";
    // The list was read again after the failure, yet the message remains. A refresh after a
    // success clears the error, but this one must not, or the row would vanish without a reason.
    EXPECT_EQ(model->errorMessage(), QStringLiteral("The Pellumar history record no longer exists.")) << row.what;
  }
}

// A replacement count that could not be read is no count: neither the empty list the model starts
// with nor the list an earlier refresh read stands for what is stored.
TEST_F(VoiceProfileViewModelTest, TheReplacementsAreUnknownUntilReadAndWhileTheStoreCannotBeRead) {
  addRule(QStringLiteral("teh"), QStringLiteral("the"));
  testing::BreakableHistoryAccess access(store);
  // Broken before the model is built, so that even its first read fails, though a rule is stored.
  access.broken = true;
  auto model = makeModel(&access);
  // The flag tells "not known" from "none": the model's list is empty here, and showing it as a
  // count would claim that there are no replacements.
  EXPECT_FALSE(model->correctionRulesAvailable());
  EXPECT_TRUE(model->errorMessage().has_value());

  access.broken = false;
  int published = 0;
  QObject::connect(model.get(), &VoiceProfileViewModel::snapshotChanged, [&] { ++published; });
  model->refresh();
  EXPECT_TRUE(model->correctionRulesAvailable());
  EXPECT_EQ(model->snapshot().correctionRules.size(), 1);
  // A refresh that succeeds also takes away the message of the failed one.
  EXPECT_EQ(model->errorMessage(), std::nullopt);

  access.broken = true;
  // Set back to zero so that only the signal of the failing refresh is counted.
  published = 0;
  model->refresh();
  // The read before found one rule, but an old list does not count as available once the store
  // cannot be read.
  EXPECT_FALSE(model->correctionRulesAvailable());
  EXPECT_EQ(published, 1) << "the page hears that its count is gone";
  EXPECT_EQ(model->errorMessage(), QStringLiteral("Pellumar history database failed: file is not a database"));
}

}  // namespace
}  // namespace pellumar::app
