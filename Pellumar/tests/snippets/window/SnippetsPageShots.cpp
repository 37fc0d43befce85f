// Pictures of the Snippets page for a look by eye: the empty page, the list, the undo bar and its
// message, the try-it card with a result, the editor with a warning and with its errors after
// Save, and a save the library refuses, which keeps the sheet open over the page's banner. A test
// program, never installed; it fails on any QML warning or error and on a state that does not show.
#include <QGuiApplication>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>
#include <QtQml/qqmlextensionplugin.h>
#include <algorithm>

#include "../../settingswindow/window/InertWindowHooks.h"
#include "DesignSystem.h"
#include "VornTokens.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "snippets/SnippetFixtures.h"
#include "screens/snippets/SnippetsPage.h"
#include "support/ShotFolder.h"

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_HistoryPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)

namespace {

using namespace pellumar;
using namespace pellumar::app;
using pellumar::app::testing::findItem;
using pellumar::app::testing::scrollTo;
using pellumar::app::testing::snippet;

bool visible(QQuickWindow* window, const QString& name) {
  QQuickItem* item = findItem(window->contentItem(), name);
  return item && item->isVisible();
}

// The sheet is a popup: its items hang below the window's overlay, itself below the content item.
bool sheetShown(QQuickWindow* window) { return visible(window, QStringLiteral("snippetEditorTitle")); }

}  // namespace

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  QGuiApplication::setQuitOnLastWindowClosed(false);
  pellumar::app::testing::ShotFolder shots(app);
  // A change shows: its motion runs its course on the pictures' clock.
  const auto settle = [&shots] { shots.letPass(80); };
  const auto save = [&shots](QQuickWindow* window, const QString& name) { return shots.save(window, name, 600); };
  const auto expect = [&shots](bool holds, const char* what) {
    if (!holds) shots.fail(QString::fromLatin1(what));
  };

  platform::FakeDisplayAccessibility accessibility;
  design::VornTokens::useDisplayAccessibility(&accessibility);
  design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());

  InMemorySettingsStore identity;
  InMemorySettingsStore standard;
  SettingsNotifications notifications;
  SnippetsViewModel library(identity);
  SnippetsPage::Services services;
  services.installedApps = [] {
    return QList<SnippetAppChoice>{{"org.mozilla.Thunderbird", "Thunderbird"}, {"org.gnome.TextEditor", "Text Editor"}};
  };
  pellumar::testing::setInert(services.chooseImportFile, services.chooseExportFile);
  SnippetsPage page(library, std::move(services));
  SettingsWindowController controller(standard, notifications, pellumar::app::windowtest::inertWindowHooks());
  controller.root().setSnippetsPage(&page);
  controller.show(false);
  QQuickWindow* window = controller.window();
  if (!window || !QTest::qWaitForWindowExposed(window)) return 2;
  window->resize(pellumar::app::SettingsWindowFit::preferredContentSize);
  notifications.postShowSettingsSection(QStringLiteral("Snippets"));
  settle();

  expect(visible(window, QStringLiteral("snippetsEmpty")), "an empty library shows no empty text");
  save(window, QStringLiteral("snippets-empty"));

  const QList<VoiceSnippet> sample{
      snippet("Signature", "insert my signature", "Best regards,\nAna Lima", {"sign off", "close the letter"}),
      snippet("Work email", "insert my work email", "ana.lima@example.com", {}, {"org.mozilla.Thunderbird"}),
      snippet("Standup notes", "start my standup notes", "Yesterday:\nToday:\nBlockers:", {}, {}, false),
      snippet("Thanks", "insert my thanks", "Thank you for your message.", {}, {"org.gnome.TextEditor", "org.example.Gone"}),
  };
  for (const VoiceSnippet& s : sample) library.save(s);
  settle();
  expect(visible(window, QStringLiteral("snippetRow-Signature")), "the rows are not shown");
  save(window, QStringLiteral("snippets-list"));

  // A search that finds nothing.
  page.setSearch(QStringLiteral("invoice"));
  settle();
  expect(visible(window, QStringLiteral("snippetsNoMatch")), "the no-match notice is not shown");
  save(window, QStringLiteral("snippets-no-match"));
  page.clearSearch();

  // A deletion: the undo bar; an import's result in the banner.
  page.deleteSnippet(library.snippets()[2].id.toString(QUuid::WithoutBraces));
  library.setMessage(QStringLiteral("Imported 1 snippet."));
  settle();
  expect(visible(window, QStringLiteral("snippetUndoBar")), "the undo bar is not shown");
  expect(visible(window, QStringLiteral("snippetMessage")), "the message banner is not shown");
  save(window, QStringLiteral("snippets-undo-bar"));
  page.undoDelete();
  page.dismissMessage();

  // The try-it card with two expansions.
  page.setTestPhrase(QStringLiteral("please insert my signature and insert my work email"));
  page.setTestBundleID(QStringLiteral("org.mozilla.Thunderbird"));
  settle();
  scrollTo(window, QStringLiteral("snippetTryIt"));
  expect(visible(window, QStringLiteral("tryItMark")), "the match mark is not shown");
  save(window, QStringLiteral("snippets-try-it"));
  page.setTestPhrase(QString());
  settle();
  scrollTo(window, QStringLiteral("snippetTryIt"));
  save(window, QStringLiteral("snippets-try-it-empty"));
  scrollTo(window, QStringLiteral("snippetManagement"));

  // The editor with a warning: a single-word trigger.
  page.addSnippet();
  settle();
  SnippetEditorModel* editor = page.editor();
  expect(editor && sheetShown(window), "the editor sheet does not open");
  if (editor) {
    editor->setName(QStringLiteral("Thanks"));
    editor->setTrigger(QStringLiteral("thanks"));
    editor->setContent(QStringLiteral("Thank you for your help!"));
    settle();
    save(window, QStringLiteral("snippets-editor-warning"));

    // Errors after Save.
    editor->setName(QString());
    editor->setTrigger(QStringLiteral("insert my signature"));
    editor->setContent(QString());
    editor->save();
    settle();
    expect(page.editor() == editor && sheetShown(window), "a save with errors closed the sheet");
    save(window, QStringLiteral("snippets-editor-errors"));
    editor->cancel();
    settle();
  }

  // An existing snippet with its options open.
  page.editSnippet(library.snippets()[1].id.toString(QUuid::WithoutBraces));
  settle();
  if (SnippetEditorModel* open = page.editor()) {
    open->setUsesDateVariable(true);
    open->setContent(QStringLiteral("ana.lima@example.com, sent on {date}"));
    open->setAliases(QStringLiteral("insert my office email"));
    settle();
    // The form scrolled to its end: the applications, the date switch and its preview.
    if (QQuickItem* form = findItem(window->contentItem(), QStringLiteral("snippetEditorForm"))) {
      if (auto* flickable = form->property("contentItem").value<QQuickItem*>()) {
        const double most = flickable->property("contentHeight").toDouble() - flickable->height();
        flickable->setProperty("contentY", std::max(0.0, most));
      }
    }
    settle();
    expect(visible(window, QStringLiteral("snippetChosenApps")), "the chosen applications are not listed");
    save(window, QStringLiteral("snippets-editor-options"));
    open->cancel();
    settle();
  }

  // The library refuses what the editor let through (another snippet took the trigger since):
  // the sheet stays open and says why, over the page's banner, which says it too.
  page.addSnippet();
  settle();
  if (SnippetEditorModel* late = page.editor()) {
    late->setName(QStringLiteral("Home address"));
    late->setTrigger(QStringLiteral("insert my home address"));
    late->setContent(QStringLiteral("12 Rua Augusta\nLisbon"));
    library.save(snippet("Address", "insert my home address", "Somewhere else"));
    late->save();
    settle();
    expect(page.editor() == late && sheetShown(window), "a refused save closed the sheet");
    expect(visible(window, QStringLiteral("snippetMessage")), "a refused save shows no banner");
    expect(visible(window, QStringLiteral("snippetError")), "the sheet does not say why its save was refused");
    save(window, QStringLiteral("snippets-refused-save"));
    late->cancel();
    settle();
  }
  expect(!sheetShown(window), "the sheet stays after Cancel");
  return shots.exitCode();
}
