#include <gtest/gtest.h>

#include <QPromise>

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <chrono>
#include <thread>

#include "screens/models/ModelManagerViewModel.h"
#include "models/PinnedModelSetFixture.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"

namespace pellumar::app {
namespace {

using pellumar::testing::waitUntil;

using modelstest::revision;

// A Whisper model of a few bytes, pinned by its real size and digest.
VerifiedModel pinnedModel(const QString& id, const QByteArray& content) {
  VerifiedModel model;
  model.id = id;
  model.displayName = QStringLiteral("Fixture ") + id;
  model.filename = QStringLiteral("ggml-") + id + QStringLiteral(".bin");
  model.languageCapability = ModelLanguageCapability::multilingual;
  model.sourceRepository = QStringLiteral("https://huggingface.co/fixtures/") + id;
  model.sourceRevision = revision;
  model.sha256 = QString::fromLatin1(QCryptographicHash::hash(content, QCryptographicHash::Sha256).toHex());
  model.fileSizeBytes = content.size();
  model.format = QStringLiteral("whisper.cpp GGML");
  return model;
}

class ModelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(home.isValid());
    locations = std::make_shared<platform::FakeFileLocations>(home.filePath(QStringLiteral("support")));
    modelsFolder = *VerifiedModelCatalog::modelsDirectory(*locations);
    ASSERT_TRUE(QDir().mkpath(modelsFolder));
    // Built-in entries keep the legacy and fixed ids known; the fixtures are what is on disk.
    whisperModels = VerifiedModelCatalog::allModels();
    whisperModels.push_back(small);
    whisperModels.push_back(large);
    engines = {*VerifiedEngineCatalog::engine(EngineIdentifiers::systemSpeech), gguf(), VerifiedEngineCatalog::whisperEngine(small),
               VerifiedEngineCatalog::whisperEngine(large)};
  }

  // A single-file engine whose pinned size is the fixture's.
  static VerifiedEngine gguf() {
    auto engine = *VerifiedEngineCatalog::engine(EngineIdentifiers::parakeetTDTv3);
    engine.fileSizeBytes = 100;
    return engine;
  }

  QString pathOf(const VerifiedModel& model) const { return QDir(modelsFolder).filePath(model.filename); }

  void write(const QString& path, const QByteArray& content) const {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(content);
  }

  void install(const VerifiedModel& model, const QByteArray& content) const { write(pathOf(model), content); }

  ModelManagerViewModel& manager() {
    if (!manager_) {
      ModelManagerViewModel::Dependencies dependencies;
      dependencies.defaults = defaults;
      dependencies.locations = locations;
      dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
      // Nothing is approved from the public hub: no test reaches the network.
      ModelDownloadTransport transport;
      transport.hub = {QStringLiteral("127.0.0.1"), 9};
      dependencies.downloader = VerifiedModelDownloader(transport);
      dependencies.catalogue = {whisperModels, engines};
      dependencies.verificationCache = verdicts;
      ModelManagerViewModel::Callbacks callbacks;
      callbacks.applySelection = [this](const VerifiedModel& model, const LanguageProfile& profile) -> Status<QString> {
        applied.push_back(model.id);
        if (applyFailure) return unexpected(*applyFailure);
        ModelSelectionPreferences::save(model, *defaults);
        LanguagePreferences::save(profile, *defaults);
        return Done{};
      };
      callbacks.selectionInvalidated = [this] { ++invalidations; };
      callbacks.engineRegistryProvider = [this] { return registry; };
      callbacks.prepareDownloadedEngine = [this](const QString& id, std::stop_token stop)
          -> std::optional<ModelManagerViewModel::Callbacks::Preparation> {
        preparationsAsked.push_back(id);
        if (!preparation) return std::nullopt;
        return preparation(id, std::move(stop));
      };
      manager_ = std::make_unique<ModelManagerViewModel>(std::move(dependencies), std::move(callbacks));
      QObject::connect(manager_.get(), &ModelManagerViewModel::downloadEnded, [this] { ++downloadsEnded; });
    }
    return *manager_;
  }

