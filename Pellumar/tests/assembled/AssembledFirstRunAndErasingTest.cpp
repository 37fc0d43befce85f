// The first-run flow of the assembled application, and the erasing and retention of what its
// history store keeps.
#include <gtest/gtest.h>

#include <sqlite3.h>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "flow/dictation/target/HistoryStoreNotice.h"
#include "screens/privacypage/PrivacyScreen.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "support/DictationVaultTestAccess.h"

namespace pellumar::app::assembled {
namespace {

// The first-run screen, as the application assembles it: the settings window shows it while the
// flow is unfinished, over the application's own settings (the permissions step watches them),
// and the end of the flow gives the window back its pages.
TEST_F(AssembledApplicationTest, TheSettingsWindowShowsTheFirstRunScreenUntilTheFlowIsFinished) {
  launch();
  auto* screen = app->onboardingScreen();
  ASSERT_NE(screen, nullptr);
  ASSERT_NE(app->settingsWindow(), nullptr);
  EXPECT_TRUE(app->settingsWindow()->root().onboardingPresented()) << "a new user meets the flow in the window";
  screen->appear();
  EXPECT_EQ(screen->counterText(), QStringLiteral("Step 1 of 8 · Welcome"));
  screen->continueForward();
  EXPECT_EQ(screen->step(), OnboardingStep::permissions);
  EXPECT_TRUE(app->settingsViewModel().isWatchingPermissions()) << "the permissions step watches them";
  screen->back();
  app->onboarding().setPresented(false);
  EXPECT_FALSE(app->settingsWindow()->root().onboardingPresented()) << "the pages come back";
}

// The first-run flow's test dictation, as the application assembles it: prepared through the
// application's own preparer, tagged because this application is in front, its text handed to the
// flow and nothing typed or pasted anywhere; its record ends as the dictation that went where it
// was meant to, the flow.
TEST_F(AssembledApplicationTest, AFirstRunTestDictationEndsOnTheFlowsPageAndInsertsNothing) {
  // The engine this desktop runs, chosen for the language before the launch.
  speech = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(EngineIdentifiers::whisperLargeV3Turbo));
  const LanguageProfile profile = LanguagePreferences::load(*identity);
  const QString engineID = speech->descriptor().id;
  SelectedEnginePreferences::save(engineID, profile, *identity);
  launch();
  auto& onboarding = app->onboarding();
  EXPECT_TRUE(onboarding.isPresented()) << "a new user is led through the flow";
  onboarding.setTestVisible(true);
  activeWindows->active = platform::TargetApplication{QCoreApplication::applicationPid(), QStringLiteral("pellumar"),
                                                      std::nullopt};

  app->controller().toggleRecording();
  EXPECT_EQ(onboarding.testError(), QStringLiteral("Prepare your selected speech engine before trying dictation."));
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::idle) << "nothing is recorded";

  onboarding.prepare(engineID, profile);
  ASSERT_TRUE(waitUntil([&] { return !onboarding.isPreparingEngine(); }, longWaitMs));
  ASSERT_EQ(onboarding.preparedEngineID(), engineID) << qPrintable(onboarding.preparationError().value_or(QString()));

  ASSERT_EQ(SelectedEnginePreferences::load(profile, *identity), engineID);
  dictate(QStringLiteral("Hello there."));
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  EXPECT_EQ(onboarding.testText(), QStringLiteral("Hello there."));
  EXPECT_TRUE(onboarding.testSucceeded()) << qPrintable(onboarding.testError().value_or(QStringLiteral("no error")));
  EXPECT_TRUE(keyboard->postings().empty());
  EXPECT_EQ(pasteboard->writes(), 0);
  EXPECT_EQ(app->controller().onboardingTestID(), std::nullopt);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  const auto stored = records();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored.front().status, storage::DictationStatus::inserted) << "the flow took the test";

  dictate(QString());
  EXPECT_EQ(app->state().phase(),
            DictationPhase::error(QStringLiteral("No speech was recognized. Check your microphone and try again.")));
  EXPECT_FALSE(onboarding.testSucceeded());
  EXPECT_TRUE(keyboard->postings().empty());
  EXPECT_EQ(pasteboard->writes(), 0);
}

