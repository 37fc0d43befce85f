// What the application runs on in a desktop session: the process's own settings, stores and devices.
#include "shell/PellumarApplication.h"

#include <QCoreApplication>
#include <QDir>
#include <QLoggingCategory>
#include <QProcessEnvironment>
#include <QSslCertificate>
#include <algorithm>

#include "flow/insertion/FocusedFieldContext.h"
#include "flow/engine/EngineUnavailableReasons.h"
#include "flow/textmodel/TextModelRuntimeAssembly.h"
#include "flow/wordcheck/InstalledWordChecker.h"
#include "flow/sound/DictationSoundPlayer.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/platform/onnx/OnnxSession.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/core/hardware/ProcessorTopology.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/accessibility/AtspiFocusedFieldReader.h"
#include "pellumar/platform/audio/AudioPlayback.h"
#include "pellumar/platform/desktop/DesktopApplications.h"
#include "pellumar/platform/desktop/FileManager.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/files/FlockActivityMarkers.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/platform/secrets/SecretServiceStore.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/tidewright/store/ModelStore.h"
#include "screens/audiohistory/FileDialogSaveLocation.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "shell/dictation/ProcessRecorder.h"

PELLUMAR_DECLARE_LOG_CATEGORY(applicationLog)

namespace pellumar::app {

namespace {

QMap<QString, QString> environmentMap() {
  QMap<QString, QString> map;
  const auto environment = QProcessEnvironment::systemEnvironment();
  for (const auto& key : environment.keys()) map.insert(key, environment.value(key));
  return map;
}

BundleIdentifierPolicy runningPolicy() { return RuntimeIdentity::policy(platform::mainBundleIdentifier(), {}); }

// The one place this desktop's local text-model runner is made: every text model of the
// application answers through one text-model runtime (llama.cpp on the processor, with the decode
// threads' rule of this machine), which checks each folder against its pinned files before it loads
// it and unloads it after the memory mode's idle time, read at each use.
std::shared_ptr<const LocalTextModelRunner> localTextModelRunner(
    InstalledTextModelFile installedFile, PinnedModelSets::Catalogue modelSets, std::shared_ptr<const SettingsStore> defaults,
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  return TextModelRuntimeAssembly::installedModelRunner(
      std::move(installedFile), std::move(modelSets),
      [defaults = std::move(defaults)] { return MemoryModePreferences::load(*defaults); },
      ProcessorTopology::decodeThreadCount(platform::LinuxHardwareInformation()), std::make_shared<platform::BootTimeClock>(),
      std::move(verifications));
}

// The recogniser's presets with a test catalogue's pins of their single files (a model a test
// generated) in place of the published ones; the published presets when it pins none.
std::vector<ParakeetRecognizerConfiguration> recognizerPresetsPinnedBy(const std::vector<LaunchModelCatalogue::TestEngineFile>& pins) {
  std::vector<ParakeetRecognizerConfiguration> presets = ParakeetRecognizerConfiguration::all();
  for (const auto& pin : pins) {
    for (auto& preset : presets) {
      if (preset.engineID != pin.engineID) continue;
      if (preset.model.files.size() != 1 || preset.model.files.front().path != pin.filename) {
        qCWarning(applicationLog, "The pinned file %s is not the single file of %s; the pin is ignored",
                  qUtf8Printable(pin.filename), qUtf8Printable(pin.engineID));
        continue;
      }
      preset.model.files.front().sha256 = pin.sha256;
      preset.model.files.front().size = pin.sizeBytes;
    }
  }
  return presets;
}

}  // namespace

PellumarApplication::Platform PellumarApplication::forThisDesktop() {
  auto& settings = platform::ProcessSettings::shared();
  Platform platform;
  platform.standardStore = settings.standardStore();
  platform.identityDefaults = RuntimeIdentity::userDefaults(settings);
  for (const auto& store : {platform.standardStore, platform.identityDefaults}) {
    if (const auto* file = dynamic_cast<const platform::JsonFileSettingsStore*>(store.get()))
      platform.settingsFiles << file->filePath();
  }
  platform.languageRecognizer = platform::systemLanguageRecognizer();
  platform.recorder = makeProcessRecorder();
  platform.hotKeys = platform::makeGlobalHotKeys();
  platform.openVault = [] {
    std::shared_ptr<platform::SecretStore> secretStore = platform::createSecretServiceStore();
    return storage::DictationVault::live(platform::XdgFileLocations(), runningPolicy(), secretStore);
  };
  platform.resetVault = [] {
    std::shared_ptr<platform::SecretStore> secretStore = platform::createSecretServiceStore();
    return storage::DictationVault::resetLive(platform::XdgFileLocations(), runningPolicy(), secretStore);
  };
  auto& engines = platform.engines;
  engines.defaults = platform.identityDefaults;
  engines.modelsDirectory = []() -> std::optional<QString> {
    auto folder = VerifiedModelCatalog::modelsDirectory(platform::XdgFileLocations());
    return folder ? std::optional<QString>(*folder) : std::nullopt;
  };
  // The files this run may load, read once: a test catalogue the environment names is honoured
  // only by a test build.
  QString refusal;
  auto catalogue = std::make_shared<const LaunchModelCatalogue::Catalogue>(
      LaunchModelCatalogue::forLaunch(environmentMap(), &refusal));
  if (!refusal.isEmpty()) qCWarning(applicationLog, "%s", qUtf8Printable(refusal));
  // One memory of digest verdicts for the run: the launch's choice of model, every engine built
  // after it and the Models list hash an unchanged file once between them, and not at all when an
  // earlier run found it right and nothing has touched it since.
  auto verifications = VerifiedModelCatalog::verificationsForRun(platform::XdgFileLocations());
  engines.discoverWhisper = [defaults = platform.identityDefaults, catalogue, verifications] {
    return PellumarConfiguration::discover(std::nullopt, environmentMap(), QDir::homePath(), *defaults,
                                           platform::XdgFileLocations(), catalogue->models, verifications.get());
  };
  engines.makeWhisper = [catalogue, verifications](const PellumarConfiguration& configuration) {
    WhisperTranscriber::Dependencies dependencies;
    dependencies.catalogue = [catalogue](const QString& filename) { return catalogue->modelWithFilename(filename); };
    dependencies.verifications = verifications;
    return std::make_shared<WhisperSpeechEngine>(configuration, std::move(dependencies));
  };
  platform.models.catalogue = ModelManagerViewModel::Catalogue::forLaunch(*catalogue);
  platform.models.verificationCache = verifications;
  // Whisper's own Parakeet library runs the v3 conversion, for both engines over that one file.
  platform.models.localRunners = {EngineIdentifiers::parakeetTDTv3, EngineIdentifiers::parakeetTDTv3CoreML};
  if (auto runner = platform::locateOnnxRunner()) platform.onnxRunner = *runner;
  platform.models.unavailableReasons = EngineUnavailableReasons::forThisDesktop();
  // The text models' folders are checked at each load against the same verdicts, so an untouched
  // model is hashed once, not at every start or reload after an idle unload.
  // The sets the Models page downloads are the ones the runner checks each folder against: a test
  // build's pinned text model is both fetched and loaded as that file.
  platform.models.modelSets = catalogue->modelSets();
  platform.makeTextModelRunner = [modelSets = platform.models.modelSets, defaults = platform.identityDefaults,
                                  verifications](InstalledTextModelFile installedFile) {
    return localTextModelRunner(std::move(installedFile), modelSets, defaults, verifications);
  };
  platform.textModelClock = [] { return std::make_shared<platform::BootTimeClock>(); };
  if (catalogue->testHub) {
    // A test build's own loopback model server: its downloads go there and trust only it.
    ModelDownloadTransport transport;
    transport.hub = {catalogue->testHub->host, catalogue->testHub->port};
    transport.trustedAuthorities = QSslCertificate::fromData(catalogue->testHub->certificatePEM, QSsl::Pem);
    platform.models.downloader = VerifiedModelDownloader(transport);
  }
  platform.models.locations = std::make_shared<platform::XdgFileLocations>();
  if (auto activity = DictationActivity::create(platform::XdgFileLocations(), runningPolicy(),
                                                std::make_shared<platform::FlockActivityMarkers>())) {
    platform.activity = std::move(*activity);
  } else {
    qCWarning(applicationLog, "No dictation marker for other programs: %s", qUtf8Printable(activity.error().message));
  }
  platform.sounds = DictationSoundPlayer::forThisDesktop(platform.identityDefaults);
  // Without an accessibility bus the reader answers every read empty.
  platform.fieldReader = platform::createAtspiFocusedFieldReader();
  // The desktop entries a snippet kept for an application is matched through (read in the background).
  platform.fields = std::make_unique<FocusedFieldContext>(*platform.fieldReader, QDir::homePath(),
                                                          platform::sharedDesktopApplications());
  platform.eventTaps = platform::makeEventTapService();
  platform.eventMonitors = platform::makeEventMonitors();
  platform.settings = desktopSettingsServices(platform.eventTaps);
  platform.textTarget = std::make_unique<DesktopTextTarget>(DesktopTextTarget::forThisDesktop());
  platform.makeCopiedTextReader = &platform::makeCopiedTextReader;
  platform.audioPlayback = platform::createPulseAudioPlayback();
  platform.fileManager = platform::createFreedesktopFileManager();
  engines.hardware = []() -> std::optional<HardwareProfile> {
    return HardwareProfile::current(platform::LinuxHardwareInformation(), platform::XdgFileLocations());
  };
  engines.assembleRegistry = &SpeechEngineHost::installedEngines;
  engines.makeParakeet = [verifications](const ParakeetTDTConfiguration& preset, const QString& path) {
    return EngineRegistryAssembly::nativeParakeetEngine(preset, path, verifications);
  };
  engines.makeTranscribe = [verifications](const TranscribeCppConfiguration& preset, const QString& path) {
    return EngineRegistryAssembly::nativeTranscribeEngine(preset, path, verifications);
  };
  engines.makeOnnx = [verifications](const QString& engineID, const QString& modelsDirectory) {
    return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
  };
  engines.verifications = verifications;
  engines.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
  auto recognizerPresets =
      std::make_shared<const std::vector<ParakeetRecognizerConfiguration>>(recognizerPresetsPinnedBy(catalogue->testEngineFiles));
  // The tensors the recognisers' decodes pass through, while their log category is on, also go
  // to the support report.
  auto tensors = std::make_shared<ParakeetTensorSummaries>();
  platform.tensorSummaries = [tensors] { return tensors->reportLines(); };
  engines.makeParakeetRecognizer = [defaults = platform.identityDefaults, catalogue, recognizerPresets, tensors, verifications](
                                       const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory) {
    if (catalogue->testEngineFiles.empty()) {
      return EngineRegistryAssembly::nativeParakeetRecognizerEngine(
          preset, modelsDirectory, defaults, EngineRegistryAssembly::tensorDiagnosticsRecordedIn(tensors), verifications);
    }
    // A test build's pinned files: the store shares and the engine verifies those, not the published ones.
    auto store = defaults ? EngineRegistryAssembly::sharedParakeetRecognizerStore(modelsDirectory, *recognizerPresets, *defaults)
                          : nullptr;
    const auto pinned = std::find_if(recognizerPresets->begin(), recognizerPresets->end(),
                                     [&](const ParakeetRecognizerConfiguration& own) { return own.engineID == preset.engineID; });
    return EngineRegistryAssembly::parakeetRecognizerEngine(pinned != recognizerPresets->end() ? *pinned : preset,
                                                            modelsDirectory, std::move(store), defaults,
                                                            EngineRegistryAssembly::tensorDiagnosticsRecordedIn(tensors), verifications);
  };
  // The native speech libraries write their progress to the terminal unless told not to.
  TranscribeCppEngine::silenceLogs();
  engines.idleTimer = std::make_shared<MainLoopOneShotTimer>();
  engines.wallClockSeconds = [] { return QDateTime::currentMSecsSinceEpoch() / 1000.0; };
  platform.notifications = platform::makeFreedesktopNotifications();
  platform.fileManagerExecutable = QCoreApplication::applicationFilePath();
  platform.chooseSaveLocation = [](QWindow* over, const SaveLocationRequest& request,
                                   std::function<void(std::optional<QString>)> answer) {
    fileDialogSaveLocation([over] { return over; })(request, std::move(answer));
  };
  platform.commandLineToolPathCheck = [](const QString& folder) { return CommandLineToolInstaller::shellPathIncludes(folder); };
  platform.loadWordChecker = &loadInstalledWordChecker;
  // A desktop application on Linux is updated by the package manager that installed it.
  platform.makeUpdater = platform::makeUnavailableApplicationUpdater;
  return platform;
}

}  // namespace pellumar::app
