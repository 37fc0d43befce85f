// The snippet library over a store: saving, deleting with undo, switching, searching, trying, and
// the JSON file in and out, each checked against what the store holds afterwards.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "snippets/SnippetFixtures.h"
#include "screens/snippets/SnippetsViewModel.h"

namespace pellumar::app {
namespace {

using testing::snippet;
using testing::writeFile;

// Runs the library model over an in-memory store and compares its list, messages and results with
// what SnippetPreferences loads from that store. Tests that need a starting library store it first
// and build the model afterwards. Files live in a temporary folder; because imports and exports
// are answered through the event loop, a test either uses a helper that waits or waits for the
// callback itself. Lists are often compared by name, which is enough to show which snippets are
// there and in what order.
QStringList namesOf(const QList<VoiceSnippet>& snippets) {
  QStringList names;
  for (const VoiceSnippet& s : snippets) names.append(s.name);
  return names;
}

// GoogleTest builds a new fixture for each test, so each one starts with an empty store and a
// folder of its own.
class SnippetsViewModelTest : public ::testing::Test {
 protected:
  // Bypasses the model, so it sets up a library without leaving a message or a deletion behind.
  // The assertion ends just this helper when it fails, not the test that called it.
  void store(const QList<VoiceSnippet>& snippets) { ASSERT_TRUE(SnippetPreferences::save(snippets, defaults)); }
  // Loads from the store each time instead of asking the model, so a change that stayed in memory
  // would be noticed.
  QList<VoiceSnippet> stored() const { return SnippetPreferences::load(defaults); }
  // The triggers differ in one word each, so the five can be stored together, and the names make
  // the order easy to read in a failure.
  QList<VoiceSnippet> five() const {
    return {snippet("A", "insert alpha text", "a"), snippet("B", "insert bravo text", "b"),
            snippet("C", "insert charlie text", "c"), snippet("D", "insert delta text", "d"),
            snippet("E", "insert echo text", "e")};
  }
  QString import(SnippetsViewModel& model, const QByteArray& json) {
    testing::importAndWait(model, writeFile(folder, QStringLiteral("in.json"), json));
    return model.message().value_or(QStringLiteral("(none)"));
  }

