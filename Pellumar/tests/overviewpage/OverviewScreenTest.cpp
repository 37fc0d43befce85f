/*
 * Drives OverviewScreen over a settings rig and checks both directions: what a switch or button on
 * the page stores, announces or opens, and what the page shows from the insights store and the
 * model manager. Page bundles the rig with counters for overlay announcements and navigation, so a
 * test can act on the page and then look at the defaults, the settings model and the counters
 * together. The Nemotron cases build a second page on the same rig, because that switch also needs
 * a model manager.
 */
#include <gtest/gtest.h>

#include <QLocale>
#include <QVariantMap>
#include <vector>

#include "dictation/support/DictationTestDoubles.h"
#include "screens/insights/InsightsViewModel.h"
#include "insights/InsightsModelServices.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "settings/SettingsModelRig.h"
#include "support/EnglishLocale.h"
#include "models/InertModelManagerCallbacks.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "screens/models/ModelManagerViewModel.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace pellumar::app {
namespace {

using settingstest::Rig;

using testing::english;

// The rig is declared before the page, so the page is destroyed first. The signal handler and the
// navigate callback capture this, so a Page has to stay where it was constructed.
struct Page {
  Rig rig;
  int overlayChanges = 0;
  std::vector<OverviewDestination> destinations;
  std::unique_ptr<OverviewScreen> page;

