// What the Snippets page shows of the library: the card's subtitle and rows, the try-it card, and
// which snippet the editor sheet holds through adding, editing, saving and cancelling.
#include <gtest/gtest.h>

#include <QFileInfo>
#include <QTemporaryDir>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "snippets/SnippetFixtures.h"
#include "screens/snippets/SnippetsPage.h"

namespace pellumar::app {
namespace {

using testing::snippet;

class SnippetsPageTest : public ::testing::Test {
 protected:
  // The fixture's page is told it is shown before each test body runs; a page made inside a test
  // does not get this call.
  void SetUp() override { page.pageShown(); }
  // Returns a new set on each call, but all sets point back at this fixture: a second page built
  // from one shares the pasteboard, the recorded panels and the chosen path.
  SnippetsPage::Services services() {
    SnippetsPage::Services made;
    // Mail is the one application known by name. Other bundle ids, such as org.example.Gone, have
    // no name to show.
    made.installedApps = [] { return QList<SnippetAppChoice>{{"org.example.Mail", "Mail"}}; };
    made.pasteboard = &pasteboard;
    // The panels answer whatever path the test puts in `chosenPath`; empty is a cancel.
    made.chooseImportFile = [this](std::function<void(QString)> chosen) {
      panels << QStringLiteral("import");
      chosen(chosenPath);
    };
    // Records the proposed file name with the request, so a test sees both that the panel was
    // asked for and what it offered. Like the import panel, it answers before returning, so a test
    // must set the path before calling the page.
    made.chooseExportFile = [this](const QString& proposedName, std::function<void(QString)> chosen) {
      panels << QStringLiteral("export ") + proposedName;
      chosen(chosenPath);
    };
    return made;
  }
  // The index must be below the number of rows, since at() does not accept one outside the list.
  QVariantMap row(int index) { return page.rows().at(index).toMap(); }