  InMemorySettingsStore defaults;
  QTemporaryDir folder;
};

TEST_F(SnippetsViewModelTest, SavingReplacesInPlaceOrAppendsAndARefusedSaveChangesNothing) {
  store(five());
  SnippetsViewModel model(defaults);
  // A copy that keeps the id of the stored snippet, so saving it replaces B at its place; the new
  // snippet F goes to the end.
  VoiceSnippet changed = model.snippets()[1];
  changed.content = QStringLiteral("bravo, changed");
  EXPECT_TRUE(model.save(changed));
  EXPECT_TRUE(model.save(snippet("F", "insert foxtrot text", "f")));
  EXPECT_EQ(namesOf(stored()), (QStringList{"A", "B", "C", "D", "E", "F"}));
  EXPECT_EQ(stored()[1].content, QStringLiteral("bravo, changed"));
  EXPECT_FALSE(model.message());

  // The raw bytes are kept, not the loaded list, so even a rewrite with equal contents but another
  // form would show.
  const QByteArray before = *defaults.dataValue(SnippetPreferences::preferenceKey);
  // Breaks three rules at once: no name, no content, and the trigger of A. All three are reported
  // together, one to a line.
  EXPECT_FALSE(model.save(snippet("", "insert alpha text", "")));
  EXPECT_EQ(*model.message(), QStringLiteral("Enter a name.\nEnter content to insert.\nA trigger is already used by \u2018A\u2019."));
  EXPECT_EQ(*defaults.dataValue(SnippetPreferences::preferenceKey), before);
  EXPECT_EQ(model.snippets().size(), 6);
}

// A text that has no UTF-8 form used to be written changed without a word: now the save is
// refused, the user is told, and the library stays as it was.
TEST_F(SnippetsViewModelTest, ASaveThatCannotBeEncodedIsReportedAndKeepsTheOldList) {
  store(five());
  SnippetsViewModel model(defaults);
  const QByteArray before = *defaults.dataValue(SnippetPreferences::preferenceKey);
  // Counts the change signal from here on. A refused save must not send it, or listeners would be
  // told of a change that did not happen.
  int changes = 0;
  QObject::connect(&model, &SnippetsViewModel::snippetsChanged, [&changes] { ++changes; });
  VoiceSnippet broken = snippet("Broken", "insert broken text", QStringLiteral("text "));
  // A low surrogate with no high surrogate before it. QString can hold it, but it is half a
  // character and UTF-8 has no form for it.
  broken.content.append(QChar(0xDC00));

  EXPECT_FALSE(model.save(broken));
  ASSERT_TRUE(model.message());
  EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Could not save snippets: "))) << model.message()->toStdString();
  EXPECT_EQ(namesOf(model.snippets()), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_EQ(*defaults.dataValue(SnippetPreferences::preferenceKey), before);
  EXPECT_EQ(changes, 0);
}

TEST_F(SnippetsViewModelTest, UndoPutsTheLastDeletedSnippetBackWhereItWasOrAtTheEnd) {
  store(five());
  SnippetsViewModel model(defaults);
  // Takes out C at index 2; the undo has to put it back there, between B and D, and not at the
  // end.
  model.remove(model.snippets()[2]);
  EXPECT_EQ(namesOf(stored()), (QStringList{"A", "B", "D", "E"}));
  model.undoDelete();
  EXPECT_EQ(namesOf(stored()), (QStringList{"A", "B", "C", "D", "E"}));
  EXPECT_FALSE(model.deleted());

  // Only the latest deletion is remembered.
  model.remove(model.snippets()[0]);
  // With A gone, index 0 is now B. This deletion takes the place of the remembered one, so the
  // undo below brings back B and A stays lost.
  model.remove(model.snippets()[0]);
  ASSERT_TRUE(model.deleted());
  EXPECT_EQ(model.deleted()->snippet.name, QStringLiteral("B"));

  model.undoDelete();
  EXPECT_EQ(namesOf(stored()), (QStringList{"B", "C", "D", "E"}));

  // The last place is the end of the list, also after saves in between.
  model.remove(model.snippets()[3]);
  model.save(snippet("X", "insert xray text", "x"));
  // E was deleted from index 3 and X was then appended at index 3. The undo inserts E at its old
  // index, which moves X to index 4.
  model.undoDelete();
  EXPECT_EQ(namesOf(stored()), (QStringList{"B", "C", "D", "E", "X"}));
}

TEST_F(SnippetsViewModelTest, UndoThatWouldClashFailsAndStaysAvailable) {
  store(five());
  SnippetsViewModel model(defaults);
  model.remove(model.snippets()[0]);
  // Takes over the trigger of A while A is deleted, so bringing A back would give two snippets the
  // same phrase.
  model.save(snippet("A2", "insert alpha text", "again"));
  model.undoDelete();
  EXPECT_EQ(*model.message(), QStringLiteral("Cannot restore: A trigger is already used by \u2018A2\u2019."));
  // The deletion is still held after the failed undo, so the user can clear the clash and try
  // again.
  EXPECT_TRUE(model.deleted());
  EXPECT_EQ(namesOf(stored()), (QStringList{"B", "C", "D", "E", "A2"}));
}

TEST_F(SnippetsViewModelTest, DuplicateSwitchAndStartersLeaveTheListAsTheUserMeans) {
  store({snippet("Email", "insert my work email", "me@example.com", {"work mail", "office mail"}, {"org.example.Mail"})});
  SnippetsViewModel model(defaults);
  // The copy is handed back without being stored, as the unchanged size below shows. It gets a new
  // id, "copy" after its name and trigger, and no aliases, so it does not repeat the phrases of
  // the original; the application it is tied to stays.
  const VoiceSnippet copy = model.duplicate(model.snippets()[0]);
  EXPECT_EQ(copy.name, QStringLiteral("Email copy"));
  EXPECT_EQ(copy.trigger, QStringLiteral("insert my work email copy"));
  EXPECT_TRUE(copy.aliases.isEmpty());
  EXPECT_EQ(copy.appBundleIDs, QStringList{"org.example.Mail"});
  EXPECT_NE(copy.id, model.snippets()[0].id);
  EXPECT_EQ(model.snippets().size(), 1);

  model.setEnabled(model.snippets()[0], false);
  EXPECT_FALSE(stored()[0].enabled);
  // This snippet is not in the library: switching it must change nothing, and above all must not
  // add it.
  model.setEnabled(snippet("Gone", "insert gone", "x"), true);
  EXPECT_EQ(stored().size(), 1);

  const auto first = SnippetsViewModel::starters();
  const auto second = SnippetsViewModel::starters();
  EXPECT_EQ(namesOf(first), (QStringList{"Email", "Address", "Scheduling link", "Signature"}));
  // Each call makes new ids, so a starter saved twice would not replace the first one.
  EXPECT_NE(first[0].id, second[0].id);
  EXPECT_EQ(first[3].content, QStringLiteral("Best regards,\nYour Name"));
  EXPECT_TRUE(first[2].content.startsWith("https://") && first[2].content.endsWith("/your-link"));
}

TEST_F(SnippetsViewModelTest, SearchLooksInNamesContentPhrasesAndApplicationsWhateverTheCaseOrComposition) {
  // The é of Café is stored as one character, while searches below write it as e followed by a
  // combining accent. The word "thunder" appears in a bundle id and nowhere else.
  store({snippet("Signature", "insert my signature", "Best regards", {"sign off"}),
         snippet("Mail", "insert my email", "me@example.com", {}, {"org.example.Thunder"}),
         snippet("Caf\u00E9", "insert cafe address", "Rue12"),
         snippet("Code", "insert snippet code", "x=1")});
  SnippetsViewModel model(defaults);
  const struct {
    QString search;
    QStringList found;
  } cases[] = {
      {"sign off", {"Signature"}},
      {"thunder", {"Mail"}},
      {"BEST", {"Signature"}},
      {" ", {"Signature", "Mail", "Caf\u00E9", "Code"}},
      {"x=1", {"Code"}},
      {"cafe\u0301", {"Caf\u00E9"}},
      {"caf", {"Caf\u00E9"}},
      {"nothing like it", {}},
      {"", {"Signature", "Mail", "Caf\u00E9", "Code"}},
  };
  for (const auto& c : cases) {
    // A search of blanks alone counts as no search, so both " " and "" list the whole library in
    // its stored order.
    model.setSearch(c.search);
    EXPECT_EQ(namesOf(model.filteredSnippets()), c.found) << '"' << c.search.toStdString() << '"';
  }
  model.setSearch(QStringLiteral("e\u0301"));
  // Signature, Mail and Code all contain a plain e, so a search that dropped accents would find
  // them too.
  EXPECT_EQ(namesOf(model.filteredSnippets()), QStringList{"Caf\u00E9"}) << "an accent must match";
}

TEST_F(SnippetsViewModelTest, TheTryItResultUsesAppSnippetsOnlyInTheirApplication) {
  store({snippet("Everywhere", "insert my signature", "Best regards,\nAna"),
         snippet("Mail only", "insert my address", "Street 1", {}, {"org.example.Mail"})});
  SnippetsViewModel model(defaults);
  model.setTestPhrase(QStringLiteral("insert my address and insert my signature"));
  // No application is set yet, so the snippet tied to Mail is passed over and its phrase stays in
  // the text as spoken.
  EXPECT_EQ(model.testResult().text, QStringLiteral("insert my address and Best regards,\nAna"));
  EXPECT_EQ(model.testResult().matches.size(), 1);
  model.setTestBundleID(QStringLiteral("org.example.Mail"));
  // The phrase is not set again: changing the application is enough to give a new result.
  EXPECT_EQ(model.testResult().text, QStringLiteral("Street 1 and Best regards,\nAna"));
  EXPECT_EQ(model.testResult().matches.size(), 2);
}

// The export of a library, and the import of that export: nothing new.
TEST_F(SnippetsViewModelTest, ExportHasSortedKeysOneMemberPerLineAndItsImportAddsNothing) {
  store({snippet("Signature", "insert my signature", "Best regards,\nAna", {"sign off"}, {"org.example.Mail"}),
         snippet("Hidden by search", "insert other text", "other")});
  SnippetsViewModel model(defaults);
  // Hides the second snippet from the filtered list, to show that the export takes the whole
  // library.
  model.setSearch(QStringLiteral("Signature"));
  const QString path = folder.filePath(QStringLiteral("Pellumar Snippets.json"));
  testing::exportAndWait(model, path);
  EXPECT_EQ(*model.message(), QStringLiteral("Snippets exported. The file contains your snippet text."));

  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  const QByteArray bytes = file.readAll();
  const QJsonArray array = QJsonDocument::fromJson(bytes).array();
  ASSERT_EQ(array.size(), 2) << "the search hides nothing from the file";
  QStringList keysInFile;
  for (const QByteArray& line : bytes.split('\n')) {
    const qsizetype quote = line.indexOf('"');
    // Takes the text between the first quote and the first quote followed by a colon. With the
    // quote at 4 and the pair at 7, mid(5, 2) gives "id". A line holding just a value, such as an
    // alias, has no such pair and is skipped.
    if (quote >= 0 && line.indexOf("\":") > quote) keysInFile.append(QString::fromUtf8(line.mid(quote + 1, line.indexOf("\":") - quote - 1)));
    // One snippet has eight members, so the loop stops after the first object and the names of the
    // second are not collected.
    if (keysInFile.size() == 8) break;
  }
  EXPECT_EQ(keysInFile, (QStringList{"aliases", "appBundleIDs", "content", "enabled", "id", "name", "trigger",
                                     "usesDateVariable"}));
  EXPECT_EQ(array[0].toObject()[QStringLiteral("content")].toString(), QStringLiteral("Best regards,\nAna"));

  const QList<VoiceSnippet> before = model.snippets();
  // The entries in the file equal the stored ones, so they are passed over instead of being
  // refused as trigger clashes.
  testing::importAndWait(model, path);
  EXPECT_EQ(*model.message(), QStringLiteral("Imported 0 snippets."));
  EXPECT_EQ(model.snippets(), before);
}

TEST_F(SnippetsViewModelTest, ImportIsAllOrNothingWithFreshIdsAndOneSnippetInTheSingular) {
  // In the first case the two triggers differ in case and an exclamation mark, which the
  // comparison ignores; they clash with each other, and so First is not imported either. The twins
  // differ in their ids alone and count as one snippet.
  const struct {
    const char* what;
    QByteArray json;
    QString message;
    QStringList names;
  } cases[] = {
      {"a trigger conflict in the second entry",
       R"([{"id":"11111111-1111-1111-1111-111111111111","name":"First","trigger":"insert first thing","content":"1","enabled":true},
           {"id":"22222222-2222-2222-2222-222222222222","name":"Second","trigger":"Insert first thing!","content":"2","enabled":true}])",
       "Nothing imported. Second: A trigger is already used by \u2018First\u2019.",
       {"Kept"}},
      {"two identical new entries",
       R"([{"id":"11111111-1111-1111-1111-111111111111","name":"Twin","trigger":"insert twin","content":"t","enabled":true},
           {"id":"22222222-2222-2222-2222-222222222222","name":"Twin","trigger":"insert twin","content":"t","enabled":true}])",
       "Imported 1 snippet.",
       {"Kept", "Twin"}},
      {"an object instead of an array",
       R"({"id":"11111111-1111-1111-1111-111111111111","name":"One","trigger":"insert one","content":"1","enabled":true})",
       "Could not import snippets: the JSON is not an array",
       {"Kept"}},
      {"an entry without an id",
       R"([{"name":"One","trigger":"insert one","content":"1","enabled":true}])",
       "Could not import snippets: element 0: the key \"id\" is missing",
       {"Kept"}},
      {"the stored snippet in decomposed form",
       "[{\"id\":\"33333333-3333-3333-3333-333333333333\",\"name\":\"Kept\",\"trigger\":\"insert cafe\\u0301 note\","
       "\"content\":\"cafe\\u0301\",\"enabled\":true}]",
       "Imported 0 snippets.",
       {"Kept"}},
      {"two new entries",
       R"([{"id":"11111111-1111-1111-1111-111111111111","name":"One","trigger":"insert one thing","content":"1","enabled":true},
           {"id":"22222222-2222-2222-2222-222222222222","name":"Two","trigger":"insert two things","content":"2","enabled":true}])",
       "Imported 2 snippets.",
       {"Kept", "One", "Two"}},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore fresh;
    // The stored text has é as one character. The decomposed case spells it as e and an accent
    // under another id, and must still be recognised as this snippet.
    ASSERT_TRUE(SnippetPreferences::save({snippet("Kept", "insert caf\u00E9 note", "caf\u00E9")}, fresh));
    SnippetsViewModel model(fresh);
    // The same file name serves every case, so each one overwrites the file of the case before.
    const QString path = writeFile(folder, QStringLiteral("in.json"), c.json);
    testing::importAndWait(model, path);
    EXPECT_EQ(model.message().value_or("(none)"), c.message) << c.what;
    const QList<VoiceSnippet> after = SnippetPreferences::load(fresh);
    EXPECT_EQ(namesOf(after), c.names) << c.what;
    EXPECT_EQ(after, model.snippets()) << c.what;
    // Goes over all stored snippets, so an id taken from the file is found whether its entry was
    // added or matched with Kept.
    for (const VoiceSnippet& imported : after) {
      for (const char* fileId : {"11111111-1111-1111-1111-111111111111", "22222222-2222-2222-2222-222222222222",
                                 "33333333-3333-3333-3333-333333333333"}) {
        EXPECT_NE(imported.id, QUuid::fromString(QLatin1String(fileId))) << c.what;
      }
    }
  }
  SnippetsViewModel model(defaults);
  testing::importAndWait(model, folder.filePath(QStringLiteral("missing.json")));
  // Only the start is compared, because the reason after it is not fixed by this test.
  EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Could not import snippets: "))) << model.message()->toStdString();
}

