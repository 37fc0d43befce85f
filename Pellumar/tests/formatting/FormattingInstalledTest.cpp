/*
 * Runs the model manager and the Formatting page over a temporary models folder to check when a
 * formatting bundle on disk counts as installed, is offered and is counted among the downloads.
 * SetUp() fixes the folder, describes the bundle and saves its model as the user's choice; build()
 * then creates the manager, the settings and the page over one shared store, and install() writes
 * the files. Files present before build() show at once, while files written later show only after
 * the manager's background refresh has finished.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "models/InertModelManagerCallbacks.h"
#include "../settings/InertSettingsCallbacks.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {
namespace {

using C = VornPolishModelChoice;
// One id serves the bundle, the runner set given to build() and the download query, so a runner
// counts as this bundle's own.
const QString cavrelID = QStringLiteral("velloc-cavrel-1.0");
// Each of the bundle's two files has this size: a complete bundle holds 2000 bytes, one installed
// a byte short 1999.
constexpr qint64 fileSize = 1000;

// A model manager that knows one small tagger bundle, with or without its runner, over a
// models folder of the test's own; and the Formatting page over it.
class FormattingInstalledTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
    // Taken from the same locations object that build() hands to the manager, so install() writes
    // where the manager looks.
    modelsFolder = *VerifiedModelCatalog::modelsDirectory(*locations);
    bundle = PinnedModelSet{cavrelID, QStringLiteral("owner/cavrel"), QStringLiteral("r1"), cavrelID, {}, {}};
    bundle.files = {{QStringLiteral("config.json"), fileSize, QString()}, {QStringLiteral("weights.bin"), fileSize, QString()}};
    // Saved before a page exists, so whether the page shows this model or the rules depends only
    // on what is installed and runnable.
    VornPolishPreferences::save(C::vellocCavrel, *defaults);
  }

  // A test may call this repeatedly. The runners are fixed when the manager is constructed, so
  // trying another set takes a new manager, and with it a new page.
  void build(QSet<QString> runners) {
    ModelManagerViewModel::Dependencies dependencies;
    dependencies.defaults = defaults;
    dependencies.locations = locations;
    dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
    dependencies.catalogue = {{}, {}};
    dependencies.modelSets.formatting = {{C::vellocCavrel, bundle}};
    dependencies.localRunners = std::move(runners);
    manager = std::make_unique<ModelManagerViewModel>(std::move(dependencies), modelstest::inertCallbacks());
    SettingsViewModel::Services services;
    services.defaults = defaults;
    services.standardStore = std::make_shared<InMemorySettingsStore>();
    settings = std::make_unique<SettingsViewModel>(std::move(services), SettingsViewModel::Initial{},
                                                   settingstest::inertCallbacks());
    page = FormattingPageModel::forModelManager(*manager, *defaults, *settings);
  }

  // The bundle's files at their sizes, the last one `shortBy` bytes short.
  void install(qint64 shortBy = 0) {
    // Opening with WriteOnly truncates, so a second install() replaces a short file with a full
    // one. A failed ASSERT returns from this helper alone; callers wrap it in
    // ASSERT_NO_FATAL_FAILURE to stop as well.
    const QString folder = bundle.folder(modelsFolder);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const auto& file : bundle.files) {
      QFile out(QDir(folder).filePath(file.name));
      ASSERT_TRUE(out.open(QIODevice::WriteOnly));
      // The last file is recognised by its address, which works only because the loop binds by
      // reference. With shortBy 1, config.json gets 1000 bytes and weights.bin 999.
      const qint64 size = &file == &bundle.files.back() ? file.sizeBytes - shortBy : file.sizeBytes;
      out.write(QByteArray(size, 'x'));
    }
  }

  QTemporaryDir home;
  std::shared_ptr<platform::FakeFileLocations> locations;
  QString modelsFolder;
  PinnedModelSet bundle;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  std::unique_ptr<ModelManagerViewModel> manager;
  std::unique_ptr<SettingsViewModel> settings;
  // Built from references to the manager, the store and the settings, so it is declared after them
  // and destroyed before them.
  std::unique_ptr<FormattingPageModel> page;
};

TEST_F(FormattingInstalledTest, ABundleCountsOnlyWhenCompleteAndItsRunnerIsHere) {
  struct Case {
    const char* name;
    bool files;
    qint64 shortBy;
    bool runner;
    bool installed;
  };
  const std::vector<Case> cases{
      {"no files", false, 0, true, false},
      {"a file short", true, 1, true, false},
      {"complete, no runner here", true, 0, false, false},
      {"complete, with its runner", true, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The folder outlives each case, so files left by the one before must go first, or a case
    // without files would find some.
    QDir(bundle.folder(modelsFolder)).removeRecursively();
    if (c.files) {
      ASSERT_NO_FATAL_FAILURE(install(c.shortBy));
    }
    // Comes after the files are in place: nothing here asks for a refresh, so the manager has to
    // find them by itself.
    build(c.runner ? QSet<QString>{cavrelID} : QSet<QString>{});
    EXPECT_EQ(manager->isFormattingInstalled(C::vellocCavrel), c.installed);
    EXPECT_EQ(page->modelSelection(), VornPolishModelChoices::toString(c.installed ? C::vellocCavrel : C::rules));
    EXPECT_EQ(page->modelOptions().contains(VornPolishModelChoices::toString(C::vellocCavrel)), c.installed);
    EXPECT_EQ(VornPolishPreferences::loadChoice(*defaults), C::vellocCavrel) << "the saved choice is kept";
  }
}

TEST_F(FormattingInstalledTest, AModelArrivingIsShownAfterTheModelManagersNextLook) {
  build({cavrelID});
  EXPECT_EQ(page->modelSelection(), VornPolishModelChoices::toString(C::rules));
  ASSERT_NO_FATAL_FAILURE(install());
  EXPECT_EQ(page->modelSelection(), VornPolishModelChoices::toString(C::rules)) << "drawings do not look at the disk";
  // Only the manager is asked to look again; the page picks up the result from it without a call
  // of its own.
  pellumar::testing::waitForFinished(manager->refreshEngineInstallStatusInTheBackground());
  EXPECT_EQ(page->modelSelection(), VornPolishModelChoices::toString(C::vellocCavrel));
}

// The bundle's files name no digest: with its runner here it is used once installed, and nothing
// offers or starts its download, which could not be verified.
TEST_F(FormattingInstalledTest, AnUnpublishedBundleIsUsedWhenInstalledAndNeverFetched) {
  build({cavrelID});
  EXPECT_FALSE(manager->isFormattingPublished(C::vellocCavrel));
  EXPECT_FALSE(manager->offersDownload(cavrelID));
  // Asking anyway is refused with a message and leaves no download under way.
  manager->downloadEnhancement(C::vellocCavrel);
  EXPECT_FALSE(manager->downloadingEnhancement().has_value());
  EXPECT_EQ(manager->errorMessage(), QStringLiteral("No version of this model that runs on this computer is published yet."));
  ASSERT_NO_FATAL_FAILURE(install());
  pellumar::testing::waitForFinished(manager->refreshEngineInstallStatusInTheBackground());
  EXPECT_TRUE(manager->isFormattingInstalled(C::vellocCavrel));
  EXPECT_EQ(page->modelSelection(), VornPolishModelChoices::toString(C::vellocCavrel));
}

// The privacy page's line counts a downloaded formatting model beside the speech models: with
// only a text model here it used to read "0 models, using ... of space". A bundle a file short
// is no model, and counts for its bytes alone.
TEST_F(FormattingInstalledTest, AnInstalledFormattingModelCountsAmongTheDownloadedModels) {
  build({cavrelID});
  pellumar::testing::waitForFinished(manager->refreshEngineInstallStatusInTheBackground());
  EXPECT_EQ(manager->localDownloadedModelCount(), 0);
  EXPECT_EQ(manager->localModelsSubtitle(), QStringLiteral("0 models downloaded"));
  ASSERT_NO_FATAL_FAILURE(install(1));
  pellumar::testing::waitForFinished(manager->refreshEngineInstallStatusInTheBackground());
  EXPECT_EQ(manager->localDownloadedModelCount(), 0);
  // The short bundle still takes up space: 1000 + 999 = 1999 bytes, though the model count stays
  // 0.
  EXPECT_EQ(manager->localDownloadedModelBytes(), 2 * fileSize - 1);
  ASSERT_NO_FATAL_FAILURE(install());
  pellumar::testing::waitForFinished(manager->refreshEngineInstallStatusInTheBackground());
  EXPECT_EQ(manager->localDownloadedModelCount(), 1);
  EXPECT_EQ(manager->localDownloadedModelBytes(), 2 * fileSize);
  // Only the start is compared, which leaves the wording of the size open.
  EXPECT_TRUE(manager->localModelsSubtitle().startsWith(QStringLiteral("1 model, using "))) << manager->localModelsSubtitle().toStdString();
}

}  // namespace
}  // namespace pellumar::app
