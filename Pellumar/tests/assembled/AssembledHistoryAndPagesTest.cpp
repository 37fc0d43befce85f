// The assembled application's history model and the settings pages drawn from it and from the
// running application: History, General, Snippets and the Personalisation page's Dictionary tab.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QFileDialog>
#include <QMenu>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QThread>
#include <algorithm>
#include <mutex>
#include <sqlite3.h>

#include "AssembledApplicationFixture.h"
#include "flow/trigger/GlobalHotKey.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "screens/historypage/HistoryPageModel.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "support/DictationVaultTestAccess.h"

namespace pellumar::app::assembled {
namespace {

// The application's one history model: a dictation made through the shortcut is listed in it, and
// its reset is refused until that dictation is back to idle.
TEST_F(AssembledApplicationTest, TheHistoryModelListsAShortcutDictationAndRefusesAResetWhileOneRuns) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  engineHears(QStringLiteral("Listed in the history."));
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));

  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  EXPECT_EQ(reset, false);
  EXPECT_EQ(history->errorMessage(), HistoryViewModel::resetWhileDictatingMessage);

  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& listed = history->records();
        return std::any_of(listed.begin(), listed.end(), [](const storage::DictationRecord& r) {
          return r.finalTranscript == QStringLiteral("Listed in the history.");
        });
      },
      longWaitMs));

  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
  reset.reset();
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
  EXPECT_TRUE(history->records().empty());
  EXPECT_TRUE(records().empty());
}

// A dictation that is listening, transcribing, in review or inserting would write into the fresh
// store: the reset is refused in each of those phases of the application's state.
TEST_F(AssembledApplicationTest, AHistoryResetIsRefusedInEveryPhaseOfARunningDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  for (const DictationPhase& phase : {DictationPhase::listening(), DictationPhase::transcribing(),
                                      DictationPhase::reviewing(), DictationPhase::inserting()}) {
    SCOPED_TRACE(AppState::label(phase).toStdString());
    app->state().setPhase(phase);
    std::optional<bool> reset;
    history->resetVault([&](bool ok) { reset = ok; });
    EXPECT_EQ(reset, false);
    EXPECT_EQ(history->errorMessage(), HistoryViewModel::resetWhileDictatingMessage);
    EXPECT_FALSE(history->isResettingVault());
  }
  app->state().setPhase(DictationPhase::idle());
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
}

// The other way round: while the history's reset runs, the dictation shortcut starts nothing, so no
// draft is written into the store being emptied; once the reset is done, it dictates again.
TEST_F(AssembledApplicationTest, TheDictationShortcutStartsNothingWhileTheHistoryIsReset) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(history->isResettingVault()) << "the store answers the reset later, on its own queue";
  app->controller().toggleRecording();
  EXPECT_FALSE(app->state().isStartingRecording());
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::idle) << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
  EXPECT_TRUE(records().empty()) << "no draft was begun during the reset";

  EXPECT_EQ(dictate(QStringLiteral("After the reset.")), QStringLiteral("After the reset."));
}

// A retry asked for while the History screen erases the store is refused as busy: it would write
// a transcript into the store being emptied.
TEST_F(AssembledApplicationTest, ARetryIsRefusedWhileTheHistoryIsBeingReset) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  storage::DictationRecord record;
  record.id = QUuid::createUuid();
  record.status = storage::DictationStatus::failed;
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(history->isResettingVault());
  std::optional<Status<HistoryRetryError>> answer;
  app->retryHistoryRecord(record, [&](Status<HistoryRetryError> status) { answer = status; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_FALSE(answer->hasValue());
  EXPECT_EQ(answer->error().kind, HistoryRetryError::Kind::busy) << qPrintable(answer->error().localizedDescription());
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
}

// Three dictations into the text editor: each is stored in the editor's category, and the tray's
// usage line counts their words from the history's usage snapshot.
TEST_F(AssembledApplicationTest, ThreeDictationsAreCountedInTheTrayMenusUsageLine) {
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto usageLine = [&]() -> QString {
    for (QAction* action : app->statusItem().menu().actions()) {
      if (action->isVisible() && action->text().endsWith(QStringLiteral(" today"))) return action->text();
    }
    return QString();
  };
  ASSERT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("No dictations today"); }, longWaitMs))
      << "after the launch: " << usageLine().toStdString();
  dictate(QStringLiteral("one two three"));
  dictate(QStringLiteral("four five"));
  dictate(QStringLiteral("six"));
  EXPECT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("6 words today"); }, longWaitMs))
      << "the tray shows: " << usageLine().toStdString();
  // The menu as the user sees it, kept beside the test for a look.
  QMenu& menu = app->statusItem().menu();
  menu.popup(QPoint(40, 40));
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu.grab().save(QDir::current().filePath(QStringLiteral("TrayMenuUsageLine.png"))));
  menu.hide();
  const auto stored = records();
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& record : stored) EXPECT_EQ(record.category, storage::DictationCategory::documents);
}