  // Without insights the page has no usage store to read. The model manager is null here in either
  // case.
  explicit Page(InsightsViewModel* insights = nullptr) {
    auto& settings = rig.make();
    QObject::connect(&rig.notifications, &OverlayNotifications::didChange, [this] { ++overlayChanges; });
    page = std::make_unique<OverviewScreen>(OverviewScreen::Services{settings, insights, nullptr, english});
    page->setNavigate([this](OverviewDestination destination) { destinations.push_back(destination); });
  }
};

// The switch has to refuse in its setter as well as look disabled, so the test calls
// setLiveTranscript() in both states and compares the traces each call leaves.
TEST(OverviewScreen, TheLiveTranscriptSwitchIsIgnoredWhileADictationRuns) {
  Page p;
  p.rig.dictating = true;
  // The page takes up a change of rig.dictating through this call, so it follows each change of
  // the flag.
  p.page->refreshDictationActive();
  EXPECT_FALSE(p.page->liveTranscriptSwitchEnabled());
  EXPECT_EQ(p.page->liveTranscriptTooltip(), QStringLiteral("Unavailable while dictating."));

  p.page->setLiveTranscript(true);
  // The key has to be absent, which is stricter than reading as false.
  EXPECT_FALSE(p.rig.defaults->contains(LiveDictationPreferences::previewKey)) << "nothing stored";
  EXPECT_FALSE(p.rig.model->livePreviewEnabled());
  EXPECT_EQ(p.overlayChanges, 0) << "the overlay hears of nothing";

  p.rig.dictating = false;
  p.page->refreshDictationActive();
  EXPECT_TRUE(p.page->liveTranscriptSwitchEnabled());
  EXPECT_TRUE(p.page->liveTranscriptTooltip().isEmpty());

  p.page->setLiveTranscript(true);
  EXPECT_EQ(p.rig.defaults->boolValue(LiveDictationPreferences::previewKey), true);
  // One key holds the switch: the overlay reads the one the dictation reads.
  EXPECT_FALSE(p.rig.defaults->contains(QStringLiteral("Pellumar.overlay.livePreviewEnabled")));
  EXPECT_TRUE(p.rig.model->livePreviewEnabled());
  EXPECT_EQ(p.overlayChanges, 1);
  EXPECT_FALSE(p.page->pillSize().adjustable()) << "the pill grows with the words now";
}

// A known name is stored, reaches the model and is announced once. An unknown name changes
// nothing, so the count of announcements stays at 1.
TEST(OverviewScreen, APositionIsStoredAndAnnouncedByItsName) {
  Page p;
  p.page->choosePosition(QStringLiteral("topLeft"));
  EXPECT_EQ(p.rig.defaults->stringValue(OverlayPreferences::hudPositionKey), QStringLiteral("topLeft"));
  EXPECT_EQ(p.rig.model->recordingHUDPosition(), RecordingHUDPosition::topLeft);
  EXPECT_EQ(p.overlayChanges, 1);
  p.page->choosePosition(QStringLiteral("nowhere"));
  EXPECT_EQ(p.rig.model->recordingHUDPosition(), RecordingHUDPosition::topLeft);
  EXPECT_EQ(p.overlayChanges, 1);

  QStringList names;
  // Compares names and order together: the top row from left to right, then the bottom row.
  for (const QVariant& row : OverviewScreen::positions()) names << row.toMap().value(QStringLiteral("displayName")).toString();
  EXPECT_EQ(names, (QStringList{"Top left", "Top middle", "Top right", "Bottom left", "Bottom middle", "Bottom right"}));
}

// The destinations are collected in call order, so a swapped pair of targets would fail as well.
TEST(OverviewScreen, TheUsageCardsLeadToInsightsAndTheModelCardToModels) {
  Page p;
  p.page->openInsights();
  p.page->openModels();
  EXPECT_EQ(p.destinations, (std::vector<OverviewDestination>{OverviewDestination::insights, OverviewDestination::models}));
  EXPECT_EQ(p.page->modelName(), QStringLiteral("Not installed")) << "no model manager, no engine";
  EXPECT_EQ(p.page->activityTooltip(), QStringLiteral("Daily activity over the last 30 days"));
}

// Writes two dictations of three words, one today and one yesterday, and follows them to the
// cards: 3 words today, 1 dictation today, a streak of 2 days, and 3 + 3 = 6 words in the caption
// for the week.
TEST(OverviewScreen, TheCardsShowTheSnapshotReadFromTheStore) {
  testing::TemporaryHistoryAccess history;
  // Late today, so that an hour before is today whenever the test runs.
  const QDateTime now(QDate::currentDate(), QTime(23, 0));
  // The services get the same fixed clock that dates the dictations, so both sides agree on what
  // today is.
  InsightsViewModel insights(testing::insightsModelServices(history, [now] { return now; }));
  Page p(&insights);
  const auto figures = [&] {
    QStringList shown;
    for (const QVariant& card : p.page->cardRows()) shown << card.toMap().value(QStringLiteral("figure")).toString();
    return shown;
  };
  // Before anything is stored the cards show zeros, not blanks.
  EXPECT_EQ(figures(), (QStringList{"0", "0", "0"}));

  // history.vault is dereferenced on the next line, so the vault has to be resolved first.
  history.resolveVault([](auto opened) { ASSERT_TRUE(opened); });
  storage::DictationVault& vault = *history.vault;
  // 22:00 today and 23:00 yesterday, given the clock above.
  for (const QDateTime& startedAt : {now.addSecs(-3600), now.addDays(-1)}) {
    const QUuid id = QUuid::createUuid();
    ASSERT_TRUE(vault.begin({id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                             std::nullopt, storage::DictationCategory::other, vault.recoveryAudioPath(id)}));
    // Each dictation goes through the steps in their order: begun, transcribing, transcript
    // stored, inserted.
    ASSERT_TRUE(vault.markTranscribing(id, 60));
    const QString text = QStringLiteral("three small words");
    ASSERT_TRUE(vault.storeTranscript(id, text, text, startedAt.addSecs(60), 0, false, 1));
    ASSERT_TRUE(vault.markInsertion(id, storage::DictationStatus::inserted));
  }
  // The dictations went straight into the vault, past the page; appeared() is what the new figures
  // are expected after.
  p.page->appeared();
  EXPECT_EQ(figures(), (QStringList{"3", "1", "2"}));
  const QVariantMap words = p.page->cardRows().front().toMap();
  EXPECT_EQ(words.value(QStringLiteral("caption")).toString(), QStringLiteral("6 in the last 7 days"));
  const QVariantList series = words.value(QStringLiteral("series")).toList();
  // Also guards the index 28 used below. The last entry is today and the one before it yesterday.
  ASSERT_EQ(series.size(), 30);
  EXPECT_EQ(series.back().toDouble(), 3.0);
  EXPECT_EQ(series[28].toDouble(), 3.0);
  EXPECT_FALSE(series.front().isValid()) << "before the calendar begins";
}

// What the Nemotron switch offers: the engine's file must be installed and be one this computer runs.
struct NemotronRow {
  // Becomes part of the test's name, where GoogleTest accepts only letters, digits and
  // underscores.
  const char* name;
  // Decides whether the engine's id is listed among the local runners.
  bool runsHere;
  bool installed;
  bool available;
  // Shown in both states: what the switch does when it is available, otherwise the reason why it
  // is not.
  QString detail;
};

class OverviewNemotronStreaming : public ::testing::TestWithParam<NemotronRow> {};

// Puts a small file where the catalogue looks for the engine, pins the engine to it and then takes
// away what the row lacks: the file or the local runner.
TEST_P(OverviewNemotronStreaming, TheSwitchIsOfferedOnlyWhereTheInstalledFileRunsAndSaysWhyNot) {
  const NemotronRow& row = GetParam();
  const QString& id = EngineIdentifiers::nemotronSpeech;
  QTemporaryDir home;
  ASSERT_TRUE(home.isValid());
  auto locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
  const QString folder = *VerifiedModelCatalog::modelsDirectory(*locations);
  ASSERT_TRUE(QDir().mkpath(folder));
  const QString filename = VerifiedEngineCatalog::engine(id)->downloadFilename().value_or(QString());
  ASSERT_FALSE(filename.isEmpty());
  const QString path = QDir(folder).filePath(filename);
  {
    // The inner block closes the file, and so flushes its 4 + 512 bytes, before the path is used
    // for pinning.
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QByteArray("lmgg") + QByteArray(512, '\x2a'));
  }
  auto pinned = pellumar::testing::TestCatalogue::servedEngine(id, path, QUrl(QStringLiteral("https://127.0.0.1/n")), filename);
  ASSERT_TRUE(pinned);
  // Removed only after pinning, so each row gets its catalogue entry in the same way and differs
  // just in what is on disk.
  if (!row.installed) {
    ASSERT_TRUE(QFile::remove(path));
  }

