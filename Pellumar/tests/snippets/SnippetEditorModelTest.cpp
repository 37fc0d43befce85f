// The editor's working copy: what it hands on, which warnings and errors it shows when, and the
// applications it offers.
#include <gtest/gtest.h>


#include "pellumar/testing/QtPrinters.h"
#include "screens/snippets/SnippetEditorModel.h"
#include "snippets/SnippetFixtures.h"

namespace pellumar::app {
namespace {

using testing::snippet;

// Presses Save and returns what the editor emitted; an empty list means that it refused. The
// connection has no receiver object, so the lambda runs directly during `save`. It must be cut
// before returning, because it refers to the local list and a later save would write to a dead
// variable.
QList<VoiceSnippet> handedOn(SnippetEditorModel& editor) {
  QList<VoiceSnippet> saved;
  const QMetaObject::Connection connection = QObject::connect(
      &editor, &SnippetEditorModel::saveRequested, [&saved](const VoiceSnippet& s) { saved.append(s); });
  editor.save();
  QObject::disconnect(connection);
  return saved;
}

// Deliberately not in alphabetical order, so that tests can tell the offered order from a sorted
// one.
const QList<SnippetAppChoice> apps{{"org.example.Mail", "Mail"}, {"org.example.Chat", "Chat"}};

TEST(SnippetEditorModel, AnEmptySnippetShowsNoWarningsAndItsErrorsOnlyAfterSave) {
  VoiceSnippet fresh;
  fresh.id = QUuid::createUuid();
  // The arguments are the snippet, the existing snippets, whether it is a new one, the installed
  // applications and the clock. The third one decides between the titles "Add Snippet" and "Edit
  // Snippet".
  SnippetEditorModel editor(fresh, {}, true, {}, {});
  EXPECT_EQ(editor.title(), QStringLiteral("Add Snippet"));
  EXPECT_TRUE(editor.warnings().isEmpty());
  EXPECT_TRUE(editor.shownErrors().isEmpty());
  // This refused save is also what switches the error display on for the checks below.
  EXPECT_TRUE(handedOn(editor).isEmpty());
  EXPECT_EQ(editor.shownErrors(), (QStringList{"Enter a name.", "Enter content to insert.",
                                               "Each trigger must contain a word or number."}));
  // Errors follow the fields live once Save was pressed.
  editor.setName(QStringLiteral("Sign"));
  editor.setContent(QStringLiteral("Best"));
  // Spaces alone count as no trigger, so this error stays while those for name and content go
  // without another save.
  editor.setTrigger(QStringLiteral("   "));
  EXPECT_EQ(editor.shownErrors(), QStringList{"Each trigger must contain a word or number."});
  editor.setTrigger(QStringLiteral("sign"));
  EXPECT_TRUE(editor.shownErrors().isEmpty());
  ASSERT_EQ(editor.warnings().size(), 1) << "a single-word trigger";
}

TEST(SnippetEditorModel, TheCandidateTrimsPhrasesKeepsContentAndSortsApplications) {
  VoiceSnippet initial = snippet("Old", "insert old", "old", {}, {}, false);
  SnippetEditorModel editor(initial, {initial}, false, apps, {});
  EXPECT_EQ(editor.title(), QStringLiteral("Edit Snippet"));
  // The options stay closed for a snippet with neither aliases nor applications.
  EXPECT_FALSE(editor.showsOptions());
  editor.setName(QStringLiteral("  Signature \n"));
  editor.setTrigger(QStringLiteral(" insert my signature "));
  editor.setContent(QStringLiteral("  Best regards,\n\n"));
  // One alias per line: each is trimmed and blank lines are dropped. The repeated "sign off" is
  // kept, since removing it silently would leave the duplicate error nothing to report.
  editor.setAliases(QStringLiteral("sign off\n\n   close the letter  \nsign off"));
  editor.chooseApp(QStringLiteral("org.example.Mail"), true);
  editor.chooseApp(QStringLiteral("org.example.Chat"), true);

  const VoiceSnippet candidate = editor.candidate();
  EXPECT_EQ(candidate.id, initial.id);
  EXPECT_FALSE(candidate.enabled);
  EXPECT_EQ(candidate.name, QStringLiteral("Signature"));
  EXPECT_EQ(candidate.trigger, QStringLiteral("insert my signature"));
  // Content is inserted as typed, so its leading spaces and final line breaks must survive, unlike
  // those of the name and the phrases.
  EXPECT_EQ(candidate.content, QStringLiteral("  Best regards,\n\n"));
  EXPECT_EQ(candidate.aliases, (QStringList{"sign off", "close the letter", "sign off"}));
  // Identifiers are stored sorted, whatever order they were chosen in, while the names shown below
  // keep the order of the offered list: Mail, then Chat.
  EXPECT_EQ(candidate.appBundleIDs, (QStringList{"org.example.Chat", "org.example.Mail"}));
  EXPECT_TRUE(editor.errors().contains(QStringLiteral("Use a different phrase for each alias.")));
  EXPECT_EQ(editor.appMenuTitle(), QStringLiteral("2 selected apps"));
  EXPECT_EQ(editor.chosenAppNames(), QStringLiteral("Mail, Chat"));
  // Choosing every application empties the selection: an empty list means no restriction, not that
  // no application is allowed.
  editor.chooseEveryApp();
  EXPECT_EQ(editor.appMenuTitle(), QStringLiteral("Every app"));
  EXPECT_TRUE(editor.chosenAppNames().isEmpty());
}

TEST(SnippetEditorModel, TheAppMenuCountsOneAppInTheSingular) {
  const struct {
    QStringList chosen;
    const char* title;
  } cases[] = {
      {{}, "Every app"},
      {{"org.example.Mail"}, "1 selected app"},
      {{"org.example.Mail", "org.example.Chat"}, "2 selected apps"},
  };
  for (const auto& c : cases) {
    const VoiceSnippet initial = snippet("Mail", "insert my mail", "m", {}, c.chosen);
    SnippetEditorModel editor(initial, {initial}, false, apps, {});
    EXPECT_EQ(editor.appMenuTitle(), QLatin1String(c.title)) << c.title;
  }
}

TEST(SnippetEditorModel, AnApplicationNoLongerInstalledStaysListedAndChosen) {
  const VoiceSnippet initial = snippet("Mail", "insert my mail", "m", {}, {"org.example.Gone", "org.example.Mail"});
  // The list of existing snippets contains the edited one itself. The save below still succeeds,
  // so a snippet's own entry doesn't count as a clash with its trigger.
  SnippetEditorModel editor(initial, {initial}, false, apps, {});
  EXPECT_TRUE(editor.showsOptions());
  const QList<SnippetAppChoice> offered = editor.installedApps();
  ASSERT_EQ(offered.size(), 3);
  // The missing application follows the installed ones and, having no known name, shows its
  // identifier as one.
  EXPECT_EQ(offered[2], (SnippetAppChoice{"org.example.Gone", "org.example.Gone"}));
  EXPECT_EQ(editor.chosenAppNames(), QStringLiteral("Mail, org.example.Gone"));
  const QList<VoiceSnippet> saved = handedOn(editor);
  ASSERT_EQ(saved.size(), 1);
  // Opening and saving must not drop the missing application. With it gone from the list, the
  // snippet would quietly lose part of its restriction.
  EXPECT_EQ(saved[0].appBundleIDs, (QStringList{"org.example.Gone", "org.example.Mail"}));
}

// The text areas used to cut every edit to 2,000 characters, so editing a long imported snippet
// lost its end on save. The text now stays whole and the editor refuses to save it.
TEST(SnippetEditorModel, AnOverLongFieldIsAnErrorAndNothingIsSavedUntilItIsShortened) {
  // One character over the limit. The shortened text further down has exactly the limit's length
  // and is accepted, so the limit itself is allowed.
  const QString longText(SnippetEditorModel::maxFieldLength + 1, QLatin1Char('x'));
  const struct {
    const char* field;
    // A pointer to the setter lets both fields run through the same steps.
    void (SnippetEditorModel::*set)(const QString&);
    QString error;
  } cases[] = {
      {"content", &SnippetEditorModel::setContent, "Shorten the content to 2,000 characters."},
      {"aliases", &SnippetEditorModel::setAliases, "Shorten the other spoken phrases to 2,000 characters."},
  };
  for (const auto& c : cases) {
    const VoiceSnippet initial = snippet("Long", "insert the long text", "short");
    SnippetEditorModel editor(initial, {initial}, false, {}, {});
    (editor.*c.set)(longText);
    // The save has to come before the error check, because errors stay hidden until Save was
    // pressed. After that, shortening the text clears the error at once.
    EXPECT_TRUE(handedOn(editor).isEmpty()) << c.field;
    EXPECT_EQ(editor.shownErrors(), QStringList{c.error}) << c.field;
    (editor.*c.set)(longText.left(SnippetEditorModel::maxFieldLength));
    EXPECT_TRUE(editor.shownErrors().isEmpty()) << c.field;
    const QList<VoiceSnippet> saved = handedOn(editor);
    ASSERT_EQ(saved.size(), 1) << c.field;
  }
}

TEST(SnippetEditorModel, TheDatePreviewFillsInTodayWhileTheSwitchIsOn) {
  const QDateTime day(QDate(2026, 3, 4), QTime(10, 0));
  // The clock is fixed to one day, so the preview doesn't depend on when the test runs.
  SnippetEditorModel editor(snippet("Day", "insert the day", "Today is {date}"), {}, true, {}, [day] { return day; });
  // The content already holds "{date}", but with the switch off it is plain text and there is
  // nothing to preview.
  EXPECT_TRUE(editor.datePreview().isEmpty());
  editor.setUsesDateVariable(true);
  // The preview has to match what the snippet itself would insert on that day. Of the date's
  // format, only the year is checked.
  EXPECT_EQ(editor.datePreview(), editor.candidate().expansion(day));
  EXPECT_TRUE(editor.datePreview().contains(QStringLiteral("2026"))) << editor.datePreview().toStdString();
  EXPECT_FALSE(editor.datePreview().contains(QStringLiteral("{date}")));
}

TEST(SnippetEditorModel, TheSheetIsFittedToASmallerScreen) {
  // A 700 high screen leaves the sheet 600, while 900 has room for the full 640. A height of 0
  // also gives 640 instead of a sheet with no height.
  EXPECT_EQ(SnippetEditorModel::sheetHeight(700), 600);
  EXPECT_EQ(SnippetEditorModel::sheetHeight(900), 640);
  EXPECT_EQ(SnippetEditorModel::sheetHeight(0), 640);
}

}  // namespace
}  // namespace pellumar::app