// While the settings window is hidden a dictation does not read the history list again (nothing
// shows it); the window reads it when it is shown, with the dictation in it.
TEST_F(AssembledApplicationTest, AHiddenWindowsHistoryListIsReadWhenShownNotAfterEachDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  // The launch may show the window; the user closes it.
  if (QQuickWindow* window = app->settingsWindow()->window()) window->close();
  ASSERT_TRUE(waitUntil([&] { return !app->settingsWindow()->presence().isOnScreen(); }, longWaitMs));
  const auto usageLine = [&]() -> QString {
    for (QAction* action : app->statusItem().menu().actions()) {
      if (action->isVisible() && action->text().endsWith(QStringLiteral(" today"))) return action->text();
    }
    return QString();
  };
  ASSERT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("No dictations today") && !history->isLoading(); },
                        longWaitMs));
  const QString spoken = QStringLiteral("Read when the window shows.");
  const auto listed = [&] {
    const auto& shown = history->records();
    return std::any_of(shown.begin(), shown.end(),
                       [&](const storage::DictationRecord& r) { return r.finalTranscript == spoken; });
  };
  QSignalSpy loads(history, &HistoryViewModel::isLoadingChanged);
  ASSERT_EQ(dictate(spoken), spoken);
  // The tray counts the dictation from a read of the store made after the dictation's change was
  // announced: a list reload queued with that announcement would have begun by then.
  ASSERT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("5 words today"); }, longWaitMs)) << qPrintable(usageLine());
  EXPECT_EQ(loads.count(), 0) << "the hidden window's list was read again";
  EXPECT_FALSE(listed());

  app->settingsWindow()->show(false);
  EXPECT_TRUE(waitUntil(listed, longWaitMs)) << "the list shown is the store's";
  EXPECT_GE(loads.count(), 1);
}

// The History section of the settings window lists a dictation made through the application; its
// row's copy reaches the clipboard dictations are pasted with, and its menu's delete waits for the
// confirmation before the store loses the record.
TEST_F(AssembledApplicationTest, ADictationAppearsOnTheHistoryPageAndItsRowCopiesAndDeletes) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  const QString spoken = QStringLiteral("Copy me from the history.");
  ASSERT_EQ(dictate(spoken), spoken);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  app->historyViewModel()->refresh();
  QString id;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QVariant& group : page->groups())
          for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList())
            if (row.toMap().value(QStringLiteral("transcript")).toString() == spoken)
              id = row.toMap().value(QStringLiteral("id")).toString();
        return !id.isEmpty();
      },
      longWaitMs));

  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("something else")}}});
  EXPECT_TRUE(page->copy(id));
  EXPECT_EQ(pasteboard->text(), spoken);

  QString deletePath;
  for (const QVariant& entry : page->menuEntries(id))
    if (entry.toMap().value(QStringLiteral("title")).toString() == QStringLiteral("Delete dictation"))
      deletePath = entry.toMap().value(QStringLiteral("path")).toString();
  ASSERT_FALSE(deletePath.isEmpty());
  page->pickMenuEntry(deletePath);
  ASSERT_TRUE(queuedWorkHasLanded());
  EXPECT_EQ(records().size(), 1u) << "nothing is deleted before the confirmation";
  EXPECT_EQ(page->alertTitle(), QStringLiteral("Delete this dictation?"));
  page->confirmAlert();
  ASSERT_TRUE(waitUntil([&] { return records().empty(); }, longWaitMs));
}

