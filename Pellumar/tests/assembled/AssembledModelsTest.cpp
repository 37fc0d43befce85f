// The speech models of the assembled application: downloaded from a loopback hub, verified, made
// active through the model manager and the Models page, and used by the next dictation.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <algorithm>
#include <sys/stat.h>

#include "AssembledApplicationFixture.h"
#include "flow/trigger/GlobalHotKey.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"

namespace pellumar::app::assembled {
namespace {

// A new user's way to a speech model: choose it, watch it download, dictate with it.
TEST_F(AssembledApplicationTest, AChosenModelIsDownloadedVerifiedSelectedAndUsedByTheNextDictation) {
  // Both tests that dictate with the downloaded model need the prepared speech recording, so an
  // unready fixture ends the test here with its own explanation.
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  launch(Engine::downloadable);
  ASSERT_EQ(app->engineHost().whisperEngine(), nullptr) << "nothing is installed yet";
  auto& models = app->modelManager();
  const QString id = downloadable.id;
  ASSERT_TRUE(models.offersDownload(id));
  // Set before the download is started: the checks right after selectEngine need it still running,
  // and the progress checks need at least two reports from it.
  slowDownloads(4);

  std::vector<double> progress;
  QElapsedTimer clock;
  clock.start();
  // The signal carries no value, so each change reads the fraction back from the manager. A change
  // published while the model has no progress to show adds nothing to the list.
  QObject::connect(&models, &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
    if (const auto fraction = models.engineDownloadProgress(id)) progress.push_back(*fraction);
  });
  // Choosing a model that is not installed starts its download and only holds the choice as
  // pending. It becomes the selected engine once the download has succeeded, which the checks
  // after the wait confirm.
  models.selectEngine(id, true);
  EXPECT_EQ(models.pendingEngineSelectionID(), id);
  ASSERT_TRUE(models.isDownloadingEngine(id));
  // The wait ends when the download fails as well as when it succeeds; the error message checked
  // next tells the two apart.
  ASSERT_TRUE(waitUntil([&] { return !models.isDownloadingEngine(id); }, longWaitMs));
  // Taken as soon as the download ends, because it sets the limit on published changes below. With
  // 1000 ms the integer division gives 2 * (1000 / 150 + 1) = 14 changes at most.
  const qint64 elapsed = clock.elapsed();

  EXPECT_EQ(models.errorMessage(), std::nullopt);
  EXPECT_EQ(models.selectedEngineID(), id);
  EXPECT_EQ(models.pendingEngineSelectionID(), std::nullopt);
  EXPECT_TRUE(models.installedModelIDs().contains(id));
  // The choice must also be in the settings store, not just in the manager's memory.
  EXPECT_EQ(identity->stringValue(ModelSelectionPreferences::preferenceKey), id);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(downloadedPath()).constData(), &info), 0);
  // The mask drops the file type bits from st_mode and leaves the nine permission bits: 0600 is
  // read and write for the owner and nothing for group or others.
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the model file is the owner's alone";
  EXPECT_EQ(info.st_size, downloadable.fileSizeBytes);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The downloader reports at most once per 0.15 s, and each report is one published change.
  EXPECT_LE(static_cast<qint64>(progress.size()), 2 * (elapsed / 150 + 1)) << elapsed << " ms";

  // Selection is done before the engines are. The wait asks that an engine exists, that it carries
  // the new model and that the host has finished configuring, so the dictation below cannot start
  // in the middle of a rebuild.
  ASSERT_TRUE(waitUntil(
      [&] {
        // Fetched again on each poll, since the rebuild replaces the engine while this waits.
        const auto& whisper = app->engineHost().whisperEngine();
        return whisper && whisper->modelID() == id && !app->engineHost().isConfiguring();
      },
      longWaitMs))
      << "the engines are rebuilt around the downloaded model";
  startDictation();
  speak(spokenSentence());
  finishDictation();
  EXPECT_TRUE(app->state().lastTranscript().contains(QStringLiteral("Hello there"))) << qPrintable(app->state().lastTranscript());
}