  InMemorySettingsStore defaults;
  pellumar::testing::FakePasteboard pasteboard;
  QStringList panels;
  QString chosenPath;
  SnippetsViewModel library{defaults};
  SnippetsPage page{library, services()};
};

TEST_F(SnippetsPageTest, TheSubtitleCountsTheLibraryTheEnabledAndTheMatches) {
  EXPECT_EQ(page.subtitle(), QStringLiteral("Your saved voice shortcuts"));
  EXPECT_TRUE(page.libraryEmpty());
  for (int i = 0; i < 7; ++i) {
    // Snippets 0 and 1 contain "special" and 0 to 4 are enabled, which gives the 5 enabled of 7
    // and, after the search, the 2 of 7.
    ASSERT_TRUE(library.save(snippet(QStringLiteral("Snippet %1").arg(i), QStringLiteral("insert number %1 please").arg(i),
                                     i < 2 ? QStringLiteral("special") : QStringLiteral("plain"), {}, {}, i < 5)));
  }
  EXPECT_EQ(page.subtitle(), QStringLiteral("7 snippets \u00B7 5 enabled"));
  page.setSearch(QStringLiteral("special"));
  EXPECT_EQ(page.subtitle(), QStringLiteral("2 of 7 snippets"));
  EXPECT_EQ(page.rows().size(), 2);
  page.setSearch(QStringLiteral("nowhere"));
  EXPECT_TRUE(page.noMatch());
  page.clearSearch();
  EXPECT_FALSE(page.noMatch());
  EXPECT_EQ(page.rows().size(), 7);
}

TEST_F(SnippetsPageTest, ALibraryOfOneSnippetIsCountedInTheSingular) {
  ASSERT_TRUE(library.save(snippet(QStringLiteral("Only"), QStringLiteral("insert the only text"), QStringLiteral("only"))));
  EXPECT_EQ(page.subtitle(), QStringLiteral("1 snippet \u00B7 1 enabled"));
  page.setSearch(QStringLiteral("only"));
  EXPECT_EQ(page.subtitle(), QStringLiteral("1 of 1 snippet"));
  page.setSearch(QStringLiteral("nowhere"));
  // The noun follows the size of the library and not the number found: no match out of one is
  // still "snippet".
  EXPECT_EQ(page.subtitle(), QStringLiteral("0 of 1 snippet"));
}

TEST_F(SnippetsPageTest, APreviewIsTheFirstLineMarkedWhenMoreFollow) {
  const struct {
    QString content;
    QString preview;
  } cases[] = {
      {"Best regards,\nYour Name", "Best regards, \u23CE"},
      {"One line", "One line"},
      {"\nAfter a break", " \u23CE"},
      {"", ""},
  };
  // The text before the first line break is kept, and a space with the return sign is added when
  // there is a break. A text starting with a break has an empty first line, so just the space and
  // the sign remain; an empty text gets neither.
  for (const auto& c : cases) EXPECT_EQ(SnippetsPage::preview(c.content), c.preview) << c.content.toStdString();
}

TEST_F(SnippetsPageTest, ARowShowsTheTriggerItsRomanisationAliasesAndApplicationNames) {
  // One application is installed and one is not, so the row has to mix a name with a bare bundle
  // id.
  ASSERT_TRUE(library.save(snippet("Sign", "insert my signature", "Best regards,\nYour Name", {"sign off", "close"},
                                   {"org.example.Mail", "org.example.Gone"})));
  // A trigger in Devanagari, which gets a line with its romanised form; the Latin trigger above
  // has none.
  ASSERT_TRUE(library.save(snippet("Namaste", "\u0928\u092E\u0938\u094D\u0924\u0947 \u0932\u093F\u0916\u094B", "Namaste!")));
  EXPECT_EQ(row(0)["trigger"].toString(), QStringLiteral("\u201Cinsert my signature\u201D"));
  EXPECT_EQ(row(0)["romanized"].toString(), QString());
  EXPECT_EQ(row(0)["aliases"].toString(), QStringLiteral("Also: sign off \u00B7 close"));
  EXPECT_EQ(row(0)["apps"].toString(), QStringLiteral("Apps: Mail, org.example.Gone"));
  EXPECT_EQ(row(0)["preview"].toString(), QStringLiteral("Best regards, \u23CE"));
  // Just the start is compared, so the test does not depend on how the words are romanised.
  EXPECT_TRUE(row(1)["romanized"].toString().startsWith(QStringLiteral("Also matches \u201C")));
  EXPECT_EQ(row(1)["aliases"].toString(), QString());
}

TEST_F(SnippetsPageTest, TheTryItCardShowsThePlaceholderTheResultAndItsMatches) {
  ASSERT_TRUE(library.save(snippet("Sign", "insert my signature", "Best regards")));
  ASSERT_TRUE(library.save(snippet("Mail", "insert my email", "me@example.com")));
  EXPECT_TRUE(page.resultIsPlaceholder());
  EXPECT_EQ(page.resultText(), QStringLiteral("Your expanded text will appear here."));
  EXPECT_FALSE(page.showsNoMatches());

  // A single space already counts as a phrase: the placeholder goes away and the card reports that
  // nothing matched.
  page.setTestPhrase(QStringLiteral(" "));
  EXPECT_FALSE(page.resultIsPlaceholder());
  EXPECT_TRUE(page.showsNoMatches());

  page.setTestPhrase(QStringLiteral("insert my email then insert my signature"));
  EXPECT_FALSE(page.showsNoMatches());
  EXPECT_EQ(page.matchCount(), 2);
  EXPECT_EQ(page.matchLabel(), QStringLiteral("2 expansions"));
  // Names come in the order of the phrase, not of the library, where Sign was saved first.
  EXPECT_EQ(page.matchNames(), QStringLiteral("Mail, Sign"));
  page.setTestPhrase(QStringLiteral("insert my email"));
  EXPECT_EQ(page.matchLabel(), QStringLiteral("1 expansion"));

  // Neither snippet is tied to an application, so Mail comes from the installed ones. The empty id
  // in front stands for no application.
  EXPECT_EQ(page.testOptions(), (QStringList{"", "org.example.Mail"}));
  EXPECT_EQ(page.testOptionTitle(QString()), QStringLiteral("Everywhere snippets only"));
  EXPECT_EQ(page.testOptionTitle(QStringLiteral("org.example.Mail")), QStringLiteral("Mail"));
  EXPECT_EQ(page.testOptionTitle(QStringLiteral("org.example.Gone")), QStringLiteral("org.example.Gone"));
}

TEST_F(SnippetsPageTest, ARefusedSaveKeepsTheSheetOpenAndASuccessfulOneClosesIt) {
  ASSERT_TRUE(library.save(snippet("Sign", "insert my signature", "Best regards")));
  page.addSnippet();
  SnippetEditorModel* editor = page.editor();
  ASSERT_TRUE(editor);
  EXPECT_TRUE(editor->isNew());
  editor->setName(QStringLiteral("Other"));
  editor->setTrigger(QStringLiteral("insert my signature"));
  editor->setContent(QStringLiteral("x"));
  editor->save();
  // The same pointer as before means the sheet was neither closed nor replaced, so what was typed
  // is still there.
  EXPECT_EQ(page.editor(), editor) << "the editor's own check refuses it";

  // The library may still refuse what the editor let through: it checks against its list now.
  editor->setTrigger(QStringLiteral("insert my other signature"));
  ASSERT_TRUE(library.save(snippet("Late", "insert my other signature", "y")));
  editor->save();
  EXPECT_EQ(page.editor(), editor) << "the library refused it";
  EXPECT_EQ(page.message(), QStringLiteral("A trigger is already used by \u2018Late\u2019."));
  // The sheet covers the page's message: it says why itself, until the copy is changed.
  EXPECT_EQ(editor->shownErrors(), QStringList{QStringLiteral("A trigger is already used by \u2018Late\u2019.")});
  EXPECT_EQ(editor->name(), QStringLiteral("Other"));

  // The edit alone clears the library's refusal from the sheet, before any new save is tried.
  editor->setTrigger(QStringLiteral("insert something else"));
  EXPECT_TRUE(editor->shownErrors().isEmpty());
  editor->save();
  EXPECT_EQ(page.editor(), nullptr);
  // Sign, Late and Other: the two refused saves added nothing.
  EXPECT_EQ(library.snippets().size(), 3);
}

TEST_F(SnippetsPageTest, AStarterOrADuplicateIsStoredOnlyWhenSaved) {
  page.startFromExample(0);
  ASSERT_TRUE(page.editor());
  // The name of the first entry in SnippetsViewModel::starters().
  EXPECT_EQ(page.editor()->name(), QStringLiteral("Email"));
  page.editor()->cancel();
  EXPECT_EQ(page.editor(), nullptr);
  EXPECT_TRUE(library.snippets().isEmpty());
  EXPECT_TRUE(SnippetPreferences::load(defaults).isEmpty());

  ASSERT_TRUE(library.save(snippet("Sign", "insert my signature", "Best {date}")));
  // The page takes ids as text without braces, so the id is written that way here.
  const QString id = library.snippets()[0].id.toString(QUuid::WithoutBraces);
  page.duplicateSnippet(id);
  ASSERT_TRUE(page.editor());
  EXPECT_TRUE(page.editor()->isNew());
  EXPECT_EQ(page.editor()->name(), QStringLiteral("Sign copy"));
  // Drops the unsaved copy. Had it been stored, the rows would not be empty after the deletion
  // further down.
  page.closeEditor();
  page.editSnippet(id);
  ASSERT_TRUE(page.editor());
  EXPECT_FALSE(page.editor()->isNew());

  page.copyContent(id);
  // The pasteboard gets the content as stored, with {date} not replaced by a date.
  EXPECT_EQ(pasteboard.text(), QStringLiteral("Best {date}"));
  page.deleteSnippet(id);
  EXPECT_TRUE(page.hasDeleted());
  EXPECT_TRUE(page.rows().isEmpty());
  page.undoDelete();
  EXPECT_FALSE(page.hasDeleted());
  EXPECT_EQ(page.rows().size(), 1);
}

// Export and import ask for a file and use the one chosen; a cancelled panel changes nothing, and
// an empty library offers no export at all.
TEST_F(SnippetsPageTest, ExportAndImportGoThroughTheChosenFile) {
  QTemporaryDir folder;
  ASSERT_TRUE(folder.isValid());
  page.exportSnippets();
  EXPECT_TRUE(panels.isEmpty()) << "nothing to export";
  ASSERT_TRUE(library.save(snippet(QStringLiteral("Sign-off"), QStringLiteral("sign off"), QStringLiteral("Regards"), {}, {}, true)));
  // The path is still empty, so this is a cancelled export: the panel is asked for and nothing is
  // written.
  page.exportSnippets();
  EXPECT_EQ(panels, QStringList{QStringLiteral("export Pellumar Snippets.json")});
  chosenPath = folder.filePath(QStringLiteral("chosen.json"));
  page.exportSnippets();
  // Written on the library's file queue: the message comes with the answer.
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return library.message().has_value(); }, 60'000));
  EXPECT_EQ(library.message(), QStringLiteral("Snippets exported. The file contains your snippet text."));
  ASSERT_TRUE(QFileInfo::exists(chosenPath));

  // The second library has its own store, so whatever it ends up with must have come from the
  // file.
  InMemorySettingsStore otherDefaults;
  SnippetsViewModel otherLibrary{otherDefaults};
  SnippetsPage other{otherLibrary, services()};
  // Kept aside because the path is emptied next to act out a cancelled import.
  const QString exported = chosenPath;
  chosenPath.clear();
  other.importSnippets();
  EXPECT_TRUE(otherLibrary.snippets().isEmpty()) << "a cancelled panel imports nothing";
  chosenPath = exported;
  other.importSnippets();
  ASSERT_TRUE(pellumar::testing::waitUntil([&] { return otherLibrary.message().has_value(); }, 60'000));
  ASSERT_EQ(otherLibrary.snippets().size(), 1);
  EXPECT_EQ(otherLibrary.snippets().front().name, QStringLiteral("Sign-off"));
  EXPECT_EQ(otherLibrary.message(), QStringLiteral("Imported 1 snippet."));
}

}  // namespace
}  // namespace pellumar::app