// The first run's test step names the dictation shortcut as it is installed: one changed on the
// Shortcuts page reads there at once, in the step's instruction and in its summary's tile.
TEST_F(AssembledApplicationTest, AShortcutChangedOnTheShortcutsPageIsTheOneTheFirstRunsTestStepNames) {
  launch();
  auto* screen = app->onboardingScreen();
  ASSERT_NE(screen, nullptr);
  auto* shortcuts = qobject_cast<ShortcutSettingsModel*>(app->settingsWindow()->root().shortcuts());
  ASSERT_NE(shortcuts, nullptr);
  const auto shortcutTile = [&] {
    return screen->summaryTiles().value(3).toMap().value(QStringLiteral("value")).toString();
  };
  const auto instruction = [](const HotKeyConfiguration& shortcut) {
    return QStringLiteral("Press %1 to start").arg(shortcut.displayName());
  };
  const HotKeyConfiguration installed = HotKeyConfiguration::dictationDefault();
  EXPECT_TRUE(screen->testDetail().startsWith(instruction(installed))) << qPrintable(screen->testDetail());
  EXPECT_EQ(shortcutTile(), installed.displayName());

  int redraws = 0;
  QObject::connect(screen, &OnboardingScreenModel::changed, screen, [&redraws] { ++redraws; });
  const HotKeyConfiguration chosen{2, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::shift()},
                                   QStringLiteral("D")};
  ASSERT_TRUE(chosen.isValid());
  shortcuts->apply(chosen, ShortcutKind::dictation);
  ASSERT_EQ(shortcuts->shortcutError(), QString());
  ASSERT_EQ(app->shortcuts().configuration(ShortcutKind::dictation), chosen) << "the page installed it";
  EXPECT_GE(redraws, 1) << "the screen is told to draw again";
  EXPECT_TRUE(screen->testDetail().startsWith(instruction(chosen))) << qPrintable(screen->testDetail());
  EXPECT_EQ(shortcutTile(), chosen.displayName());
}

// The first-run test proves the engine the user chose: when that choice changes to an engine this
// desktop does not have while the test records, the test fails instead of being decoded by the
// engine that is there, as an ordinary dictation would be.
TEST_F(AssembledApplicationTest, AFirstRunTestDictationDecodesOnlyWithTheChosenEngine) {
  speech = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(EngineIdentifiers::whisperLargeV3Turbo));
  const LanguageProfile profile = LanguagePreferences::load(*identity);
  const QString engineID = speech->descriptor().id;
  SelectedEnginePreferences::save(engineID, profile, *identity);
  launch();
  auto& onboarding = app->onboarding();
  onboarding.setTestVisible(true);
  activeWindows->active = platform::TargetApplication{QCoreApplication::applicationPid(), QStringLiteral("pellumar"),
                                                      std::nullopt};
  onboarding.prepare(engineID, profile);
  ASSERT_TRUE(waitUntil([&] { return !onboarding.isPreparingEngine(); }, longWaitMs));
  ASSERT_EQ(onboarding.preparedEngineID(), engineID) << qPrintable(onboarding.preparationError().value_or(QString()));

  engineHears(QStringLiteral("Hello there."));
  startDictation();
  ASSERT_TRUE(app->controller().onboardingTestID().has_value()) << "the dictation is the flow's test";
  SelectedEnginePreferences::save(QStringLiteral("parakeet-tdt-v3"), profile, *identity);
  speak(spokenSentence());
  finishDictation();
  EXPECT_EQ(app->state().phase(), DictationPhase::error(EngineError::noEngineAvailable().localizedDescription()));
  EXPECT_TRUE(onboarding.testText().isEmpty());
  EXPECT_FALSE(onboarding.testSucceeded());
}