  // Needed for its rig; the page under test is the one built below with the model manager.
  Page p;
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = p.rig.defaults;
  dependencies.locations = locations;
  dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
  dependencies.catalogue = {VerifiedModelCatalog::allModels(), {*pinned}};
  dependencies.verificationCache = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  if (row.runsHere) dependencies.localRunners = {id};
  // The words this desktop gives where the file cannot run.
  dependencies.unavailableReasons = {{id, QStringLiteral("No runtime here reads this file.")}};
  ModelManagerViewModel models(std::move(dependencies), modelstest::inertCallbacks());
  // Declared after the models and the rig it is given, and therefore destroyed before them.
  OverviewScreen page(OverviewScreen::Services{*p.rig.model, nullptr, &models, english});

  EXPECT_EQ(page.nemotronStreamingAvailable(), row.available);
  EXPECT_EQ(page.nemotronStreamingDetail(), row.detail);
  // Called even where the switch is not offered: the setter must then leave both the model and the
  // store switched off.
  page.setNemotronStreaming(true);
  EXPECT_EQ(p.rig.model->nemotronStreamingPreviewEnabled(), row.available);
  // A missing key counts as off here, since a refused switch may leave nothing behind.
  EXPECT_EQ(p.rig.defaults->boolValue(LiveDictationPreferences::nemotronStreamingKey).value_or(false), row.available);
  if (row.available) {
    page.setNemotronStreaming(false);
    // Turning the switch off stores an explicit false; an absent key would compare unequal.
    EXPECT_EQ(p.rig.defaults->boolValue(LiveDictationPreferences::nemotronStreamingKey), false);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Files, OverviewNemotronStreaming,
    ::testing::Values(
        NemotronRow{"installedAndRunsHere", true, true, true,
                    QStringLiteral("English dictation whose engine cannot stream shows the words as they are heard. "
                                   "Not used with commit on pause.")},
        NemotronRow{"notInstalled", true, false, false,
                    QStringLiteral("Download Nemotron 3.5 on the Models page to stream the live transcript.")},
        NemotronRow{"installedButNoRuntimeHere", false, true, false, QStringLiteral("No runtime here reads this file.")}),
    [](const ::testing::TestParamInfo<NemotronRow>& info) { return std::string(info.param.name); });

// Having no manager at all gives its own sentence, different from the one for a file that is not
// installed.
TEST(OverviewScreen, WithoutAModelManagerTheNemotronSwitchIsNotOffered) {
  Page p;
  EXPECT_FALSE(p.page->nemotronStreamingAvailable());
  EXPECT_EQ(p.page->nemotronStreamingDetail(), QStringLiteral("The Nemotron model is not installed."));
}

}  // namespace
}  // namespace pellumar::app