// A snippet written in the Snippets page's editor is what the next dictation inserts, and one
// limited to another application stays unexpanded in the editor in front.
TEST_F(AssembledApplicationTest, ASnippetAddedOnTheSnippetsPageExpandsInTheNextDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  SnippetsPage* page = app->snippetsPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(app->settingsWindow()->root().snippetsPage(), page) << "the settings window shows the page";
  const auto add = [&](const QString& name, const QString& trigger, const QString& content, const QString& onlyIn) {
    page->addSnippet();
    SnippetEditorModel* editor = page->editor();
    ASSERT_NE(editor, nullptr);
    editor->setName(name);
    editor->setTrigger(trigger);
    editor->setContent(content);
    if (!onlyIn.isEmpty()) editor->chooseApp(onlyIn, true);
    editor->save();
    EXPECT_EQ(page->editor(), nullptr) << "the save closed the sheet";
  };
  add(QStringLiteral("Signature"), QStringLiteral("insert my signature"), QStringLiteral("Best regards, Ana"), {});
  add(QStringLiteral("Chat hello"), QStringLiteral("insert my chat greeting"), QStringLiteral("Hi all!"),
      QStringLiteral("org.example.Chat"));
  ASSERT_EQ(SnippetPreferences::load(*identity).size(), 2) << "stored where every dictation reads it";

  // The full stop after the trigger goes with it.
  EXPECT_EQ(dictate(QStringLiteral("Thanks for the notes. Insert my signature.")),
            QStringLiteral("Thanks for the notes. Best regards, Ana"));
  EXPECT_EQ(dictate(QStringLiteral("Insert my chat greeting.")), QStringLiteral("Insert my chat greeting."));

  // Switched off on the page, the next dictation keeps the spoken phrase.
  page->setSnippetEnabled(app->snippets()->snippets()[0].id.toString(QUuid::WithoutBraces), false);
  EXPECT_EQ(dictate(QStringLiteral("Insert my signature.")), QStringLiteral("Insert my signature."));
}

