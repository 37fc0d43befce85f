/*
 * Starts the assembled application over a history that an earlier run left and checks that the
 * tray and the General page work from that stored dictation. PreviousRun writes one dictation
 * through a vault in a temporary directory and keeps the directory and the secret store alive.
 * restartedOver builds a platform of fakes whose openVault opens the same files again. Both tests
 * create PreviousRun first, since the platform refers to it, then move the platform into the
 * application, launch it and poll with waitUntil, because counts and texts arrive some time after
 * the launch.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QDir>
#include <QMenu>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <memory>

#include "pellumar/platform/time/BootTimeClock.h"
#include "engine/support/NoModelEngines.h"
#include "dictation/support/ScriptedDictationRecorder.h"
#include "flow/dictation/shared/InsertionPreferences.h"
#include "shell/StatusItem.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "settingswindow/window/SettingsPageItems.h"
#include "shell/PellumarApplication.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

// Four words long, and the tests rely on it: "4 words today", the figure "4", "4 words" and "4 in
// the last 7 days" all count this text. A change to its length has to be carried into those
// expectations.
const QString earlierText = QStringLiteral("said before the restart");

// The history a previous run left: one inserted dictation of today.
class PreviousRun {
 public:
  // Takes the dictation through its whole life in order: begun, transcribing, transcript stored,
  // inserted. The members are initialised before this body runs, so open() can already use them.
  // The vault is a local, so this object keeps only the files and the secret store, and the
  // application opens its own vault over them.
  PreviousRun() {
    QDir().mkpath(dir.filePath(QStringLiteral("Data")));
    QDir().mkpath(dir.filePath(QStringLiteral("Recovery")));
    auto vault = open();
    EXPECT_TRUE(vault) << storage::describe(vault.error()).toStdString();
    const QUuid id = QUuid::createUuid();
    // Five seconds back leaves room for the transcript's time: startedAt plus 3 seconds is still 2
    // seconds in the past when it is stored.
    const QDateTime startedAt = QDateTime::currentDateTime().addSecs(-5);
    EXPECT_TRUE((*vault)->begin({id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                                 std::nullopt, storage::DictationCategory::other, (*vault)->recoveryAudioPath(id)}));
    EXPECT_TRUE((*vault)->markTranscribing(id, 3));
    EXPECT_TRUE((*vault)->storeTranscript(id, earlierText, earlierText, startedAt.addSecs(3), 0, false, 1));
    EXPECT_TRUE((*vault)->markInsertion(id, storage::DictationStatus::inserted));
  }

  // Called once by the constructor and again through the platform's openVault. The paths, the two
  // key names and the secret store are the same on each call, so the second opening finds the
  // database that the first one wrote and looks for its key in the same place.
  SharedHistoryAccess::Opened open() const {
    return storage::DictationVault::open(
        dir.filePath(QStringLiteral("Data/Pellumar.sqlite")), dir.filePath(QStringLiteral("Recovery")), std::nullopt,
        std::make_shared<storage::SecretStoreVaultKeyProvider>(secretStore, QStringLiteral("com.pellumar.app.tests"),
                                                            QStringLiteral("history")));
  }

  // Removes the directory and its contents when PreviousRun is destroyed, so the object has to
  // outlive the application that reads from it.
  QTemporaryDir dir;
  std::shared_ptr<platform::FakeSecretStore> secretStore = std::make_shared<platform::FakeSecretStore>();
};

// Matches the full text exactly and looks only at the menu's top level. Null means that no such
// entry exists at the moment, which the polling below uses as "not counted yet". The action still
// belongs to the menu.
QAction* menuItem(StatusItem& item, const QString& text) {
  for (QAction* action : item.menu().actions()) {
    if (action->text() == text) return action;
  }
  return nullptr;
}

// The application as it starts after a restart, assembled as it runs, with fakes only at the
// desktop's edge: this run has dictated nothing, and the history holds today's dictation.
struct RestartedPlatform {
  PellumarApplication::Platform platform;
  // Not owned: it points at the pasteboard inside platform.textTarget, so it is valid only while
  // the platform, or the application it was moved into, keeps that target.
  pellumar::testing::FakePasteboard* clipboard = nullptr;
};

RestartedPlatform restartedOver(PreviousRun& previous) {
  RestartedPlatform restarted;
  PellumarApplication::Platform& platform = restarted.platform;
  platform.standardStore = std::make_shared<InMemorySettingsStore>();
  platform.identityDefaults = std::make_shared<InMemorySettingsStore>();
  storage::HistoryPreferences(*platform.identityDefaults).setHistoryEnabled(true);
  // The pasted text stays on the clipboard, where the test sees what was pasted.
  platform.identityDefaults->setBool(InsertionPreferences::restoreClipboardKey, false);
  platform.recorder = std::make_unique<testing::ScriptedDictationRecorder>();
  platform.hotKeys = std::make_shared<platform::FakeGlobalHotKeys>();
  // Captures the previous run by reference, and the application may call it at any time after
  // launch. The caller therefore has to keep that object alive longer than the application.
  platform.openVault = [&previous] { return previous.open(); };
  platform.engines = testing::noModelEngines(platform.identityDefaults);
  platform.makeUpdater = platform::makeUnavailableApplicationUpdater;
  platform.textModelClock = [] { return std::make_shared<platform::BootTimeClock>(); };
  pellumar::testing::setInert(platform.chooseSaveLocation, platform.commandLineToolPathCheck, platform.makeTextModelRunner,
                              platform.tensorSummaries, platform.loadWordChecker);

  auto pasteboard = std::make_unique<pellumar::testing::FakePasteboard>();
  auto windows = std::make_unique<pellumar::testing::FakeTargetWindow>();
  auto accessibility = std::make_unique<pellumar::testing::FakeAccessibility>();
  // These references are taken before the unique_ptrs are moved into the backends. A move hands
  // over the pointer and leaves the object where it is, so they stay valid, while the local
  // pointers are null afterwards.
  pellumar::testing::FakePasteboard& clipboard = *pasteboard;
  pellumar::testing::FakeAccessibility& fields = *accessibility;
  // The clipboard starts with a different text, so finding earlierText there later proves that the
  // application wrote it.
  clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
  windows->active = platform::TargetApplication{4242, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
  fields.focused = std::make_shared<pellumar::testing::FakeAccessibleElement>();
  // The same process id as the active window's, so that the window and the focused field describe
  // one application.
  fields.focused->pid = 4242;
  DesktopTextTarget::Backends backends{
      std::move(pasteboard), nullptr, std::make_unique<pellumar::testing::FakeKeyboardSynth>(), std::move(accessibility),
      std::move(windows), std::make_unique<pellumar::testing::FakeKeyboardSynth>()};
  // The reader looks at the same fake clipboard that the target pastes through, so both see one
  // content. The platform's own factory below does the same.
  backends.makeCopiedTextReader = [&clipboard] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(clipboard); };
  platform.textTarget = std::make_unique<DesktopTextTarget>(std::move(backends));
  platform.makeCopiedTextReader = [&clipboard] { return std::make_unique<pellumar::testing::FakeCopiedTextReader>(clipboard); };
  restarted.clipboard = &clipboard;
  return restarted;
}

TEST(LastDictationAfterRestart, CopyAndPasteTakeTheStoredDictationAndTheTrayCountsIt) {
  PreviousRun previous;
  // The order of these locals matters: they are destroyed in reverse, so the application goes
  // before the previous run whose vault it opens.
  RestartedPlatform restarted = restartedOver(previous);
  pellumar::testing::FakePasteboard& clipboard = *restarted.clipboard;
  PellumarApplication application(std::move(restarted.platform));
  application.launch();

  // The launch opens the store and counts today's dictations for the tray, before any menu opens.
  StatusItem& tray = application.statusItem();
  const QString counted = QStringLiteral("4 words today");
  ASSERT_TRUE(waitUntil([&] { return menuItem(tray, counted) != nullptr; }, 10'000))
      << "the tray never counted the stored dictation";

  QAction* copy = menuItem(tray, QStringLiteral("Copy Last Transcript"));
  ASSERT_NE(copy, nullptr);
  copy->trigger();
  // The stored text comes from the history's queue, which the main thread does not wait for.
  EXPECT_TRUE(waitUntil([&] { return clipboard.text() == earlierText; }, 30'000)) << "nothing was copied";
  EXPECT_TRUE(application.state().phase().kind != DictationPhase::Kind::error) << "no \"No transcript yet.\"";

  // Back to idle before the next action, as a user would be.
  ASSERT_TRUE(waitUntil([&] { return application.state().phase().kind == DictationPhase::Kind::idle; }, 30'000));
  // Overwrites what the copy action left. Without this the clipboard would still hold earlierText
  // and the check after the paste would pass even if nothing had been pasted.
  clipboard.copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray("the user's copy")}}});
  QAction* paste = menuItem(tray, QStringLiteral("Paste Last Dictation"));
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  EXPECT_TRUE(waitUntil([&] { return clipboard.text() == earlierText; }, 30'000)) << "nothing was pasted";
  EXPECT_NE(application.state().phase().message, QStringLiteral("No saved dictation is available."));
}

// The General page of the restarted application: the day's words are counted from the stored
// dictation as soon as the window shows, the figure the same as its spoken value and the week's
// caption, and drawn whole on the page.
TEST(LastDictationAfterRestart, TheGeneralPageShowsTheDaysWordsOfTheStoredDictation) {
  PreviousRun previous;
  RestartedPlatform restarted = restartedOver(previous);
  PellumarApplication application(std::move(restarted.platform));
  application.launch();
  SettingsWindowController* window = application.settingsWindow();
  ASSERT_NE(window, nullptr);
  window->show(false);
  OverviewScreen* page = window->overviewPage();
  ASSERT_NE(page, nullptr);
  page->appeared();
  // Reads the first card afresh on each call. Before there are rows it gives an empty string,
  // which matches no expected figure, so the polling simply goes on.
  const auto card = [&](const QString& key) {
    const QVariantList rows = page->cardRows();
    return rows.isEmpty() ? QString() : rows.front().toMap().value(key).toString();
  };
  ASSERT_TRUE(waitUntil([&] { return card(QStringLiteral("figure")) == QStringLiteral("4"); }, 30'000))
      << "the words figure reads \"" << qPrintable(card(QStringLiteral("figure"))) << "\"";
  EXPECT_EQ(card(QStringLiteral("title")), QStringLiteral("Words today"));
  EXPECT_EQ(card(QStringLiteral("spokenValue")), QStringLiteral("4 words"));
  EXPECT_EQ(card(QStringLiteral("caption")), QStringLiteral("4 in the last 7 days"));

  // The page as drawn: the figure's text is the count, visible and not cut.
  QQuickWindow* shown = window->window();
  ASSERT_NE(shown, nullptr);
  // Declared outside the polling lambda so that the failure message can describe the last item
  // found, or print "(none)" and -1 if there was none.
  QQuickItem* figure = nullptr;
  const bool drawn = waitUntil(
      [&] {
        // Looked up again on every attempt, since the items may not exist yet when polling begins.
        // The search goes through the words card first, so that another card's "figure" is not
        // taken for this one.
        QQuickItem* words = pellumar::app::testing::findItem(shown->contentItem(), QStringLiteral("usageCard-words"));
        figure = words ? pellumar::app::testing::findItem(words, QStringLiteral("figure")) : nullptr;
        // All conditions must hold in the same attempt. The half pixel allows for rounding in the
        // layout: a text that needs 10.4 pixels passes in an item 10 wide, but one that needs 11
        // does not.
        return figure && figure->property("text").toString() == QStringLiteral("4") && figure->isVisible() &&
               figure->width() + 0.5 >= figure->implicitWidth() && !figure->property("truncated").toBool();
      },
      30'000);
  EXPECT_TRUE(drawn) << "the drawn figure reads \"" << (figure ? qPrintable(figure->property("text").toString()) : "(none)")
                     << "\", visible " << (figure && figure->isVisible()) << ", " << (figure ? figure->width() : -1.0)
                     << " wide of " << (figure ? figure->implicitWidth() : -1.0) << ", truncated "
                     << (figure && figure->property("truncated").toBool());
}

}  // namespace
}  // namespace pellumar::app