// A language chosen in the first-run flow is saved at once; chosen in the settings it is taken
// when an engine that needs no Whisper model serves it (the made-up desktop's engine is one), the
// model manager's earlier complaint cleared and the chosen model kept.
TEST_F(AssembledApplicationTest, TheFirstRunSavesALanguageAtOnceAndTheSettingsTakeOneAnotherEngineServes) {
  ASSERT_NO_FATAL_FAILURE(launch());
  auto& settings = app->settingsViewModel();
  ASSERT_TRUE(app->onboarding().isPresented());
  const LanguageProfile french{QStringLiteral("fr")};
  settings.setLanguageProfile(french);
  EXPECT_FALSE(settings.languageError());
  EXPECT_EQ(LanguagePreferences::load(*identity), french);

  app->onboarding().setPresented(false);
  ModelSelectionPreferences::save(VerifiedModelCatalog::allModels().front(), *identity);
  const auto model = identity->object(ModelSelectionPreferences::preferenceKey);
  app->modelManager().setErrorMessage(QStringLiteral("an earlier complaint"));
  const LanguageProfile german{QStringLiteral("de")};
  settings.setLanguageProfile(german);
  EXPECT_FALSE(settings.languageError());
  EXPECT_EQ(LanguagePreferences::load(*identity), german);
  EXPECT_EQ(app->state().languageProfile(), german);
  EXPECT_EQ(app->modelManager().errorMessage(), std::nullopt);
  EXPECT_EQ(identity->object(ModelSelectionPreferences::preferenceKey), model);
  // Hiding the first run's test cancels nothing while its test dictation does not run.
  const DictationPhase before = app->state().phase();
  app->onboarding().hideTest();
  EXPECT_EQ(app->state().phase().kind, before.kind) << qPrintable(before.message);
}

// The privacy controls' full reset, as the application runs it: refused while a dictation is
// under way, then everything goes, the key with it, and the next dictation is kept under a new one.
TEST_F(AssembledApplicationTest, ErasingEverythingWaitsForTheDictationThenReplacesTheKey) {
  launch();
  EXPECT_EQ(dictate(QStringLiteral("Before the reset.")), QStringLiteral("Before the reset."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy() && records().size() == 1; }, longWaitMs));
  const auto oldKey = secretStore->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
  ASSERT_TRUE(oldKey);

  std::optional<std::optional<QString>> answer;
  engineHears(QStringLiteral("During the reset."));
  startDictation();
  app->eraseAllHistory([&](std::optional<QString> failure) { answer = failure; });
  ASSERT_TRUE(answer.has_value()) << "refused at once";
  EXPECT_EQ(*answer, QStringLiteral("Finish or cancel the current dictation before resetting your data."));
  speak(spokenSentence());
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy() && records().size() == 2; }, longWaitMs))
      << "nothing was erased";

  answer.reset();
  app->eraseAllHistory([&](std::optional<QString> failure) { answer = failure; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  EXPECT_EQ(*answer, std::nullopt) << qPrintable(answer->value_or(QString()));
  EXPECT_TRUE(records().empty());
  const auto newKey = secretStore->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
  ASSERT_TRUE(newKey);
  EXPECT_NE(*newKey, *oldKey);
  EXPECT_TRUE(storage::HistoryPreferences(*identity).vaultNeedsVacuum()) << "the next launch compacts the file";

  EXPECT_EQ(dictate(QStringLiteral("After the reset.")), QStringLiteral("After the reset."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy() && records().size() == 1; }, longWaitMs));
  EXPECT_EQ(records().front().finalTranscript, QStringLiteral("After the reset."));
}

