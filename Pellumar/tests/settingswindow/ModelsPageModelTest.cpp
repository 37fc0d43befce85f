/*
 * Checks the models page in two settings. The fixture's tests hand it complete inputs through
 * setInputs, read back the rows and texts it makes of them, and record what its actions ask for;
 * the language action answers with new inputs, which closes the loop. The last test puts the page
 * over a model manager instead, where the test never calls setInputs and the manager's changes
 * have to reach the page by themselves.
 */
#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <algorithm>
#include <functional>

#include "models/InertModelManagerCallbacks.h"
#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "screens/settingswindow/ModelsPageModel.h"

namespace pellumar::app {
namespace {

const QString small = EngineIdentifiers::whisperSmall;
const QString large = EngineIdentifiers::whisperLargeV3Turbo;

// Sets just the two catalogues and leaves the other inputs at their defaults, so that a test names
// only what it is about.
ModelsPageInputs catalogueInputs() {
  ModelsPageInputs inputs;
  inputs.whisperModels = VerifiedModelCatalog::allModels();
  inputs.engines = VerifiedEngineCatalog::engines();
  return inputs;
}

// Goes through the groups in order and gives the first row with this id, or an empty map. An empty
// map answers value() with an invalid QVariant, so a missing row shows up as an empty string or
// false in the expectation, not as a crash.
QVariantMap rowIn(const QVariantList& groups, const QString& id) {
  for (const QVariant& group : groups) {
    for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList()) {
      if (row.toMap().value(QStringLiteral("id")).toString() == id) return row.toMap();
    }
  }
  return {};
}

class ModelsPageModelTest : public ::testing::Test {
 protected:
  // Built on the first call, not with the fixture, so that a test can fill `defaults` beforehand.
  // Later calls give the same page.
  ModelsPageModel& page() {
    if (!page_) {
      ModelsPageModel::Actions actions;
      actions.selectEngine = [this](const QString& id) { chosen.push_back(id); };
      actions.cancelDownload = [this](const QString& id) { cancelled.push_back(id); };
      actions.refresh = [this] { ++refreshes; };
      // The settings keep what they are asked for, as an accepting application would.
      actions.setLanguageProfile = [this](const LanguageProfile& profile) {
        asked.push_back(profile);
        // Starts over from the catalogues: of what the test gave setInputs before, such as
        // installed models or hardware, nothing is carried over.
        auto inputs = catalogueInputs();
        inputs.languageProfile = profile;
        page_->setInputs(inputs);
      };
      page_ = std::make_unique<ModelsPageModel>(defaults, std::move(actions));
    }
    return *page_;
  }