// The files are read and written on the library's own queue, so a slow folder never holds the
// page: each call returns before its answer, which comes back through the event loop. The export
// is the library as it was when asked; the import joins the library as it is when the file has
// been read, so a change made meanwhile stays.
TEST_F(SnippetsViewModelTest, ImportAndExportAnswerThroughTheEventLoopAndKeepChangesMadeMeanwhile) {
  store(five());
  SnippetsViewModel model(defaults);
  const QString path = folder.filePath(QStringLiteral("Pellumar Snippets.json"));
  // Empty until the callback runs, which tells "not answered yet" from an answer of false. The
  // callback writes to it by reference, so it has to outlive the wait.
  std::optional<bool> exported;
  model.exportSnippets(path, [&exported](bool ok) { exported = ok; });
  EXPECT_FALSE(exported) << "answered before the call returned";
  EXPECT_FALSE(model.message());
  // Saved after the export was asked for, while its answer is still to come: the file must hold
  // the five snippets from before and not this one.
  ASSERT_TRUE(model.save(snippet("Late", "insert late text", "late")));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return exported.has_value(); }, 60'000));
  EXPECT_EQ(exported, true);
  EXPECT_EQ(*model.message(), QStringLiteral("Snippets exported. The file contains your snippet text."));

  InMemorySettingsStore otherDefaults;
  SnippetsViewModel other(otherDefaults);
  std::optional<bool> imported;
  other.importSnippets(path, [&imported](bool ok) { imported = ok; });
  EXPECT_FALSE(imported) << "answered before the call returned";
  EXPECT_TRUE(other.snippets().isEmpty());
  EXPECT_FALSE(other.message());
  // Saved between the call and its answer. An import that worked from the list as it was at the
  // call, which was empty, would lose this snippet.
  ASSERT_TRUE(other.save(snippet("Mine", "insert my own text", "mine")));
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return imported.has_value(); }, 60'000));
  EXPECT_EQ(imported, true);
  EXPECT_EQ(*other.message(), QStringLiteral("Imported 5 snippets."));
  // Mine comes first because it was already in the library when the five read from the file were
  // appended.
  EXPECT_EQ(namesOf(other.snippets()), (QStringList{"Mine", "A", "B", "C", "D", "E"})) << "the late snippet was not asked for";
  EXPECT_EQ(SnippetPreferences::load(otherDefaults), other.snippets());
}