// The Settings section's "Erase everything", as the assembled application runs it: refused in every
// phase of a dictation but idle (nothing erased, nothing posted), then the store, the recordings
// (recovery and archived), the history key and the saved words all go, and
// "PellumarDidEraseEverything" is posted exactly once, before the button is told it is done.
TEST_F(AssembledApplicationTest, ErasingEverythingFromTheSettingsPageEmptiesTheStoreAndPostsOnce) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  EXPECT_EQ(dictate(QStringLiteral("Before the reset.")), QStringLiteral("Before the reset."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy() && records().size() == 1; }, longWaitMs));
  auto* vault = app->history().openVault();
  ASSERT_TRUE(vault);
  const auto archivedCount = [&] {
    const auto count = vault->audioArchiveCount();
    return count ? static_cast<qint64>(*count) : -1;
  };
  ASSERT_TRUE(waitUntil([&] { return archivedCount() == 1; }, longWaitMs));
  const auto oldKey = secretStore->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
  ASSERT_TRUE(oldKey);
  ASSERT_TRUE(app->settingsWindow());
  PrivacyScreen* privacy = app->settingsWindow()->privacyPage();
  ASSERT_TRUE(privacy) << "the Settings section has its privacy page";
  int posts = 0;
  QObject::connect(&app->settingsNotifications(), &SettingsNotifications::didEraseEverything, [&] { ++posts; });

  for (const auto& phase : {DictationPhase::listening(), DictationPhase::transcribing(), DictationPhase::reviewing(),
                            DictationPhase::inserting(), DictationPhase::success(), DictationPhase::error(QStringLiteral("Failed."))}) {
    app->state().setPhase(phase);
    EXPECT_FALSE(privacy->canErase()) << static_cast<int>(phase.kind);
    std::optional<bool> refused;
    privacy->eraseEverything(PrivacyScreen::Finish([&](bool done) { refused = done; }));
    ASSERT_TRUE(refused.has_value()) << "refused at once";
    EXPECT_FALSE(*refused);
    EXPECT_TRUE(privacy->banners().contains(QStringLiteral("Finish or cancel any dictation before resetting your data.")));
  }
  app->state().setPhase(DictationPhase::idle());
  ASSERT_TRUE(queuedWorkHasLanded());
  EXPECT_EQ(records().size(), 1u) << "nothing was erased";
  EXPECT_EQ(posts, 0);

  ASSERT_TRUE(privacy->canErase());
  std::optional<bool> erased;
  int postsWhenDone = -1;
  privacy->eraseEverything(PrivacyScreen::Finish([&](bool done) {
    erased = done;
    postsWhenDone = posts;
  }));
  ASSERT_TRUE(waitUntil([&] { return erased.has_value(); }, longWaitMs));
  EXPECT_TRUE(*erased) << qPrintable(privacy->banners().join(u'\n'));
  EXPECT_EQ(postsWhenDone, 1) << "posted before the button shows Deleted";
  ASSERT_TRUE(queuedWorkHasLanded());
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(archivedCount(), 0);
  EXPECT_TRUE(QDir(home.filePath(QStringLiteral("data/Recovery"))).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  const auto newKey = secretStore->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
  EXPECT_TRUE(!newKey || *newKey != *oldKey) << "the old key is gone";
  EXPECT_EQ(privacy->dictationsSubtitle(),
            QStringLiteral("0 saved, locked so only Pellumar can read them. Deleting them also clears their stats."));
  EXPECT_FALSE(privacy->canDeleteDictations());
}