  InMemorySettingsStore defaults;
  std::vector<QString> chosen;
  std::vector<QString> cancelled;
  int refreshes = 0;
  std::vector<LanguageProfile> asked;
  // Last, so that it is destroyed before the store and the records that its actions write to.
  std::unique_ptr<ModelsPageModel> page_;
};

TEST_F(ModelsPageModelTest, RowsCarryTheirStateAndThePressesGoBack) {
  auto inputs = catalogueInputs();
  inputs.installedModelIDs.insert(small);
  inputs.downloads[large] = {0.42, false, false};
  // A second download runs beside the first, to tell a cancel of one row from a cancel of both.
  inputs.downloads[EngineIdentifiers::whisperLargeV3] = {0.1, false, false};
  inputs.errorMessage = QStringLiteral("The download was cut off.");
  int changes = 0;
  QObject::connect(&page(), &ModelsPageModel::contentChanged, [&] { ++changes; });
  page().setInputs(inputs);
  EXPECT_EQ(changes, 1);

  const QVariantMap downloading = rowIn(page().voiceGroups(), large);
  EXPECT_EQ(downloading.value("action").toString(), "cancel");
  EXPECT_TRUE(downloading.value("downloading").toBool());
  EXPECT_DOUBLE_EQ(downloading.value("progress").toDouble(), 0.42);
  EXPECT_EQ(rowIn(page().voiceGroups(), small).value("action").toString(), "use");
  const QVariantMap unsupported = rowIn(page().voiceGroups(), EngineIdentifiers::parakeetTDTv3);
  EXPECT_EQ(unsupported.value("action").toString(), "unsupported");
  EXPECT_EQ(unsupported.value("unsupportedReason").toString(),
            "NVIDIA Parakeet TDT 0.6B V3 is not supported on this computer.");
  EXPECT_EQ(page().errorMessage(), "The download was cut off.");
  EXPECT_EQ(page().voiceInstalledCount(), 1);
  // No engine is named active in these inputs, and an installed model alone does not make one so.
  EXPECT_FALSE(page().activeRow().isValid());

  page().choose(small);
  EXPECT_EQ(chosen, std::vector<QString>{small});
  // A row's Cancel ends only that row's download.
  page().cancelDownload(large);
  EXPECT_EQ(cancelled, std::vector<QString>{large});
}

// The model manager tells the page of changes that no row shows; told again, the page's lists
// would make every row anew. What does show is told each time.
TEST_F(ModelsPageModelTest, InputsThatChangeNothingShownTellNoChange) {
  auto inputs = catalogueInputs();
  inputs.downloads[large] = {0.42, false, false};
  int changes = 0;
  QObject::connect(&page(), &ModelsPageModel::contentChanged, [&] { ++changes; });
  page().setInputs(inputs);
  ASSERT_EQ(changes, 1);
  page().setInputs(inputs);
  EXPECT_EQ(changes, 1) << "the same inputs again";
  // A model no row offers shows the same page.
  inputs.installedModelIDs.insert(QStringLiteral("no-such-model"));
  page().setInputs(inputs);
  EXPECT_EQ(changes, 1) << "a model no row shows";

  // The cases share one `inputs` and each adds to it, so each setInputs differs from the one
  // before in a single shown thing: the first moves the progress from 0.42 to 0.43.
  struct Case {
    const char* what;
    std::function<void(ModelsPageInputs&)> change;
  };
  const Case cases[] = {
      {"a download's progress", [](ModelsPageInputs& in) { in.downloads[large] = {0.43, false, false}; }},
      {"an installed model", [](ModelsPageInputs& in) { in.installedModelIDs.insert(small); }},
      {"an error", [](ModelsPageInputs& in) { in.errorMessage = QStringLiteral("The download was cut off."); }},
      {"the language", [](ModelsPageInputs& in) { in.languageProfile = LanguageProfile::english(); in.languageProfile.inputLanguageCode = QStringLiteral("de"); }},
  };
  for (const Case& c : cases) {
    // Compared with the count just before, as earlier cases have already added theirs; a change
    // must be told exactly once.
    const int before = changes;
    c.change(inputs);
    page().setInputs(inputs);
    EXPECT_EQ(changes, before + 1) << c.what;
  }
}

TEST_F(ModelsPageModelTest, ASelectedRowShowsNoBadge) {
  auto inputs = catalogueInputs();
  inputs.installedModelIDs.insert(EngineIdentifiers::parakeetUltra);
  page().setInputs(inputs);
  QVariantMap ultra = rowIn(page().voiceGroups(), EngineIdentifiers::parakeetUltra);
  EXPECT_EQ(ultra.value("badge").toString(), "New");
  // The same installed model, now the active one: it is given as activeRow, and its badge goes.
  inputs.activeEngineID = EngineIdentifiers::parakeetUltra;
  page().setInputs(inputs);
  ultra = page().activeRow().toMap();
  EXPECT_EQ(ultra.value("id").toString(), EngineIdentifiers::parakeetUltra);
  EXPECT_EQ(ultra.value("badge").toString(), "");
  EXPECT_EQ(ultra.value("action").toString(), "active");
}

TEST_F(ModelsPageModelTest, OneRowIsOpenAtATime) {
  page().toggle(small);
  EXPECT_EQ(page().expandedID(), small);
  page().toggle(large);
  EXPECT_EQ(page().expandedID(), large);
  // Toggling the open row closes it; an empty id stands for no open row.
  page().toggle(large);
  EXPECT_EQ(page().expandedID(), "");
}

TEST_F(ModelsPageModelTest, TheMemoryModeIsReadOnceAndSavedOnEachChoice) {
  // Must come before the first page() call, which constructs the page, or the stored mode would
  // arrive too late to be read.
  defaults.setString(MemoryModePreferences::key, QStringLiteral("lowest"));
  EXPECT_EQ(page().memoryMode(), "lowest");
  EXPECT_EQ(page().memoryDetail(), "Models leave memory as soon as your text is inserted.");
  page().setMemoryMode(QStringLiteral("fastest"));
  EXPECT_EQ(page().memoryMode(), "fastest");
  EXPECT_EQ(page().memoryDetail(), "Models stay ready for 5 minutes after you dictate.");
  EXPECT_EQ(defaults.stringValue(MemoryModePreferences::key), QStringLiteral("fastest"));
  // Not a mode: nothing changes.
  page().setMemoryMode(QStringLiteral("forever"));
  EXPECT_EQ(defaults.stringValue(MemoryModePreferences::key), QStringLiteral("fastest"));
  ASSERT_EQ(page().memoryOptions().size(), 3);
  EXPECT_EQ(page().memoryOptions().at(1).toMap().value("title").toString(), "Balanced");
}

TEST_F(ModelsPageModelTest, TheLanguageSectionAsksTheSettingsAndShowsWhatTheyKept) {
  auto inputs = catalogueInputs();
  inputs.languageProfile = LanguageProfile::english();
  // 16ULL << 30 is 17179869184 bytes, or 16 GiB; the result would not fit a 32-bit int.
  inputs.hardware = HardwareProfile(16ULL << 30, 8, QStringLiteral("x86_64"), 0);
  page().setInputs(inputs);
  EXPECT_EQ(page().spokenLanguage(), "en");
  EXPECT_TRUE(page().recommendation().toMap().value("title").toString().startsWith("For English, Pellumar recommends"));

  page().setSpokenLanguage(QStringLiteral("hinglish"));
  EXPECT_EQ(page().spokenLanguage(), "hinglish");
  EXPECT_FALSE(page().translatesToEnglish());
  EXPECT_FALSE(page().recommendation().isValid()) << "no recommendation for Hinglish";
  page().setTranslatesToEnglish(true);
  EXPECT_TRUE(page().translatesToEnglish());
  page().setTranslatesToEnglish(false);
  // Asking again for what is shown changes nothing.
  page().setTranslatesToEnglish(false);
  page().setSpokenLanguage(QStringLiteral("hinglish"));
  // Three requests for five calls: Hinglish, then Hindi with English translation, then Hinglish
  // again. The last two calls asked for what was already shown.
  const std::vector<LanguageProfile> expected{
      LanguageProfile::hinglish(), {QStringLiteral("hi"), TranscriptionOutputMode::englishTranslation}, LanguageProfile::hinglish()};
  EXPECT_EQ(asked, expected);
  EXPECT_TRUE(page().translationNote().startsWith("Needs Whisper Small or larger"));
  const auto options = page().spokenLanguageOptions();
  EXPECT_TRUE(std::any_of(options.begin(), options.end(), [](const QVariant& option) {
    return option.toMap().value("value").toString() == "hinglish" && option.toMap().value("title").toString() == "Hinglish";
  }));
}

TEST(ModelsPageOverTheManager, ThePageFollowsTheManager) {
  // Declared first, so that the folder is removed only after the page and the manager are gone.
  QTemporaryDir home;
  auto defaults = std::make_shared<InMemorySettingsStore>();
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = defaults;
  dependencies.locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
  dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
  ModelDownloadTransport transport;
  // The loopback host, so a download would not leave this machine.
  transport.hub = {QStringLiteral("127.0.0.1"), 9};
  dependencies.downloader = VerifiedModelDownloader(transport);
  // `dependencies` is moved from here, but the local `defaults` still shares the store, which the
  // page is given next.
  ModelManagerViewModel manager(std::move(dependencies), modelstest::inertCallbacks());
  auto page = ModelsPageModel::forModelManager(manager, *defaults);
  EXPECT_EQ(page->errorMessage(), "");
  // An engine this computer cannot run is refused with its reason, and the page shows it.
  manager.selectEngine(EngineIdentifiers::parakeetTDTv3, true);
  EXPECT_EQ(page->errorMessage(), "NVIDIA Parakeet TDT 0.6B V3 is not supported on this computer.");
  EXPECT_EQ(rowIn(page->voiceGroups(), small).value("action").toString(), "download");
}

}  // namespace
}  // namespace pellumar::app
