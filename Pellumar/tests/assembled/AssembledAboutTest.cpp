// The assembled application's About page: its update check, its support report and the
// application's own artwork.
#include <gtest/gtest.h>

#include <QImage>
#include <QLoggingCategory>
#include <QTemporaryDir>

#include "AssembledApplicationFixture.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/updates/UpdatePreferences.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/onboarding/OnboardingOrbitPainter.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/brand/BrandAssets.h"
#include "screens/brand/ModelBrandMark.h"

namespace pellumar::app::assembled {
namespace {

// The About page's update check on this system says where updates come from, two quick asks make
// one check, and the automatic switch is what the next start reads.
TEST_F(AssembledApplicationTest, TheAboutPagesUpdateCheckSaysWhereUpdatesComeFromAndItsSwitchOutlivesARestart) {
  ASSERT_NO_FATAL_FAILURE(launch());
  AboutScreen* about = app->settingsWindow()->aboutPage();
  ASSERT_NE(about, nullptr);
  ASSERT_EQ(about->updates(), app->updatesViewModel());
  EXPECT_TRUE(app->updater()->hasStarted()) << "the launch starts the updater";
  EXPECT_EQ(about->versionLine(), QStringLiteral("Version %1 (%2)").arg(UpdatesViewModel::bundleVersion(),
                                                                          UpdatesViewModel::bundleBuild()));
  AppUpdater* updater = about->updates()->updater();
  updater->checkForUpdates();
  updater->checkForUpdates();
  ASSERT_TRUE(waitUntil([&] { return updater->showsAlert(); }, longWaitMs));
  EXPECT_EQ(updater->alertMessage(), QStringLiteral("Update Error!"));
  EXPECT_EQ(updater->alertInformativeText(),
            QStringLiteral("Updates are not available on this system. Install a newer Pellumar the way you installed this one."));
  EXPECT_TRUE(waitUntil([&] { return about->updates()->updateInProgress(); }, longWaitMs));
  updater->acknowledgeAlert();
  ASSERT_TRUE(waitUntil([&] { return !about->updates()->updateInProgress(); }, longWaitMs));
  // A second check would be a zero-delay timer, or an alert posted here.
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_FALSE(updater->showsAlert()) << "two asks made one check";

  about->updates()->setAutomaticEnabled(false);
  identity->waitUntilWritten();
  EXPECT_EQ(platform::JsonFileSettingsStore(settingsFile).boolValue(UpdatePreferences::automaticKey), false);
  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  identity = std::make_shared<platform::JsonFileSettingsStore>(settingsFile);
  standard = std::make_shared<platform::JsonFileSettingsStore>(standardFile);
  ASSERT_NO_FATAL_FAILURE(launch());
  EXPECT_FALSE(app->updatesViewModel()->automaticEnabled());
  EXPECT_FALSE(app->updater()->automaticallyCheckForUpdates());
}

// "Copy Report" on the About page leaves this run's support report, and only it, on the clipboard.
TEST_F(AssembledApplicationTest, CopyReportLeavesThisRunsSupportReportOnTheClipboard) {
  ASSERT_NO_FATAL_FAILURE(launch());
  LanguagePreferences::save(LanguageProfile{QStringLiteral("de")}, *identity);
  UpdatePreferences::setAutomaticEnabled(false, *identity);
  AboutScreen* about = app->settingsWindow()->aboutPage();
  ASSERT_NE(about, nullptr);
  about->copyReport();
  const auto text = pasteboard->text();
  ASSERT_TRUE(text);
  EXPECT_EQ(pasteboard->items().size(), 1u);
  const QStringList lines = text->split(u'\n');
  ASSERT_EQ(lines.size(), 11) << text->toStdString() << ": ten lines, no models folder yet";
  EXPECT_EQ(lines[0], QStringLiteral("Pellumar ") + UpdatesViewModel::bundleVersion() + QStringLiteral(" (") +
                          UpdatesViewModel::bundleBuild() + u')');
  EXPECT_TRUE(lines[1].contains(QStringLiteral(", kernel "))) << lines[1].toStdString();
  EXPECT_TRUE(lines[2].startsWith(QStringLiteral("Machine: "))) << lines[2].toStdString();
  EXPECT_EQ(lines[4], QStringLiteral("Dictation language: de"));
  EXPECT_EQ(lines[5], QStringLiteral("Voice model: automatic"));
  EXPECT_EQ(lines[9], QStringLiteral("Check for updates automatically: off"));
  EXPECT_EQ(lines[10], QString());
}

// The tensors a Parakeet decode passed through, as the recognisers' observer records them for the
// assembly, are in the report "Copy Report" leaves, after its settings and permissions.
TEST_F(AssembledApplicationTest, CopyReportCarriesTheParakeetTensorSummaries) {
  ASSERT_NO_FATAL_FAILURE(launch());
  AboutScreen* about = app->settingsWindow()->aboutPage();
  ASSERT_NE(about, nullptr);
  about->copyReport();
  ASSERT_TRUE(pasteboard->text());
  EXPECT_FALSE(pasteboard->text()->contains(QStringLiteral("Parakeet tensor"))) << "nothing observed yet";
  const auto observer = EngineRegistryAssembly::tensorDiagnosticsRecordedIn(tensors);
  QLoggingCategory::setFilterRules(QStringLiteral("com.pellumar.app.ParakeetTensors.debug=true"));
  const auto observe = observer();
  QLoggingCategory::setFilterRules(QString());
  ASSERT_TRUE(observe.has_value());
  (*observe)(QStringLiteral("encoder"), {0.5f, 1.5f});
  about->copyReport();
  const auto text = pasteboard->text();
  ASSERT_TRUE(text);
  const QStringList lines = text->split(u'\n');
  ASSERT_EQ(lines.size(), 12) << text->toStdString();
  EXPECT_EQ(lines[9].left(32), QStringLiteral("Check for updates automatically:"));
  EXPECT_EQ(lines[10], QStringLiteral("Parakeet tensor encoder: values: 2 not finite: 0 min: 0.5 max: 1.5 mean: 1"));
}

// The "Copied" labels of the About page's report and of the Keyboard page's links turn back on
// their own, on the timers the application gives them.
TEST_F(AssembledApplicationTest, TheCopiedLabelsOfTheReportAndTheDictationLinksTurnBack) {
  ASSERT_NO_FATAL_FAILURE(launch());
  AboutScreen* about = app->settingsWindow()->aboutPage();
  ASSERT_NE(about, nullptr);
  about->copyReport();
  EXPECT_TRUE(about->copiedReport());
  EXPECT_TRUE(waitUntil([&] { return !about->copiedReport(); }, longWaitMs));

  KeyboardScreen* keyboard = app->settingsWindow()->keyboardPage();
  ASSERT_NE(keyboard, nullptr);
  keyboard->links().copy(DictationURLAction::toggle);
  EXPECT_EQ(keyboard->links().copiedLink(), DictationURLAction::toggle);
  EXPECT_TRUE(waitUntil([&] { return !keyboard->links().copiedLink(); }, longWaitMs));
}

// The first run's artwork is the application's own, even when the folder it starts in offers
// other pictures where they used to be looked for.
TEST_F(AssembledApplicationTest, TheArtworkIsTheApplicationsOwnWhateverFolderItStartsIn) {
  QTemporaryDir working;
  QImage decoy(10, 10, QImage::Format_ARGB32);
  decoy.fill(Qt::red);
  for (const QString& path : {QStringLiteral("Resources/Brand/VornLogoCircle.png"), QStringLiteral("Brand/VornLogoCircle.png"),
                              QStringLiteral("Resources/Brand/Models/Icons/morrin-dark.png")}) {
    ASSERT_TRUE(QDir(working.path()).mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(decoy.save(working.filePath(path)));
  }
  const QString previous = QDir::currentPath();
  ASSERT_TRUE(QDir::setCurrent(working.path()));
  BrandAssets::useDefaultFolders();
  launch();
  const auto artwork = OnboardingOrbitPainter::artwork(200, 1);
  const QString icon = ModelBrands::mark(ModelBrand::morrin).value(QStringLiteral("iconSource")).toString();
  QDir::setCurrent(previous);
  ASSERT_TRUE(artwork.logo);
  EXPECT_GT(artwork.logo->width(), 10) << "the shipped logo, not the decoy";
  EXPECT_FALSE(icon.isEmpty());
  EXPECT_FALSE(icon.contains(working.path())) << icon.toStdString();
}

}  // namespace
}  // namespace pellumar::app::assembled
