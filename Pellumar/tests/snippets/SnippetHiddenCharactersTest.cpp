// Snippets whose texts hold characters insertion would take out (controls, text-direction marks):
// refused where the user types or imports them, kept as stored where they come back from before.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "screens/snippets/SnippetEditorModel.h"
#include "screens/snippets/SnippetsViewModel.h"
#include "snippets/SnippetFixtures.h"

namespace pellumar::app {
namespace {

using testing::snippet;
using testing::writeFile;

// Follows one rule through three ways into the library: an import and an editor save refuse text
// with hidden characters and show the message below, while undoing a deletion puts such a snippet
// back unchanged. The tests check the store or the save signal as well as the message, so a
// refusal that still let something through would fail.
const QString hiddenCharacters =
    QStringLiteral("Remove the invisible control or text-direction characters; retype any text you pasted.");

TEST(SnippetHiddenCharacters, AnImportedOverrideOrNulRefusesTheWholeFile) {
  const struct {
    const char* what;
    QByteArray json;
  } cases[] = {
      {"a right-to-left override in the content",
       R"([{"id":"11111111-1111-1111-1111-111111111111","name":"Fine","trigger":"insert fine","content":"ok","enabled":true},
           {"id":"22222222-2222-2222-2222-222222222222","name":"Bill","trigger":"insert bill","content":"invoice_\u202Efdp.exe","enabled":true}])"},
      {"three NULs in the trigger",
       R"([{"id":"22222222-2222-2222-2222-222222222222","name":"Bill","trigger":"insert \u0000\u0000\u0000 bill","content":"b","enabled":true}])"},
  };
  for (const auto& c : cases) {
    InMemorySettingsStore defaults;
    QTemporaryDir folder;
    SnippetsViewModel model(defaults);
    const QList<VoiceSnippet> before = model.snippets();
    testing::importAndWait(model, writeFile(folder, QStringLiteral("in.json"), c.json));
    // The message names the entry at fault: in the first case that is Bill, the second entry, and
    // not Fine before it.
    EXPECT_EQ(model.message().value_or(QStringLiteral("(none)")), QStringLiteral("Nothing imported. Bill: ") + hiddenCharacters)
        << c.what;
    // Fine is valid and comes first, so an import that stored entries as it went would leave it
    // behind here.
    EXPECT_EQ(SnippetPreferences::load(defaults), before) << c.what;
  }
}

TEST(SnippetHiddenCharacters, TheEditorSavesOnlyOnceTheMarkIsGone) {
  SnippetEditorModel editor(snippet("Sig", "insert my signature", "Ana"), {}, false, {}, {});
  editor.setContent(QStringLiteral("Ana\u200F"));
  int saved = 0;
  // The editor has no store in this test; a save that passes its checks shows up as this signal,
  // so the count stays 0 after the refusal.
  QObject::connect(&editor, &SnippetEditorModel::saveRequested, [&](const VoiceSnippet&) { ++saved; });
  editor.save();
  EXPECT_EQ(editor.shownErrors(), QStringList{hiddenCharacters});
  EXPECT_EQ(saved, 0);
  editor.setContent(QStringLiteral("Ana"));
  editor.save();
  EXPECT_EQ(saved, 1);
}

// A snippet saved before the check came in is the user's: deleting it and undoing brings it back.
TEST(SnippetHiddenCharacters, UndoingTheDeletionOfAnOlderSnippetWithAMarkRestoresIt) {
  InMemorySettingsStore defaults;
  const VoiceSnippet older = snippet("Older", "insert older text", QStringLiteral("\u202Bשלום"));
  // SnippetPreferences accepts the mark, so the model is built on a library that already holds
  // such a snippet.
  ASSERT_TRUE(SnippetPreferences::save({older}, defaults));
  SnippetsViewModel model(defaults);
  model.remove(model.snippets()[0]);
  model.undoDelete();
  EXPECT_EQ(SnippetPreferences::load(defaults), QList<VoiceSnippet>{older});
  EXPECT_FALSE(model.deleted());
}

}  // namespace
}  // namespace pellumar::app
