// What the settings window's callbacks change in the running application: the language profile
// from the first-run flow and from the settings, a chosen model that must pass its check, the
// history switch while dictations are open, and the first-run test's cancel.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "pellumar/core/catalog/ModelProfileTransition.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "shell/SettingsWindowWiring.h"

namespace pellumar::app {
namespace {

const LanguageProfile french{QStringLiteral("fr")};

class SettingsWindowWiringTest : public ::testing::Test {
 protected:
  SettingsWindowWiringTest() {
    ModelManagerViewModel::Dependencies dependencies;
    dependencies.defaults = identity;
    dependencies.locations = locations;
    dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
    ModelDownloadTransport transport;
    transport.hub = {QStringLiteral("127.0.0.1"), 9};
    dependencies.downloader = VerifiedModelDownloader(transport);
    dependencies.catalogue = {VerifiedModelCatalog::allModels(), VerifiedEngineCatalog::engines()};
    models = std::make_unique<ModelManagerViewModel>(
        std::move(dependencies),
        ModelManagerViewModel::Callbacks{[this](const VerifiedModel& model, const LanguageProfile& profile) {
                                           return wiring().applyConfiguration(model, profile);
                                         },
                                         {}, {}});
  }

  SettingsWindowWiring& wiring() {
    if (!wiring_) {
      const auto commitProfile = [this](const LanguageProfile& profile) -> Status<QString> {
        committed.push_back(profile);
        LanguagePreferences::save(profile, *identity);
        return Done{};
      };
      SettingsWindowWiring::Controllers controllers{
          *identity,
          state,
          *models,
          onboarding,
          locations,
          [] { return static_cast<SettingsViewModel*>(nullptr); },
          commitProfile,
          [this](const LanguageProfile&) { return otherEngineServes; },
          [this] { ++engineBuilds; },
          [this] { return open; },
          [this](const QUuid& id) { notPersisted.push_back(id); },
          [this] { return testRuns; },
          [this] { ++cancels; }};
      wiring_.emplace(std::move(controllers));
    }
    return *wiring_;
  }

  // A model of the catalogue's shape whose file lies in the models folder: intact, or damaged
  // (the same size, other bytes than its digest says).
  VerifiedModel modelOnDisk(bool intact) {
    const QString folder = *VerifiedModelCatalog::modelsDirectory(*locations);
    QDir().mkpath(folder);
    const QByteArray pinned(4096, 'a');
    VerifiedModel model;
    model.id = QStringLiteral("generated-multilingual");
    model.displayName = QStringLiteral("Generated");
    model.filename = intact ? QStringLiteral("ggml-generated.bin") : QStringLiteral("ggml-generated-damaged.bin");
    model.languageCapability = ModelLanguageCapability::multilingual;
    model.sourceRepository = QStringLiteral("pellumar-tests/generated");
    model.sourceRevision = QStringLiteral("0123456789abcdef0123456789abcdef01234567");
    model.sha256 = QString::fromLatin1(QCryptographicHash::hash(pinned, QCryptographicHash::Sha256).toHex());
    model.fileSizeBytes = pinned.size();
    QFile file(QDir(folder).filePath(model.filename));
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(intact ? pinned : QByteArray(4096, 'b'));
    return model;
  }