// A new user's road through the Models page: Download on the pinned model's row, the row comes
// through its download to active, and the shortcut's dictation is transcribed by that model.
TEST_F(AssembledApplicationTest, TheModelsPagesDownloadMakesTheModelActiveForTheShortcutsDictation) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  launch(Engine::downloadable);
  ASSERT_NE(app->settingsWindow(), nullptr);
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr) << "the settings window's Models page is assembled";
  const QString id = downloadable.id;
  // The active row is looked at first and reported as "active" whatever action it holds itself.
  // Otherwise the row is searched for in the voice groups, and a model in neither place gives
  // "absent", which keeps a vanished row apart from one with another action.
  auto actionOf = [&] {
    if (page->activeRow().toMap().value(QStringLiteral("id")).toString() == id) return QStringLiteral("active");
    for (const QVariant& group : page->voiceGroups()) {
      for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
        if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap().value(QStringLiteral("action")).toString();
      }
    }
    return QStringLiteral("absent");
  };
  EXPECT_TRUE(page->activeRow().isNull()) << "a fresh home has no voice model";
  ASSERT_EQ(actionOf(), QStringLiteral("download"));

  slowDownloads(4);
  // Starts with the action shown before the click, so last() always has an element to compare
  // with.
  QStringList actions{actionOf()};
  QObject watching;  // ends the watch with the test, before the page goes
  QObject::connect(page, &ModelsPageModel::contentChanged, &watching, [&] {
    // The page's content can change many times while the action stays the same, so only a
    // differing action is added. A plain run reads download, cancel, active; with the brief "use"
    // it has four entries.
    if (actions.last() != actionOf()) actions.append(actionOf());
  });
  page->choose(id);
  ASSERT_TRUE(waitUntil([&] { return actionOf() == QStringLiteral("active"); }, longWaitMs))
      << qPrintable(actions.join(u' ')) << " " << qPrintable(page->errorMessage());
  // While the engines are rebuilt around the new model the row may show "use" for a moment.
  ASSERT_GE(actions.size(), 3) << qPrintable(actions.join(u' '));
  EXPECT_EQ(actions.mid(0, 2), (QStringList{"download", "cancel"}));
  EXPECT_EQ(actions.last(), QStringLiteral("active"));
  EXPECT_EQ(actions.count(QStringLiteral("download")), 1) << "the row never falls back to Download";
  EXPECT_EQ(page->errorMessage(), QString());
  // An active row shows that the model is selected, not that its engine is ready, so the engine is
  // waited for separately before the shortcut is pressed.
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& whisper = app->engineHost().whisperEngine();
        return whisper && whisper->modelID() == id && !app->engineHost().isConfiguring();
      },
      longWaitMs));

  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  // The press below reaches the application only through a registered key, so the same key code
  // and mask are checked first.
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  // The same shortcut ends the dictation that its first press started.
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil(
      [&] {
        // An error ends the wait too, so a failed dictation is reported by the text check below
        // instead of running out the long wait.
        const auto kind = app->state().phase().kind;
        return kind == DictationPhase::Kind::success || kind == DictationPhase::Kind::error;
      },
      longWaitMs));
  EXPECT_TRUE(app->state().lastTranscript().contains(QStringLiteral("Hello there"))) << qPrintable(app->state().lastTranscript());
}

// The Models page's language section writes through the settings: what it shows is what a
// restart reads, and Hindi with translation switched off stays Hinglish.
TEST_F(AssembledApplicationTest, TheModelsPagesLanguageChoicesAreWhatARestartReads) {
  launch();
  ModelsPageModel* page = app->settingsWindow()->modelsPage();
  ASSERT_NE(page, nullptr);
  // Waits for pending writes and then opens a new store on the settings file, so the comparison is
  // with what is on disk and not with values the running application holds.
  auto stored = [&] {
    identity->waitUntilWritten();
    return LanguagePreferences::load(platform::JsonFileSettingsStore(settingsFile));
  };

  page->setSpokenLanguage(QStringLiteral("fr"));
  EXPECT_EQ(stored(), (LanguageProfile{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage}));
  EXPECT_EQ(page->spokenLanguage(), QStringLiteral("fr"));

  page->setSpokenLanguage(QStringLiteral("hinglish"));
  EXPECT_EQ(stored(), LanguageProfile::hinglish());
  page->setTranslatesToEnglish(true);
  // Translation is stored as plain Hindi with English output, so the stored profile no longer says
  // Hinglish. Switching translation off therefore has to turn Hindi back into Hinglish.
  EXPECT_EQ(stored(), (LanguageProfile{QStringLiteral("hi"), TranscriptionOutputMode::englishTranslation}));
  EXPECT_TRUE(page->translatesToEnglish());
  page->setTranslatesToEnglish(false);
  EXPECT_EQ(stored(), LanguageProfile::hinglish()) << "not English, as Hindi in its own script would read back";
  EXPECT_EQ(page->spokenLanguage(), QStringLiteral("hinglish"));
  EXPECT_FALSE(page->translatesToEnglish());
  EXPECT_EQ(app->state().languageProfile(), LanguageProfile::hinglish()) << "the running dictation language too";
}

// A download whose contents do not match must end with no file, no pending choice and no selected
// engine, and with the model still on offer.
TEST_F(AssembledApplicationTest, ADownloadFailingItsDigestShowsTheDownloadersErrorAndLeavesNoFile) {
  launch(Engine::downloadable);
  pellumar::testing::ServerFaults faults;
  // One altered byte leaves the length as it was, so a size check alone would let the file through
  // and the digest has to catch it.
  faults.flippedByteOffset = 1000;
  server->setFaults(faults);
  auto& models = app->modelManager();
  models.selectEngine(downloadable.id, true);
  ASSERT_TRUE(waitUntil([&] { return !models.isDownloadingEngine(downloadable.id); }, longWaitMs));
  EXPECT_EQ(models.errorMessage(), QStringLiteral("The downloaded model failed SHA-256 verification."));
  EXPECT_FALSE(QFile::exists(downloadedPath()));
  EXPECT_EQ(models.pendingEngineSelectionID(), std::nullopt);
  EXPECT_EQ(models.selectedEngineID(), std::nullopt);
  EXPECT_TRUE(models.offersDownload(downloadable.id)) << "it can be tried again";
}