  // Waits for the verification the manager started last, and the look at the folder beside it.
  // A check that finds what the manager already shows changes nothing it announces, so no signal
  // can say it is over. But the two run on the manager's queues, which post their answers here
  // before they come to rest: once neither is busy, every answer is among the work queued here.
  void settle() {
    auto& m = manager();
    m.refresh();
    ASSERT_TRUE(waitUntil([&] { return !m.isCheckingFiles(); }, 60'000)) << "the checks never ended";
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  }

  // Until the manager's queues have come to rest, without running this thread's work, so that
  // their answers wait here in the order they were made.
  bool queuesAtRest() {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (manager().isCheckingFiles()) {
      if (std::chrono::steady_clock::now() > deadline) return false;
      std::this_thread::yield();
    }
    return true;
  }

  std::optional<QString> savedModelID() const { return defaults->stringValue(ModelSelectionPreferences::preferenceKey); }

  std::optional<QString> storedEngine() const {
    return SelectedEnginePreferences::load(LanguagePreferences::load(*defaults), *defaults);
  }

  QTemporaryDir home;
  std::shared_ptr<platform::FakeFileLocations> locations;
  // The manager's remembered verdicts: one appears once a check has read a file to its end.
  std::shared_ptr<VerifiedModelCatalog::VerificationCache> verdicts =
      std::make_shared<VerifiedModelCatalog::VerificationCache>();
  QString modelsFolder;
  std::shared_ptr<InMemorySettingsStore> defaults = std::make_shared<InMemorySettingsStore>();
  const QByteArray smallBytes = QByteArray("small model weights, a few bytes of them");
  const QByteArray largeBytes = QByteArray(300, 'L');
  const VerifiedModel small = pinnedModel(QStringLiteral("fixture-small"), smallBytes);
  const VerifiedModel large = pinnedModel(QStringLiteral("fixture-large"), largeBytes);
  std::vector<VerifiedModel> whisperModels;
  std::vector<VerifiedEngine> engines;
  std::optional<EngineRegistry> registry;
  std::optional<QString> applyFailure;
  std::vector<QString> applied;
  int invalidations = 0;
  // The first-time preparation the shell would run for an engine just downloaded; none by default.
  std::function<std::optional<ModelManagerViewModel::Callbacks::Preparation>(const QString&, std::stop_token)> preparation;
  std::vector<QString> preparationsAsked;
  std::unique_ptr<ModelManagerViewModel> manager_;
  int downloadsEnded = 0;
};

// An engine that makes its model ready for this computer on a first load does so as the last stage
// of its download, its card busy and full meanwhile, and is chosen only once that is done. A failed
// preparation says why and chooses nothing; a Cancel during it removes the card's record at once,
// stops the preparation and chooses nothing, whatever the preparation then answers.
TEST_F(ModelManagerTest, AnEngineThatNeedsPreparingIsPreparedAsTheDownloadsLastStage) {
  enum class End { prepared, failed, cancelled };
  for (const End end : {End::prepared, End::failed, End::cancelled}) {
    SCOPED_TRACE(static_cast<int>(end));
    manager_.reset();
    applied.clear();
    preparationsAsked.clear();
    defaults = std::make_shared<InMemorySettingsStore>();
    QFile::remove(pathOf(small));
    std::shared_ptr<QPromise<Status<QString>>> running;
    std::optional<std::stop_token> stop;
    preparation = [&](const QString&, std::stop_token token) {
      running = std::make_shared<QPromise<Status<QString>>>();
      running->start();
      stop = token;
      return std::optional(running->future());
    };
    ASSERT_NO_FATAL_FAILURE(settle());
    install(small, smallBytes);
    manager().selectEngine(small.id, true);
    ASSERT_TRUE(waitUntil([&] { return running != nullptr; }, 30'000));
    EXPECT_EQ(preparationsAsked, std::vector<QString>{small.id});
    const auto& states = manager().engineDownloadStates();
    ASSERT_TRUE(states.count(small.id));
    EXPECT_EQ(states.at(small.id), (ModelManagerViewModel::EngineDownloadState{1.0, false, true}));
    EXPECT_TRUE(applied.empty()) << "not chosen while it is prepared";

    if (end == End::cancelled) {
      manager().cancelEngineDownload(small.id);
      EXPECT_FALSE(manager().isDownloadingEngine(small.id)) << "the record goes at once";
      EXPECT_TRUE(stop->stop_requested());
    }
    running->addResult(end == End::failed ? Status<QString>(unexpected(QStringLiteral("The model could not be loaded.")))
                                          : Status<QString>(Done{}));
    running->finish();
    ASSERT_TRUE(waitUntil([&] { return !manager().isDownloadingEngine(small.id); }, 30'000));
    // The end was posted to this thread as the preparation finished; a cancelled one took no record
    // with it, so only running what was queued since shows that it changed nothing.
    ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
    switch (end) {
      case End::prepared:
        EXPECT_EQ(manager().errorMessage(), std::nullopt);
        EXPECT_EQ(applied, std::vector<QString>{small.id});
        break;
      case End::failed:
        EXPECT_EQ(manager().errorMessage(), QStringLiteral("The model could not be loaded."));
        EXPECT_TRUE(applied.empty());
        EXPECT_EQ(manager().pendingEngineSelectionID(), std::nullopt);
        break;
      case End::cancelled:
        EXPECT_EQ(manager().errorMessage(), std::nullopt);
        EXPECT_TRUE(applied.empty());
        break;
    }
  }
  preparation = nullptr;
}

TEST_F(ModelManagerTest, TheStoredEngineChoiceIsReadInCanonicalFormOrCleared) {
  struct Case {
    const char* stored;
    std::optional<QString> selected;
  } cases[] = {
      {"whisper", EngineIdentifiers::whisperLargeV3Turbo},
      {"no-such-engine", std::nullopt},
      {"parakeet-tdt-v3", EngineIdentifiers::parakeetTDTv3},
      {"fixture-small", QStringLiteral("fixture-small")},
  };
  for (const Case& c : cases) {
    SelectedEnginePreferences::save(QString::fromLatin1(c.stored), LanguagePreferences::load(*defaults), *defaults);
    manager().refreshEngineSelection();
    EXPECT_EQ(manager().selectedEngineID(), c.selected) << c.stored;
    EXPECT_EQ(storedEngine(), c.selected) << c.stored << ": the store holds what is published";
  }
}

TEST_F(ModelManagerTest, AChoiceMadeForAnotherLanguageIsNoChoiceForThisOne) {
  SelectedEnginePreferences::save(small.id, LanguageProfile::english(), *defaults);
  LanguagePreferences::save(LanguageProfile{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage}, *defaults);
  manager().refreshEngineSelection();
  EXPECT_EQ(manager().selectedEngineID(), std::nullopt);
}

TEST_F(ModelManagerTest, SelectingAnEngine) {
  struct Case {
    const char* name;
    QString id;
    bool installSmall;
    std::optional<QString> applyFailure;
    std::optional<QString> stored;
    std::optional<QString> pending;
    std::optional<QString> error;
  } cases[] = {
      {"an installed model is applied and stored", small.id, true, std::nullopt, small.id, std::nullopt, std::nullopt},
      {"a needed download waits for it", small.id, false, std::nullopt, std::nullopt, small.id, std::nullopt},
      {"a failed selection stores nothing", small.id, true, QStringLiteral("No room for it."), std::nullopt,
       std::nullopt, QStringLiteral("No room for it.")},
      {"an engine without its runtime here", EngineIdentifiers::parakeetTDTv3, false, std::nullopt, std::nullopt,
       std::nullopt, QStringLiteral("NVIDIA Parakeet TDT 0.6B V3 is not supported on this computer.")},
      {"the system recogniser", EngineIdentifiers::systemSpeech, false, std::nullopt, std::nullopt, std::nullopt,
       QStringLiteral("Apple Speech Analyzer is not supported on this computer.")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    manager_.reset();
    defaults = std::make_shared<InMemorySettingsStore>();
    QFile::remove(pathOf(small));
    if (c.installSmall) install(small, smallBytes);
    applyFailure = c.applyFailure;
    invalidations = 0;
    // With nothing on disk there is nothing for the verification to find.
    if (c.installSmall) {
      ASSERT_NO_FATAL_FAILURE(settle());
    }
    manager().refreshEngineSelection();
    manager().selectEngine(c.id, true);
    EXPECT_EQ(storedEngine(), c.stored);
    EXPECT_EQ(manager().selectedEngineID(), c.stored);
    EXPECT_EQ(manager().pendingEngineSelectionID(), c.pending);
    EXPECT_EQ(manager().isDownloadingEngine(c.id), c.pending.has_value());
    EXPECT_EQ(manager().errorMessage(), c.error);
    EXPECT_EQ(invalidations, c.stored ? 1 : 0);
  }
}

TEST_F(ModelManagerTest, WithoutDownloadIfNeededAMissingModelChangesNothing) {
  manager().errorMessage();
  manager().setErrorMessage(QStringLiteral("an older error"));
  manager().selectEngine(small.id, false);
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  EXPECT_EQ(manager().pendingEngineSelectionID(), std::nullopt);
  EXPECT_FALSE(manager().isDownloadingEngine(small.id));
}

TEST_F(ModelManagerTest, ADownloadThatFailsShowsWhyAndLeavesNothingPending) {
  manager().selectEngine(small.id, true);
  ASSERT_TRUE(waitUntil([&] { return !manager().isDownloadingEngine(small.id); }, 30'000));
  // The fixture's address is on a hub this downloader does not accept.
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("Pellumar blocked an unapproved model source."));
  EXPECT_EQ(manager().pendingEngineSelectionID(), std::nullopt);
  EXPECT_EQ(storedEngine(), std::nullopt);
  // The card says which file to put where by hand, the way on without a connection.
  const auto failure = manager().engineDownloadFailure(small.id);
  ASSERT_TRUE(failure.has_value());
  EXPECT_EQ(failure->byHand, QStringLiteral("Without a connection, put the file ggml-fixture-small.bin from another "
                                            "computer into %1, then press Retry.")
                                 .arg(QDir::toNativeSeparators(modelsFolder)));
}

// Offline, a user puts the pinned file into the models folder by hand while the application runs,
// then presses Download (or Retry): the copy is checked as a download would be and used, with no
// network. A copy of the right size but other bytes is no model: the download goes ahead.
TEST_F(ModelManagerTest, AFilePlacedByHandIsCheckedAndUsedInsteadOfADownload) {
  struct Case {
    const char* name;
    bool intact;
  };
  for (const Case c : {Case{"the pinned bytes", true}, Case{"one byte changed", false}}) {
    SCOPED_TRACE(c.name);
    manager_.reset();
    applied.clear();
    defaults = std::make_shared<InMemorySettingsStore>();
    QFile::remove(pathOf(small));
    ASSERT_NO_FATAL_FAILURE(settle());
    ASSERT_TRUE(manager().offersDownload(small.id));
    QByteArray bytes = smallBytes;
    if (!c.intact) bytes[5] = static_cast<char>(bytes[5] ^ 0x01);
    install(small, bytes);
    bool verifying = false;
    QObject::connect(&manager(), &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
      const auto& states = manager().engineDownloadStates();
      if (const auto state = states.find(small.id); state != states.end() && state->second.isVerifying) verifying = true;
    });
    manager().selectEngine(small.id, true);
    ASSERT_TRUE(waitUntil([&] { return !manager().isDownloadingEngine(small.id); }, 30'000));
    // The card shows that the file is being checked: the press did something.
    EXPECT_TRUE(verifying);
    if (c.intact) {
      EXPECT_EQ(manager().errorMessage(), std::nullopt);
      EXPECT_TRUE(manager().installedEngineIDs().contains(small.id));
      EXPECT_EQ(applied, std::vector<QString>{small.id});
      EXPECT_EQ(storedEngine(), small.id);
    } else {
      // The fixture's hub is not approved: the download that replaces the copy is refused.
      EXPECT_EQ(manager().errorMessage(), QStringLiteral("Pellumar blocked an unapproved model source."));
      EXPECT_TRUE(applied.empty());
      EXPECT_FALSE(manager().installedEngineIDs().contains(small.id));
    }
  }
}

TEST_F(ModelManagerTest, ADownloadCancelledBeforeItFailsShowsNothingOfIt) {
  manager().selectEngine(small.id, true);
  ASSERT_TRUE(manager().isDownloadingEngine(small.id));
  // Its refusal by the downloader is already on its way back.
  manager().cancelEngineDownload(small.id);
  ASSERT_TRUE(waitUntil([&] { return downloadsEnded == 1; }, 30'000));
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  EXPECT_EQ(manager().pendingEngineSelectionID(), std::nullopt);
  EXPECT_FALSE(manager().isDownloadingEngine(small.id));
}

TEST_F(ModelManagerTest, OneChangedByteDisablesTheModelAndOffersItsDownloadAgain) {
  QByteArray corrupt = smallBytes;
  corrupt[3] = static_cast<char>(corrupt[3] ^ 0x20);
  install(small, corrupt);
  install(large, largeBytes);
  ModelSelectionPreferences::save(small, *defaults);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(manager().installedModelIDs(), QSet<QString>{large.id});
  EXPECT_FALSE(manager().installedEngineIDs().contains(small.id));
  EXPECT_TRUE(manager().installedEngineIDs().contains(large.id));
  EXPECT_TRUE(manager().offersDownload(small.id));
  EXPECT_FALSE(manager().offersDownload(large.id));
  EXPECT_EQ(savedModelID(), std::nullopt);
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("The selected model could not be verified and was disabled."));
  EXPECT_EQ(invalidations, 1);
  // Choosing it now downloads it again instead of failing on the broken copy.
  manager().selectEngine(small.id, true);
  EXPECT_EQ(manager().pendingEngineSelectionID(), small.id);
  EXPECT_TRUE(applied.empty());
}

TEST_F(ModelManagerTest, AModelThatCannotBeCheckedKeepsTheChoiceAndSaysWhatFailed) {
  install(small, smallBytes);
  ModelSelectionPreferences::save(small, *defaults);
  locations = std::make_shared<platform::FakeFileLocations>(
      unexpected(FileSystemError{FileSystemError::Kind::readFailed, QStringLiteral("The data folder is offline.")}));
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(savedModelID(), small.id);
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("The selected model could not be checked: The data folder is offline."));
  EXPECT_EQ(invalidations, 0);
}

TEST_F(ModelManagerTest, OnlyTheNewestOfTwoRefreshesPublishes) {
  QByteArray corrupt = smallBytes;
  corrupt[0] = 'x';
  install(small, corrupt);
  ModelSelectionPreferences::save(small, *defaults);
  // The first check (at construction) sees the broken copy; its answer waits for the event loop.
  // So its verdict is waited for without running that loop: run, the loop could publish the
  // answer before the second check starts, and there would be no older answer left to drop.
  manager();
  const QDeadlineTimer deadline(30'000);
  while (verdicts->size() != 1 && !deadline.hasExpired()) QThread::msleep(2);
  ASSERT_EQ(verdicts->size(), 1u) << "the first check never read the file";
  install(small, smallBytes);
  manager().refresh();
  // Answers land in the order they were sent: once the second is in, the first has been handled.
  ASSERT_TRUE(waitUntil([&] { return manager().installedModelIDs().contains(small.id); }, 30'000))
      << "the second check never published";
  EXPECT_EQ(savedModelID(), small.id) << "the older answer was published";
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  EXPECT_TRUE(manager().installedModelIDs().contains(small.id));
  EXPECT_EQ(invalidations, 0);
}

TEST_F(ModelManagerTest, ASingleFileEngineCountsOnlyAtItsPinnedSize) {
  const QString path = QDir(modelsFolder).filePath(*gguf().downloadFilename());
  for (const auto& [size, installed] : std::vector<std::pair<int, bool>>{{99, false}, {100, true}, {101, false}}) {
    write(path, QByteArray(size, 'g'));
    manager().refreshEngineInstallStatus();
    EXPECT_EQ(manager().installedEngineIDs().contains(EngineIdentifiers::parakeetTDTv3), installed) << size;
  }
}

// A refresh (the Models page coming into view) reads the models folder on the survey queue, not
// on the thread that asks: what it finds shows once its answer is back on this thread.
TEST_F(ModelManagerTest, ARefreshReadsTheFolderOffThisThreadAndShowsWhatItFoundOnceBack) {
  const QString path = QDir(modelsFolder).filePath(*gguf().downloadFilename());
  manager();
  ASSERT_NO_FATAL_FAILURE(settle());
  ASSERT_FALSE(manager().installedEngineIDs().contains(EngineIdentifiers::parakeetTDTv3));
  const qint64 bytesBefore = manager().localDownloadedModelBytes();
  write(path, QByteArray(100, 'g'));
  manager().refresh();
  EXPECT_FALSE(manager().installedEngineIDs().contains(EngineIdentifiers::parakeetTDTv3))
      << "the folder was read on the thread that refreshed";
  EXPECT_EQ(manager().localDownloadedModelBytes(), bytesBefore) << "the folder's bytes were counted on the thread that refreshed";
  ASSERT_TRUE(waitUntil([&] { return manager().installedEngineIDs().contains(EngineIdentifiers::parakeetTDTv3); }, 30'000))
      << "the survey's answer never came back";
  EXPECT_EQ(manager().localDownloadedModelBytes(), bytesBefore + 100);
}

// Two refreshes whose surveys are both answered before this thread looks at either (the page
// shown twice in a row while the models folder changes): the second saw the folder later, and it
// is the one that stays on screen, not the first.
TEST_F(ModelManagerTest, OfTwoSurveysAnsweredTogetherTheLaterOneIsShown) {
  manager();
  ASSERT_NO_FATAL_FAILURE(settle());
  ASSERT_EQ(manager().localDownloadedModelBytes(), 0);
  manager().refresh();
  ASSERT_TRUE(queuesAtRest()) << "the first survey never ended";
  install(large, largeBytes);
  manager().refresh();
  ASSERT_TRUE(queuesAtRest()) << "the second survey never ended";
  ASSERT_TRUE(pellumar::testing::runWorkQueuedBefore());
  EXPECT_EQ(manager().localDownloadedModelBytes(), largeBytes.size()) << "the first survey's folder stayed on screen";
  EXPECT_EQ(manager().localDownloadedModelCount(), 1);
}

TEST_F(ModelManagerTest, TheSystemRecogniserIsNeverInstalledHere) {
  manager().refreshEngineInstallStatus();
  EXPECT_FALSE(manager().installedEngineIDs().contains(EngineIdentifiers::systemSpeech));
  EXPECT_EQ(manager().unsupportedReason(EngineIdentifiers::systemSpeech),
            QStringLiteral("Apple Speech Analyzer is not supported on this computer."));
  EXPECT_FALSE(manager().offersDownload(EngineIdentifiers::systemSpeech));
  EXPECT_FALSE(manager().offersDownload(EngineIdentifiers::parakeetTDTv3));
  EXPECT_EQ(manager().unsupportedReason(small.id), QString());
}

// No one fetches gigabytes that this computer cannot run: engines without their runtime here offer
// no download, and choosing one says why instead of starting one.
TEST_F(ModelManagerTest, EnginesWhoseRuntimeIsAbsentOfferNoDownloadAndSayWhy) {
  engines = VerifiedEngineCatalog::engines();
  struct Case {
    QString id;
    const char* reason;
  } cases[] = {
      {EngineIdentifiers::cohereTranscribe, "Cohere Transcribe is not supported on this computer."},
      {EngineIdentifiers::qwen3ASR, "Qwen3-ASR 0.6B is not supported on this computer."},
      {EngineIdentifiers::omnilingualASR, "Omnilingual ASR is not supported on this computer."},
      // Named as its row on the Models page names it.
      {EngineIdentifiers::parakeetTDTv3CoreML, "Parakeet V3 is not supported on this computer."},
      {EngineIdentifiers::voxtralRealtime, "No version of this model that runs on this computer is published yet."},
  };
  manager().refreshEngineSelection();
  for (const Case& c : cases) {
    EXPECT_FALSE(manager().offersDownload(c.id)) << qPrintable(c.id);
    EXPECT_EQ(manager().unsupportedReason(c.id), QString::fromUtf8(c.reason));
    manager().selectEngine(c.id, true);
    EXPECT_FALSE(manager().isDownloadingEngine(c.id)) << qPrintable(c.id);
    EXPECT_EQ(manager().pendingEngineSelectionID(), std::nullopt);
    EXPECT_EQ(manager().errorMessage(), QString::fromUtf8(c.reason));
  }
  EXPECT_TRUE(manager().offersDownload(EngineIdentifiers::whisperLargeV3Turbo)) << "Whisper runs here";
}

TEST_F(ModelManagerTest, AnInstalledEngineTheRegistryCannotRunIsListedAsUnsupported) {
  write(QDir(modelsFolder).filePath(*gguf().downloadFilename()), QByteArray(100, 'g'));
  // Registered, files present, but its runtime is absent: the registry says only "not available".
  auto parakeet = std::make_shared<platform::FakeSpeechEngine>(
      [] {
        auto descriptor = gguf().descriptor;
        return descriptor;
      }());
  parakeet->setAvailable(false);
  registry = EngineRegistry({parakeet}, QStringList{EngineIdentifiers::parakeetTDTv3});
  manager().refreshEngineInstallStatus();
  manager().refreshEngineSelection();
  const auto& list = manager().engineAvailabilities();
  const auto entry = std::find_if(list.begin(), list.end(),
                                  [](const EngineAvailability& a) { return a.engine.id == EngineIdentifiers::parakeetTDTv3; });
  ASSERT_NE(entry, list.end());
  EXPECT_FALSE(entry->isAvailable);
  EXPECT_EQ(entry->reason, EngineUnavailabilityReason::platformNotSupported());
  manager().selectEngine(EngineIdentifiers::parakeetTDTv3, true);
  EXPECT_EQ(storedEngine(), std::nullopt) << "no silent fallback to another engine";
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("NVIDIA Parakeet TDT 0.6B V3 is not supported on this computer."));
}

TEST_F(ModelManagerTest, TheLoadedWhisperModelIsAvailableEvenWhenNoCatalogueEntryNamesIt) {
  auto custom = std::make_shared<platform::FakeSpeechEngine>(platform::FakeSpeechEngine::descriptorFor(QStringLiteral("ggml-custom")));
  registry = EngineRegistry({custom}, QStringList{});
  manager().refreshEngineSelection();
  ASSERT_FALSE(manager().engineAvailabilities().empty());
  EXPECT_EQ(manager().engineAvailabilities().front(),
            EngineAvailability(custom->descriptor(), true, std::nullopt));
}

TEST_F(ModelManagerTest, AnEngineThatNeedsAnAPIKeySaysSo) {
  auto descriptor = platform::FakeSpeechEngine::descriptorFor(QStringLiteral("remote-fixture"));
  descriptor.displayName = QStringLiteral("Remote Fixture");
  descriptor.requiresInternet = true;
  auto remote = std::make_shared<platform::FakeSpeechEngine>(descriptor);
  remote->setAvailable(false);
  registry = EngineRegistry({remote}, QStringList{});
  manager().refreshEngineSelection();
  manager().selectEngine(QStringLiteral("remote-fixture"), true);
  EXPECT_EQ(manager().errorMessage(), QStringLiteral("Add an API key below to use Remote Fixture."));
  EXPECT_EQ(storedEngine(), std::nullopt);
}

TEST_F(ModelManagerTest, TheSummaryLineCountsModelsAndSpace) {
  EXPECT_EQ(manager().localModelsSubtitle(), QStringLiteral("0 models downloaded"));
  install(large, largeBytes);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(manager().localDownloadedModelCount(), 1);
  EXPECT_EQ(manager().localDownloadedModelBytes(), largeBytes.size());
  // Hidden files, such as a download being staged, take no space in the count.
  write(QDir(modelsFolder).filePath(QStringLiteral(".staged")), QByteArray(50, 's'));
  // The privacy page's look, as it comes into view: the folder is read off this thread.
  write(QDir(modelsFolder).filePath(QStringLiteral("notes.txt")), QByteArray(7, 'n'));
  const QFuture<void> shown = manager().refreshEngineInstallStatusInTheBackground();
  EXPECT_EQ(manager().localDownloadedModelBytes(), largeBytes.size()) << "the folder was read on the thread that looked";
  pellumar::testing::waitForFinished(shown);
  EXPECT_EQ(manager().localDownloadedModelBytes(), largeBytes.size() + 7);
  EXPECT_TRUE(manager().localModelsSubtitle().startsWith(QStringLiteral("1 model, using ")));
}

// The folder's survey does not wait behind a Whisper file being read for its digest: the privacy
// page's look, or a download's end, asked for during a first start's check of a large file,
// comes back while that file is still being read.
TEST_F(ModelManagerTest, TheFolderIsLookedAtWhileAWhisperFileIsStillBeingChecked) {
  VerifiedModel sizeable = pinnedModel(QStringLiteral("sizeable"), QByteArray());
  // Half a gigabyte of holes: nothing on disk, a good part of a second of reading and hashing,
  // against the few milliseconds a look at the folder takes.
  sizeable.fileSizeBytes = qint64(512) * 1024 * 1024;
  sizeable.sha256 = QString(64, u'0');
  whisperModels.push_back(sizeable);
  {
    QFile file(pathOf(sizeable));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    ASSERT_TRUE(file.resize(sizeable.fileSizeBytes));
  }
  manager();
  ASSERT_TRUE(waitUntil([&] { return verdicts->filesHashed() == 1; }, 30'000)) << "the check never began";
  write(QDir(modelsFolder).filePath(QStringLiteral("notes.txt")), QByteArray(7, 'n'));
  pellumar::testing::waitForFinished(manager().refreshEngineInstallStatusInTheBackground());
  EXPECT_EQ(verdicts->size(), 0u) << "the folder was looked at only once the Whisper file's check had ended";
  EXPECT_EQ(manager().localDownloadedModelBytes(), sizeable.fileSizeBytes + 7);
  ASSERT_NO_FATAL_FAILURE(settle());
  EXPECT_EQ(verdicts->size(), 1u) << "the file's check never ended";
  EXPECT_FALSE(manager().installedModelIDs().contains(sizeable.id)) << "a file of the wrong digest counted";
}

// A download whose files are in place ends once the models folder has been looked at off this
// thread: just after its last stage is over, its card is still busy and nothing is chosen; once
// the survey is back, the engine counts as installed, its card is free and it is chosen.
TEST_F(ModelManagerTest, ADownloadEndsOnceTheFolderHasBeenLookedAtOffThisThread) {
  std::shared_ptr<QPromise<Status<QString>>> running;
  preparation = [&](const QString&, std::stop_token) {
    running = std::make_shared<QPromise<Status<QString>>>();
    running->start();
    return std::optional(running->future());
  };
  ASSERT_NO_FATAL_FAILURE(settle());
  install(small, smallBytes);
  manager().selectEngine(small.id, true);
  ASSERT_TRUE(waitUntil([&] { return running != nullptr; }, 30'000));
  const int endedBefore = downloadsEnded;
  running->addResult(Status<QString>(Done{}));
  // The preparation's end is queued here as it finishes; this look is queued just after it, and
  // so runs before any answer from the folder's survey, which is asked for only then.
  running->finish();
  std::optional<bool> busyJustAfter;
  std::optional<bool> chosenJustAfter;
  QMetaObject::invokeMethod(
      QCoreApplication::instance(),
      [&] {
        busyJustAfter = manager().isDownloadingEngine(small.id);
        chosenJustAfter = !applied.empty();
      },
      Qt::QueuedConnection);
  ASSERT_TRUE(waitUntil([&] { return !manager().isDownloadingEngine(small.id); }, 30'000));
  ASSERT_TRUE(busyJustAfter.has_value());
  EXPECT_TRUE(*busyJustAfter) << "the download ended before the folder was looked at";
  EXPECT_FALSE(*chosenJustAfter) << "chosen before the folder was looked at";
  EXPECT_EQ(applied, std::vector<QString>{small.id});
  EXPECT_TRUE(manager().installedModelIDs().contains(small.id));
  EXPECT_EQ(manager().errorMessage(), std::nullopt);
  EXPECT_EQ(downloadsEnded, endedBefore) << "the download had ended before its preparation";
  preparation = nullptr;
}

}  // namespace
}  // namespace pellumar::app