  QTemporaryDir support;
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  InMemorySettingsStore standard;
  std::shared_ptr<const FileLocations> locations = std::make_shared<platform::FakeFileLocations>(support.path());
  AppState state{standard, *identity, nullptr, nullptr};
  OnboardingViewModel onboarding{false};
  std::unique_ptr<ModelManagerViewModel> models;
  std::optional<SettingsWindowWiring> wiring_;
  std::vector<LanguageProfile> committed;
  bool otherEngineServes = false;
  int engineBuilds = 0;
  std::vector<QUuid> open;
  std::vector<QUuid> notPersisted;
  bool testRuns = false;
  int cancels = 0;
};

TEST_F(SettingsWindowWiringTest, TheLanguageChoiceIsSavedAtOnceInTheFirstRunAndNeedsAModelInTheSettings) {
  struct Case {
    const char* what;
    bool onboardingShown;
    bool otherEngineServes;
    bool succeeds;
    bool saved;
  };
  const std::vector<Case> rows{
      {"first run, no Whisper model serves it", true, false, true, true},
      {"settings, an engine that needs no Whisper model serves it", false, true, true, true},
      {"settings, the Whisper model it needs is not installed", false, false, false, false},
  };
  for (const Case& row : rows) {
    LanguagePreferences::save(LanguageProfile::english(), *identity);
    ModelSelectionPreferences::save(VerifiedModelCatalog::allModels().front(), *identity);
    const auto modelBefore = identity->object(ModelSelectionPreferences::preferenceKey);
    wiring_.reset();
    committed.clear();
    engineBuilds = 0;
    onboarding.setPresented(row.onboardingShown);
    otherEngineServes = row.otherEngineServes;
    models->setErrorMessage(QStringLiteral("an earlier failure"));
    const Status<QString> result = wiring().applyLanguageProfile(french);
    EXPECT_EQ(result.hasValue(), row.succeeds) << row.what;
    EXPECT_EQ(LanguagePreferences::load(*identity) == french, row.saved) << row.what;
    EXPECT_EQ(identity->object(ModelSelectionPreferences::preferenceKey), modelBefore) << row.what << ": the model stays";
    if (row.succeeds) {
      EXPECT_EQ(committed.size(), 1u) << row.what;
      EXPECT_EQ(engineBuilds, 1) << row.what;
    } else {
      EXPECT_TRUE(result.error().contains(QStringLiteral("French"))) << row.what << ": " << result.error().toStdString();
      EXPECT_EQ(models->errorMessage(), result.error()) << row.what << ": the model manager's reason";
    }
    if (row.otherEngineServes) {
      EXPECT_EQ(models->errorMessage(), std::nullopt) << row.what;
    }
  }
}

TEST_F(SettingsWindowWiringTest, AModelWhoseFileFailsItsCheckStoresNothing) {
  LanguagePreferences::save(LanguageProfile::english(), *identity);
  const auto damaged = wiring().applyConfiguration(modelOnDisk(false), french);
  EXPECT_FALSE(damaged.hasValue());
  EXPECT_FALSE(identity->contains(ModelSelectionPreferences::preferenceKey));
  EXPECT_EQ(LanguagePreferences::load(*identity), LanguageProfile::english());
  EXPECT_TRUE(committed.empty());

  const auto intact = wiring().applyConfiguration(modelOnDisk(true), french);
  ASSERT_TRUE(intact.hasValue()) << intact.error().toStdString();
  EXPECT_EQ(identity->stringValue(ModelSelectionPreferences::preferenceKey), QStringLiteral("generated-multilingual"));
  EXPECT_EQ(LanguagePreferences::load(*identity), french);
}

TEST_F(SettingsWindowWiringTest, HistorySwitchedOffMarksEveryOpenRecordAndSwitchedOnNothing) {
  const QUuid recording = QUuid::createUuid();
  const QUuid underReview = QUuid::createUuid();
  open = {recording, underReview};
  storage::HistoryPreferences(*identity).setHistoryEnabled(true);
  wiring().handlePrivacyChanged();
  EXPECT_TRUE(notPersisted.empty());
  storage::HistoryPreferences(*identity).setHistoryEnabled(false);
  wiring().handlePrivacyChanged();
  EXPECT_EQ(notPersisted, (std::vector<QUuid>{recording, underReview}));
  // Idle: nothing open, nothing marked.
  open.clear();
  notPersisted.clear();
  wiring().handlePrivacyChanged();
  EXPECT_TRUE(notPersisted.empty());
}

TEST_F(SettingsWindowWiringTest, CancelTestCancelsOnlyTheFirstRunsOwnTestDictation) {
  wiring().cancelTest();
  EXPECT_EQ(cancels, 0);
  testRuns = true;
  wiring().cancelTest();
  EXPECT_EQ(cancels, 1);
}

TEST_F(SettingsWindowWiringTest, ALanguageIsOfferedWhenAnInstalledModelOrAnotherEngineServesIt) {
  EXPECT_FALSE(wiring().canUseLanguage(french));
  otherEngineServes = true;
  EXPECT_TRUE(wiring().canUseLanguage(french));
}

}  // namespace
}  // namespace pellumar::app