// A refused second request must not disturb the first: its download goes on and its pending
// selection stays until it is cancelled.
TEST_F(AssembledApplicationTest, ASecondDownloadOfTheSameModelIsRefusedWhileTheFirstRuns) {
  launch(Engine::downloadable);
  // Much slower than in the other tests, so that the first download is still running when the
  // second is asked for and when it is cancelled.
  slowDownloads(50);
  auto& models = app->modelManager();
  models.selectEngine(downloadable.id, true);
  ASSERT_TRUE(models.isDownloadingEngine(downloadable.id));
  EXPECT_FALSE(models.downloadEngine(downloadableEngine(), false));
  EXPECT_EQ(models.errorMessage(), QStringLiteral("Another model is downloading. Wait for it to finish, then try again."));
  EXPECT_EQ(models.pendingEngineSelectionID(), downloadable.id) << "the first run still selects it";
  models.cancelEngineDownload(downloadable.id);
  // Checked without a wait: cancelling must clear the running state and the pending choice before
  // it returns.
  EXPECT_FALSE(models.isDownloadingEngine(downloadable.id));
  EXPECT_EQ(models.pendingEngineSelectionID(), std::nullopt);
}

TEST_F(AssembledApplicationTest, ACancelledDownloadRestartedAtOncePublishesNothingOfTheFirstRun) {
  launch(Engine::downloadable);
  slowDownloads(8);
  auto& models = app->modelManager();
  const QString id = downloadable.id;
  models.selectEngine(id, true);
  // The first run has to be well under way, so that a late report from it would carry a fraction
  // above 0.3 and stand out among the low early values of the second run.
  ASSERT_TRUE(waitUntil([&] { return models.engineDownloadProgress(id).value_or(0) > 0.3; }, longWaitMs));
  models.cancelEngineDownload(id);
  EXPECT_FALSE(models.isDownloadingEngine(id));

  std::vector<double> progress;
  // Connected after the cancellation, so the list holds just what is published from the restart
  // on.
  QObject::connect(&models, &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
    if (const auto fraction = models.engineDownloadProgress(id)) progress.push_back(*fraction);
  });
  // Nothing is waited for between cancelling and choosing again, so whatever the first run still
  // has under way can arrive during the second. A stray 0.35 would give 0.0, 0.1, 0.35, 0.2, which
  // is not sorted.
  models.selectEngine(id, true);
  ASSERT_TRUE(waitUntil([&] { return !models.isDownloadingEngine(id); }, longWaitMs));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "no late report of the first run";
  EXPECT_EQ(models.errorMessage(), std::nullopt) << "a cancellation is never shown";
  EXPECT_EQ(models.selectedEngineID(), id);
  EXPECT_EQ(QFileInfo(downloadedPath()).size(), downloadable.fileSizeBytes);
}

// A dictation's model timing reaches the models page's benchmarks as soon as it is recorded, with
// no refresh of the page.
TEST_F(AssembledApplicationTest, ADictationsModelTimingReachesTheModelsPageBenchmarksAtOnce) {
  ASSERT_NO_FATAL_FAILURE(launch());
  // The page lists the catalogue's models: the engine answers as one of them.
  ASSERT_FALSE(app->modelManager().whisperModels().empty());
  const QString model = app->modelManager().whisperModels().front().id;
  // The model must have no summary yet, or the last check would pass without the dictation.
  ASSERT_FALSE(app->modelManager().benchmarkSummaries().contains(model));
  // The scripted result names the catalogue model as the one that answered, so the timing is filed
  // under an id the page lists.
  speech->scriptTranscription(platform::FakeSpeechEngine::resultFor(model, QStringLiteral("Timed words.")));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  finishDictation();
  // Read with no wait: the summary must be there by the time the dictation has finished.
  EXPECT_TRUE(app->modelManager().benchmarkSummaries().contains(model));
}

// An engine choice is stored per language profile, so a change of language must bring up the
// choice saved for the new one.
TEST_F(AssembledApplicationTest, TheModelManagerShowsTheEngineChosenForTheLanguageNowInUse) {
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  SelectedEnginePreferences::save(EngineIdentifiers::parakeetTDTv3, german, *identity);
  launch();
  // The only saved choice belongs to German, and the application has started in another language.
  EXPECT_EQ(app->modelManager().selectedEngineID(), std::nullopt);
  // A second store on the same file stands for an edit made outside the application, which has to
  // notice it by itself; hence the wait below.
  platform::JsonFileSettingsStore edited(settingsFile);
  LanguagePreferences::save(german, edited);
  ASSERT_TRUE(waitUntil([&] { return app->modelManager().selectedEngineID() == EngineIdentifiers::parakeetTDTv3; },
                        longWaitMs));
}

}  // namespace
}  // namespace pellumar::app::assembled