// A saved history that does not open (its file damaged), on the assembled privacy page: one notice
// in the user's words and no count shown as a number it could not read, the replacements'
// included; the held Reset starts an empty store, and the page reads it again.
TEST_F(AssembledApplicationTest, ADamagedHistoryOnThePrivacyPageIsOneNoticeAndResetStartsItAfresh) {
  const QString data = home.filePath(QStringLiteral("data"));
  ASSERT_TRUE(QDir().mkpath(data + QStringLiteral("/Recovery")));
  {
    QFile damaged(data + QStringLiteral("/Pellumar.sqlite"));
    ASSERT_TRUE(damaged.open(QIODevice::WriteOnly));
    damaged.write(QByteArray(16384, 'x'));
  }
  storeOpensAtLaunch = false;
  launch();
  // The launch's overlay error lasts seconds: every one shown is kept from here on.
  QStringList errorsShown;
  if (app->state().phase().kind == DictationPhase::Kind::error) errorsShown << app->state().phase().message;
  // The listening ends with this test's scope, before the application it listens to.
  QObject listening;
  QObject::connect(&app->state(), &std::remove_reference_t<decltype(app->state())>::phaseChanged, &listening,
                   [&errorsShown](const DictationPhase&, const DictationPhase& to) {
                     if (to.kind == DictationPhase::Kind::error) errorsShown << to.message;
                   });
  ASSERT_TRUE(app->settingsWindow());
  PrivacyScreen* privacy = app->settingsWindow()->privacyPage();
  ASSERT_TRUE(privacy);
  privacy->appeared();
  const QString unavailable = QStringLiteral("Text replacement count is unavailable.");
  ASSERT_TRUE(waitUntil([&] { return app->historyViewModel()->storeDoesNotOpen() &&
                                     privacy->replacementsSubtitle() == unavailable; },
                        longWaitMs))
      << qPrintable(privacy->replacementsSubtitle());
  ASSERT_EQ(privacy->banners().size(), 1) << qPrintable(privacy->banners().join(u'\n'));
  EXPECT_TRUE(privacy->banners().front().contains(QStringLiteral("can't be opened")));
  EXPECT_EQ(privacy->dictationsSubtitle(), QStringLiteral("Saved dictation count is unavailable."));
  EXPECT_FALSE(privacy->canDeleteReplacements());
  EXPECT_TRUE(privacy->banners().front().startsWith(HistoryStoreNotice::databaseDoesNotOpen()))
      << qPrintable(privacy->banners().front());
  // The overlay at launch names what failed in the store's words, then what the page offers.
  const auto aboutTheStore = [](const QString& shown) { return shown.contains(QStringLiteral("history")); };
  ASSERT_TRUE(waitUntil([&] { return std::any_of(errorsShown.begin(), errorsShown.end(), aboutTheStore); }, longWaitMs))
      << qPrintable(errorsShown.join(u'\n'));
  EXPECT_EQ(*std::find_if(errorsShown.begin(), errorsShown.end(), aboutTheStore),
            QStringLiteral("Pellumar history database failed: file is not a database. Reset, under Erase everything "
                           "in Settings, deletes it and starts an empty one."));

  // The launch told of the store in the overlay; the Reset waits for that to go, as for any phase.
  ASSERT_TRUE(waitUntil([&] { return privacy->canErase(); }, longWaitMs));
  std::optional<bool> erased;
  privacy->eraseEverything(PrivacyScreen::Finish([&](bool done) { erased = done; }));
  ASSERT_TRUE(waitUntil([&] { return erased.has_value(); }, longWaitMs));
  ASSERT_TRUE(*erased) << qPrintable(privacy->banners().join(u'\n'));
  ASSERT_TRUE(waitUntil([&] { return privacy->replacementsSubtitle() != unavailable; }, longWaitMs));
  EXPECT_EQ(privacy->replacementsSubtitle(), QStringLiteral("0 saved: words Pellumar swaps for the ones you want."));
  EXPECT_EQ(privacy->dictationsSubtitle(),
            QStringLiteral("0 saved, locked so only Pellumar can read them. Deleting them also clears their stats."));
  EXPECT_TRUE(privacy->banners().isEmpty()) << qPrintable(privacy->banners().join(u'\n'));
}

// At launch, dictations older than the history's retention go, while the usage figures the user
// keeps outlive them; an erase's request to compact is carried out after the launch work.
TEST_F(AssembledApplicationTest, TheLaunchPurgesDictationsPastTheRetentionKeepingTheirUsageFigures) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now));
    ASSERT_TRUE((*vault)->setUsageMetadataRetentionEnabled(true, now));
    for (const int daysAgo : {40, 2}) {
      storage::DictationDraft draft;
      draft.id = QUuid::createUuid();
      draft.startedAt = now.addDays(-daysAgo);
      draft.language = QStringLiteral("en");
      draft.modelID = QStringLiteral("whisper-base");
      draft.recoveryAudioPath = (*vault)->recoveryAudioPath(draft.id);
      ASSERT_TRUE((*vault)->begin(draft));
      ASSERT_TRUE((*vault)->markTranscribing(draft.id, 3.0));
      ASSERT_TRUE((*vault)->storeTranscript(draft.id, QStringLiteral("old words"), QStringLiteral("Old words."),
                                            draft.startedAt.addSecs(5), 0, false, 1));
      ASSERT_TRUE((*vault)->markInsertion(draft.id, storage::DictationStatus::inserted));
    }
  }
  storage::HistoryPreferences(*identity).setRetentionDays(30);
  storage::HistoryPreferences(*identity).setVaultNeedsVacuum(true);
  launch();
  ASSERT_TRUE(waitUntil([&] { return records().size() == 1; }, longWaitMs)) << "the 40-day-old dictation is purged";
  EXPECT_EQ(records().front().startedAt.daysTo(now), 2);
  auto* vault = app->history().openVault();
  auto events = vault->insightEvents(QDateTime::currentDateTimeUtc());
  ASSERT_TRUE(events);
  EXPECT_EQ(events->size(), 2u) << "the purged dictation still counts from its kept figures";
  ASSERT_TRUE(waitUntil([&] { return !storage::HistoryPreferences(*identity).vaultNeedsVacuum(); }, longWaitMs))
      << "compacted after the launch work";
}