// The store's work runs on its own queue, never on the interface thread: while the application
// dictates, counts the tray's usage line, lists the History page and opens the settings window,
// no statement reaches the history database from the main thread.
TEST_F(AssembledApplicationTest, NoHistoryStatementRunsOnTheMainThreadWhileTheApplicationWorks) {
  ASSERT_NO_FATAL_FAILURE(launch());
  struct Watch {
    std::mutex lock;
    bool watching = true;
    QStringList onMainThread;
    int elsewhere = 0;
  };
  static Watch watch;
  const auto trace = [](unsigned, void*, void* statement, void*) -> int {
    std::lock_guard guard(watch.lock);
    if (watch.watching && QThread::currentThread() == QCoreApplication::instance()->thread()) {
      watch.onMainThread << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    } else if (watch.watching) {
      ++watch.elsewhere;
    }
    return 0;
  };
  sqlite3* database = storage::DictationVaultTestAccess::handle(*app->history().openVault());
  ASSERT_EQ(sqlite3_trace_v2(database, SQLITE_TRACE_STMT, trace, nullptr), SQLITE_OK);

  ASSERT_EQ(dictate(QStringLiteral("Counted on the queue.")), QStringLiteral("Counted on the queue."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  QMenu& menu = app->statusItem().menu();
  emit menu.aboutToShow();
  app->settingsWindow()->show(false);
  app->historyViewModel()->refresh();
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(waitUntil([&] { return !page->groups().isEmpty(); }, longWaitMs));
  // What the page, the menu and the window asked the store for has been answered.
  ASSERT_TRUE(queuedWorkHasLanded());

  {
    std::lock_guard guard(watch.lock);
    watch.watching = false;
  }
  sqlite3_trace_v2(database, 0, nullptr, nullptr);
  EXPECT_GT(watch.elsewhere, 0) << "the watch saw none of the store's work";
  EXPECT_TRUE(watch.onMainThread.isEmpty()) << qPrintable(watch.onMainThread.join(QStringLiteral("\n")));
}

// The General page as the application assembles it: the generated model's engine named on the
// model card, a dictation made through the shortcut counted on the usage cards, the live
// transcript's switch held while that dictation runs, and the login item written into the
// desktop's autostart folder and removed again.
TEST_F(AssembledApplicationTest, TheGeneralPageShowsADictationMadeThroughTheApplication) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  configureEdge = [](PellumarApplication::Platform& edge) { edge.settings.launchAtLogin = LaunchAtLogin::forThisProcess(); };
  launch(Engine::whisper);
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->overviewPage());
  OverviewScreen& page = *app->settingsWindow()->overviewPage();
  const auto figure = [&](int card) { return page.cardRows().at(card).toMap().value(QStringLiteral("figure")).toString(); };
  page.appeared();
  EXPECT_NE(page.modelName(), QStringLiteral("Not installed"));
  EXPECT_EQ(page.modelName(), app->modelManager().activeEngineDisplayName());
  ASSERT_TRUE(waitUntil([&] { return figure(1) == QStringLiteral("0"); }, longWaitMs));

  startDictation();
  EXPECT_FALSE(page.liveTranscriptSwitchEnabled());
  page.setLiveTranscript(true);
  EXPECT_FALSE(app->settingsViewModel().livePreviewEnabled()) << "the running dictation keeps how it began";
  speak(spokenSentence());
  finishDictation();
  ASSERT_EQ(app->state().lastTranscript(), sentence);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  EXPECT_TRUE(page.liveTranscriptSwitchEnabled());

  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return figure(1) == QStringLiteral("1"); }, longWaitMs));
  EXPECT_EQ(figure(0), QStringLiteral("2")) << "Hello there.";
  EXPECT_EQ(figure(2), QStringLiteral("1"));
  page.openInsights();
  EXPECT_EQ(app->settingsWindow()->root().selectionName(), QStringLiteral("Insights"));

  SettingsViewModel& settings = app->settingsViewModel();
  settings.setLaunchAtLogin(true);
  EXPECT_TRUE(settings.launchAtLoginEnabled()) << qPrintable(settings.launchAtLoginErrorText());
  QFile entry(home.filePath(QStringLiteral("config/autostart/pellumar.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(entry.readAll());
  entry.close();
  EXPECT_TRUE(written.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() + u'\n')) << qPrintable(written);
  settings.setLaunchAtLogin(false);
  EXPECT_FALSE(settings.launchAtLoginEnabled());
  EXPECT_FALSE(entry.exists());
}

// The Dictionary tab of the running application's Personalisation page: a word typed into its
// field and added is in the store and on the page, and a Dictionary file chosen in the import
// panel adds its entries as chips.
TEST_F(AssembledApplicationTest, AWordAddedAndAFileImportedOnTheDictionaryTabLandInTheStore) {
  using namespace voice_profile_page;
  using pellumar::app::testing::findItem;
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  ASSERT_NE(app->voiceProfilePage(), nullptr);
  ASSERT_EQ(app->settingsWindow()->root().voiceProfilePage(), app->voiceProfilePage());
  app->settingsWindow()->openSection(QStringLiteral("Personalisation"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto shown = [&](const QString& name) {
    QQuickItem* item = findItem(window->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("formattingScreen")) != nullptr; }, longWaitMs))
      << "the page opens on its Formatting tab";
  QQuickItem* dictionaryTab = tabButton(shown(QStringLiteral("personalTabs")), QStringLiteral("dictionary"));
  ASSERT_NE(dictionaryTab, nullptr);
  click(window, dictionaryTab);
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termField")) != nullptr; }, longWaitMs));

  click(window, shown(QStringLiteral("termField")));
  type(window, QStringLiteral("Siobhan"));
  ASSERT_EQ(app->voiceProfilePage()->newTerm(), QStringLiteral("Siobhan"));
  click(window, shown(QStringLiteral("addTerm")));
  const auto stored = [&] {
    QStringList words;
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (vault)
        for (const DictionaryTerm& term : vault->dictionaryTerms().valueOr(QList<DictionaryTerm>())) words << term.text;
    });
    return words;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termChip-Siobhan")) != nullptr; }, longWaitMs));
  EXPECT_EQ(stored(), QStringList{QStringLiteral("Siobhan")});
  EXPECT_EQ(app->voiceProfilePage()->newTerm(), QString()) << "the field empties once the word is stored";

  const QString fixture = home.filePath(QStringLiteral("Team words.txt"));
  {
    QFile file(fixture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Pellumar Dictionary\nGrafana\n[de] Kafka\nsuper base -> Supabase\n");
  }
  click(window, shown(QStringLiteral("importDictionary")));
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) panel = dialog;
        return panel != nullptr;
      },
      longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(panel->nameFilters().first().endsWith(QStringLiteral("(*.txt)")));
  panel->setDirectory(home.path());
  panel->selectFile(fixture);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termChip-Kafka")) != nullptr; }, longWaitMs));
  EXPECT_NE(shown(QStringLiteral("termChip-Grafana")), nullptr);
  EXPECT_NE(shown(QStringLiteral("ruleRow-super base")), nullptr);
  EXPECT_EQ(app->voiceProfile()->statusMessage(), QStringLiteral("Added 3 entries from Team words.txt."));
  EXPECT_EQ(stored().size(), 3);
}

// The History page is drawn again whenever the application state changes: a choice made in the
// settings, and a dictation that starts.
TEST_F(AssembledApplicationTest, TheHistoryPageIsDrawnAgainWithEveryChangeOfTheApplicationState) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !app->historyViewModel()->isLoading(); }, longWaitMs));
  int redraws = 0;
  QObject::connect(page, &HistoryPageModel::pageChanged, page, [&] { ++redraws; });
  app->settingsViewModel().setShowsPellumarAtAllTimes(!app->state().showsPellumarAtAllTimes());
  EXPECT_GE(redraws, 1) << "the bar's choice changed the state";
  redraws = 0;
  engineHears(QStringLiteral("Drawn again."));
  app->controller().toggleRecording();
  EXPECT_GE(redraws, 1) << "the dictation's start changed the state";
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  ASSERT_NO_FATAL_FAILURE(finishDictation());
}

}  // namespace
}  // namespace pellumar::app::assembled