// A model closed while its file is read waits for the read and then hears nothing of it.
TEST_F(SnippetsViewModelTest, AModelGoneBeforeTheAnswerHearsNothing) {
  store(five());
  const QString path = folder.filePath(QStringLiteral("Pellumar Snippets.json"));
  {
    // This model just writes the file that the next one reads, and is gone before the import
    // starts.
    SnippetsViewModel model(defaults);
    ASSERT_EQ(testing::exportAndWait(model, path), true);
  }
  // Declared outside the block because the callback holds a reference to it and could still run
  // after the model is gone.
  bool answered = false;
  {
    // Declared before the model that refers to it, so it is destroyed after the model.
    InMemorySettingsStore otherDefaults;
    SnippetsViewModel other(otherDefaults);
    // Returns at once, and the block ends right after it, so the model is destroyed with its
    // import still unanswered.
    other.importSnippets(path, [&answered](bool) { answered = true; });
  }
  // The read ended before the model went, so its answer was already posted: delivered now, if at all.
  QCoreApplication::sendPostedEvents();
  // Handles whatever is still pending as well, so a late answer would have reached the flag by the
  // check below.
  QCoreApplication::processEvents();
  EXPECT_FALSE(answered);
}

TEST_F(SnippetsViewModelTest, AnExportThatCannotBeWrittenSaysSo) {
  SnippetsViewModel model(defaults);
  // The temporary folder exists but the folder named inside it does not, so the file cannot be
  // created. The failure has to arrive both as the result false and as a message.
  EXPECT_EQ(testing::exportAndWait(model, folder.filePath(QStringLiteral("no-such-folder/Pellumar Snippets.json"))), false);
  ASSERT_TRUE(model.message());
  EXPECT_TRUE(model.message()->startsWith(QStringLiteral("Could not export snippets: "))) << model.message()->toStdString();
}

}  // namespace
}  // namespace pellumar::app