// Recovery audio that expires while the application runs is purged, and the History screen that
// offered it reads the history again: the failed dictation no longer offers its recording.
TEST_F(AssembledApplicationTest, RecoveryAudioPurgedWhileRunningLeavesTheHistoryScreen) {
  storage::HistoryPreferences(*identity).setHistoryEnabled(true);
  storage::HistoryPreferences(*identity).setRetainsFailedAudio(true);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  QUuid failedID;
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    storage::DictationDraft draft;
    draft.id = failedID = QUuid::createUuid();
    draft.startedAt = now.addSecs(-30);
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    draft.recoveryAudioPath = (*vault)->recoveryAudioPath(draft.id);
    ASSERT_TRUE((*vault)->begin(draft));
    WavFileWriter writer;
    ASSERT_TRUE(writer.open(draft.recoveryAudioPath, 16000));
    const std::vector<float> second(16000, 0.2f);
    ASSERT_TRUE(writer.write(second.data(), static_cast<long long>(second.size())));
    ASSERT_TRUE(writer.finish());
    ASSERT_TRUE((*vault)->markFailed(draft.id, QStringLiteral("The engine stopped."), true, now));
  }
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  // The History screen on screen, as the user watches it: a hidden window reads it when shown.
  ASSERT_NE(app->settingsWindow(), nullptr);
  app->settingsWindow()->show(false);
  ASSERT_TRUE(waitUntil([&] { return app->settingsWindow()->presence().isOnScreen(); }, longWaitMs));
  const auto listedAudio = [&]() -> std::optional<bool> {
    for (const auto& record : history->records()) {
      if (record.id == failedID) return record.recoveryAudioPath.has_value();
    }
    return std::nullopt;
  };
  ASSERT_TRUE(waitUntil([&] { return listedAudio() == std::optional<bool>(true); }, longWaitMs))
      << "the History screen offers the recording";

  // The day it was kept for has passed; the next failed dictation sets the expiry timer again.
  app->history().runAndWait([&](storage::DictationVault* vault) {
    ASSERT_NE(vault, nullptr);
    const QByteArray expire = "UPDATE dictations SET recovery_audio_expires_at = " +
                              QByteArray::number(static_cast<qint64>(now.toSecsSinceEpoch()) - 10) + ";";
    ASSERT_EQ(sqlite3_exec(storage::DictationVaultTestAccess::handle(*vault), expire.constData(), nullptr, nullptr, nullptr),
              SQLITE_OK);
  });
  speech->scriptTranscriptionFailure(QStringLiteral("The engine stopped."));
  startDictation();
  speak(spokenSentence());
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));

  ASSERT_TRUE(waitUntil([&] { return listedAudio() == std::optional<bool>(false); }, longWaitMs))
      << "the purge reached the History screen";
  const auto stored = app->history().openVault()->record(failedID);
  ASSERT_TRUE(stored && *stored);
  EXPECT_EQ((*stored)->recoveryAudioPath, std::nullopt);
}

}  // namespace
}  // namespace pellumar::app::assembled
