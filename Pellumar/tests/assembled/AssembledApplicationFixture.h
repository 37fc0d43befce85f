#pragma once

// The application as PellumarApplication assembles it, with its real pipeline, history store and
// settings files; only the desktop's edge is made up: the sound card, the speech engine, the
// windows, keyboard and clipboard the text goes to, and the field the caret is in.
// Several test files share the fixture. GoogleTest allows one fixture type per suite name in the
// whole program, so it lives in a named namespace, not an anonymous one.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTemporaryDir>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "flow/dictation/recording/ThreadedDictationRecorder.h"
#include "flow/insertion/FocusedFieldContext.h"
#include "pellumar/platform/desktop/DesktopApplications.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "flow/engine/EngineRegistryAssembly.h"
#include "flow/engine/EngineUnavailableReasons.h"
#include "flow/wordcheck/InstalledWordChecker.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppConfiguration.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/crypto/SecretStoreVaultKeyProvider.h"
#include "pellumar/testing/InertHooks.h"
#include "CaseUserFolders.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "pellumar/testing/fakes/FakeEventTapService.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/fakes/FakeSecretStore.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/testing/fakes/accessibility/FakeFocusedFieldReader.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeCopiedTextReader.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyParakeetFolder.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/tidewright/catalog/AsrModel.h"
#include "screens/settings/MicrophoneCheckRecorder.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "shell/PellumarApplication.h"
#include "textmodel/FakeTextModelRunner.h"

namespace pellumar::app::assembled {

using pellumar::testing::SpeechFixtures;
using pellumar::testing::waitUntil;

inline constexpr qint64 editorProcess = 4242;
inline constexpr int longWaitMs = 60'000;

// What the made-up desktop's speech engine answers: a scripted text from a fake engine, or the
// generated Whisper model, which writes one known sentence for whatever it hears, either in place
// from the start or offered for download from a loopback model hub.
enum class Engine { scripted, whisper, downloadable };

// The settings' microphone check records from the made-up sound card, as the desktop's records
// from the sound server.
class MadeUpCheckRecorder final : public MicrophoneCheckRecorder {
 public:
  MadeUpCheckRecorder(AudioCapture& capture, MicrophoneCatalog& catalog) : recorder_(capture, catalog) {}
  DictationRecorder& recorder() override { return recorder_; }
  AudioInputAssessment inputAssessment() override { return recorder_.recorder().inputAssessment(); }
  void resetInputAssessment() override { recorder_.recorder().resetInputAssessment(); }

 private:
  ThreadedDictationRecorder recorder_;
};

class AssembledApplicationTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The launch's own clean-ups look at the user's folders: here they are the program's, named
    // before any thread started, and emptied for each case.
    ASSERT_TRUE(home.reset()) << qPrintable(home.path());
    settingsFile = home.filePath(QStringLiteral("config/Pellumar/com.pellumar.app.tests.json"));
    standardFile = home.filePath(QStringLiteral("config/Pellumar/com.pellumar.app.json"));
    identity = std::make_shared<platform::JsonFileSettingsStore>(settingsFile);
    standard = std::make_shared<platform::JsonFileSettingsStore>(standardFile);
    microphones.setDevices(microphone, {microphone});
  }

  void TearDown() override {
    if (!app) return;
    pellumar::testing::waitForFinished(app->engineHost().shutDown());
    app.reset();
  }

  // Builds and launches the application over the made-up desktop.
  // The settings window with its pages (the first-run flow put away), shown and exposed; null when
  // it could not be shown.
  SettingsWindowController* showSettingsPages() {
    app->onboarding().setPresented(false);
    SettingsWindowController* settings = app->settingsWindow();
    if (settings == nullptr) return nullptr;
    settings->show(false);
    QQuickWindow* window = settings->window();
    if (window == nullptr || !waitUntil([&] { return window->isExposed(); }, longWaitMs)) return nullptr;
    return settings;
  }

  void launch(Engine engine = Engine::scripted) {
    PellumarApplication::Platform edge;
    edge.standardStore = standard;
    edge.identityDefaults = identity;
    edge.settingsFiles = {standardFile, settingsFile};
    edge.recorder = std::make_unique<ThreadedDictationRecorder>(capture, microphones);
    edge.hotKeys = hotKeys;
    edge.openVault = [this] { return openStore(); };
    edge.resetVault = [this] {
      const QString data = home.filePath(QStringLiteral("data"));
      storage::SecretStoreVaultKeyProvider keys(secretStore, QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
      return storage::DictationVault::resetUnopenable(data + QStringLiteral("/Pellumar.sqlite"),
                                                      data + QStringLiteral("/Recovery"),
                                                      data + QStringLiteral("/AudioHistory"), keys);
    };
    // The reasons this desktop gives for the engines it cannot run, as the product's assembly sets them.
    edge.models.unavailableReasons = EngineUnavailableReasons::forThisDesktop();
    auto& engines = edge.engines;
    engines.defaults = identity;
    engines.modelsDirectory = [] { return std::nullopt; };
    engines.idleTimer = std::make_shared<platform::FakeOneShotTimer>();
    engines.wallClockSeconds = [] { return 0.0; };
    engines.hardware = [] { return HardwareProfile(0, 1, QString(), 0); };
    engines.assembleRegistry = &SpeechEngineHost::installedEngines;
    engines.makeParakeet = [verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                               const ParakeetTDTConfiguration& preset, const QString& path) {
      return EngineRegistryAssembly::nativeParakeetEngine(preset, path, verifications);
    };
    engines.makeTranscribe = [verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                                 const TranscribeCppConfiguration& preset, const QString& path) {
      return EngineRegistryAssembly::nativeTranscribeEngine(preset, path, verifications);
    };
    engines.makeOnnx = [verifications = std::make_shared<VerifiedModelCatalog::VerificationCache>()](
                           const QString& engineID, const QString& modelsDirectory) {
      return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
    };
    engines.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
    // The recognisers' tensor summaries reach the support report as the product's assembly wires them.
    edge.tensorSummaries = [tensors = tensors] { return tensors->reportLines(); };
    engines.makeParakeetRecognizer = [defaults = identity, tensors = tensors](const ParakeetRecognizerConfiguration& preset,
                                                                              const QString& modelsDirectory) {
      return EngineRegistryAssembly::nativeParakeetRecognizerEngine(
          preset, modelsDirectory, defaults, EngineRegistryAssembly::tensorDiagnosticsRecordedIn(tensors),
          std::make_shared<VerifiedModelCatalog::VerificationCache>());
    };
    if (engine == Engine::downloadable) {
      ASSERT_NO_FATAL_FAILURE(serveSentenceModel());
      engines.modelsDirectory = [] { return modelsFolder(); };
      // The application's own discovery, over the launch catalogue that pins the served model.
      engines.discoverWhisper = [defaults = identity, models = launchCatalogue.models, folder = home.path()] {
        return PellumarConfiguration::discover(std::nullopt, {}, folder, *defaults, platform::XdgFileLocations(), models);
      };
      engines.makeWhisper = [lookup = catalogue.lookup()](const PellumarConfiguration& configuration) {
        return std::make_shared<WhisperSpeechEngine>(configuration,
                                                     WhisperTranscriber::Dependencies{lookup, nullptr, nullptr, nullptr, nullptr,
                                                     pellumar::testing::unhurriedDecodeDeadline});
      };
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
      edge.models.catalogue = ModelManagerViewModel::Catalogue::forLaunch(launchCatalogue);
      ModelDownloadTransport transport;
      transport.trustedAuthorities = server->authorities();
      transport.hub = {QStringLiteral("127.0.0.1"), server->port()};
      edge.models.downloader = VerifiedModelDownloader(transport);
    } else if (engine == Engine::whisper) {
      ASSERT_TRUE(writeSentenceModel());
      engines.discoverWhisper = [model = modelPath, profile = whisperProfile] {
        return Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>(
            PellumarConfiguration{model, profile});
      };
      engines.makeWhisper = [lookup = catalogue.lookup()](const PellumarConfiguration& configuration) {
        return std::make_shared<WhisperSpeechEngine>(configuration,
                                                     WhisperTranscriber::Dependencies{lookup, nullptr, nullptr, nullptr, nullptr,
                                                     pellumar::testing::unhurriedDecodeDeadline});
      };
    } else {
      engines.discoverWhisper = [] {
        return Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>(
            unexpected(PellumarConfiguration::ConfigurationError::modelMissing()));
      };
      // No Whisper model is found, so none is made.
      pellumar::testing::setInert(engines.makeWhisper);
      engines.assembleRegistry = [speech = speech](const std::shared_ptr<WhisperSpeechEngine>&,
                                                   const EngineRegistryAssembly::Inputs&) -> std::optional<EngineRegistry> {
        return EngineRegistry(std::vector<EngineRegistry::Engine>{speech}, QStringList{speech->descriptor().id});
      };
    }
    auto fieldReader = std::make_unique<platform::FakeFocusedFieldReader>();
    field = fieldReader.get();
    edge.fields = std::make_unique<FocusedFieldContext>(*fieldReader, home.path(), platform::sharedDesktopApplications());
    edge.fieldReader = std::move(fieldReader);
    edge.textTarget = std::make_unique<DesktopTextTarget>(desktop());
    // The user's copies are read from the same clipboard, as this desktop's reader reads them.
    edge.makeCopiedTextReader = [this] {
      auto reader = std::make_unique<pellumar::testing::FakeCopiedTextReader>(*pasteboard);
      copiedText = reader.get();
      return reader;
    };
    edge.languageRecognizer = platform::systemLanguageRecognizer();

    edge.eventMonitors = monitors;
    edge.settings.microphoneCheck.makeRecorder = [this]() -> std::unique_ptr<MicrophoneCheckRecorder> {
      return std::make_unique<MadeUpCheckRecorder>(capture, microphones);
    };
    edge.settings.microphoneCheck.devices = [this] { return microphones.devices(); };
    // The test account's shell names none of the tool's folders.
    edge.commandLineToolPathCheck = [](const QString&) { return false; };
    // This desktop's own updater, which answers every check with where updates come from.
    edge.makeUpdater = platform::makeUnavailableApplicationUpdater;
    // The word check loads its model as the product's assembly does; a test that scripts what the
    // check hears sets its own.
    edge.loadWordChecker = &loadInstalledWordChecker;
    // A test that saves sets its own.
    pellumar::testing::setInert(edge.chooseSaveLocation);
    // The one text-model runner, made over the application's look-up of the installed model file.
    edge.makeTextModelRunner = [this](InstalledTextModelFile installedFile) {
      textModelRunner = std::make_shared<textmodeltest::FakeTextModelRunner>(std::move(installedFile));
      ++textModelRunnersMade;
      return textModelRunner;
    };
    // The desktop's own clock; a test whose real text model must answer in time on a busy machine
    // sets a slower one.
    edge.textModelClock = [] { return std::make_shared<platform::BootTimeClock>(); };
    if (configureEdge) configureEdge(edge);
    app = std::make_unique<PellumarApplication>(std::move(edge));
    app->launch();
    ASSERT_TRUE(waitUntil([&] { return app->engineHost().registry().has_value(); }, longWaitMs));
    if (storeOpensAtLaunch) {
      ASSERT_TRUE(waitUntil([&] { return app->history().openVault() != nullptr; }, longWaitMs));
    }
  }

  // The editor in front, its text field focused, a keyboard and a clipboard that take the text.
  DesktopTextTarget::Backends desktop() {
    auto windows = std::make_unique<pellumar::testing::FakeTargetWindow>();
    windows->active = platform::TargetApplication{editorProcess, QStringLiteral("org.gnome.TextEditor"), std::nullopt};
    auto accessibility = std::make_unique<pellumar::testing::FakeAccessibility>();
    focused = std::make_shared<pellumar::testing::FakeAccessibleElement>();
    focused->pid = editorProcess;
    accessibility->focused = focused;
    activeWindows = windows.get();
    DesktopTextTarget::Backends backends;
    backends.pasteboard = std::make_unique<pellumar::testing::FakePasteboard>();
    pasteboard = static_cast<pellumar::testing::FakePasteboard*>(backends.pasteboard.get());
    backends.keyboard = std::make_unique<pellumar::testing::FakeKeyboardSynth>();
    keyboard = static_cast<pellumar::testing::FakeKeyboardSynth*>(backends.keyboard.get());
    backends.accessibility = std::move(accessibility);
    backends.windows = std::move(windows);
    backends.selectionKeyboard = std::make_unique<pellumar::testing::FakeKeyboardSynth>();
    // The inserter's own reader of the user's copies, over the same clipboard.
    backends.makeCopiedTextReader = [this] {
      auto reader = std::make_unique<pellumar::testing::FakeCopiedTextReader>(*pasteboard);
      insertionCopies = reader.get();
      return reader;
    };
    return backends;
  }

  bool writeSentenceModel() {
    modelPath = home.filePath(whisperModelFilename);
    pellumar::testing::TinyWhisperShape shape;
    for (const QString& word : sentence.split(QLatin1Char(' '))) shape.vocabularyTokens.push_back(" " + word.toStdString());
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    if (!pellumar::testing::writeTinyWhisperModel(modelPath, shape)) return false;
    catalogue = pellumar::testing::TestCatalogue::withFiles({modelPath});
    return true;
  }

  // The sentence model, served by a loopback hub and pinned by a test catalogue entry that points there.
  void serveSentenceModel() {
    ASSERT_TRUE(writeSentenceModel());
    QFile file(modelPath);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    server = std::make_unique<pellumar::testing::LoopbackHttpsServer>(file.readAll());
    ASSERT_TRUE(server->isListening());
    downloadable = catalogue.models.front();
    downloadable.sourceRepository = server->url(QStringLiteral("/pellumar-tests/generated")).toString();
    launchCatalogue = {VerifiedModelCatalog::allModels(), 1, std::nullopt, {}, {}};
    launchCatalogue.models.push_back(downloadable);
  }

  static std::optional<QString> modelsFolder() {
    auto folder = VerifiedModelCatalog::modelsDirectory(platform::XdgFileLocations());
    return folder ? std::optional<QString>(*folder) : std::nullopt;
  }

  QString downloadedPath() const { return QDir(*modelsFolder()).filePath(downloadable.filename); }

  const VerifiedEngine& downloadableEngine() {
    const auto& engines = app->modelManager().engines();
    return *std::find_if(engines.begin(), engines.end(),
                         [&](const VerifiedEngine& e) { return e.descriptor.id == downloadable.id; });
  }

  void slowDownloads(int chunkDelayMs) {
    pellumar::testing::ServerFaults faults;
    faults.chunkDelayMs = chunkDelayMs;
    server->setFaults(faults);
  }

  // The engine's next answer.
  void engineHears(const QString& text) {
    speech->scriptTranscription(platform::FakeSpeechEngine::resultFor(speech->descriptor().id, text));
  }

  void startDictation() {
    // The previous dictation's result has gone back to idle.
    ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs))
        << qPrintable(app->state().phase().message);
  }

  // A few seconds of speech, as the microphone would send them.
  void speak(const std::vector<float>& samples) {
    ASSERT_TRUE(capture.deliverSamples(samples));
  }

  static std::vector<float> spokenSentence() {
    auto samples = AudioSampleLoader::load16kHzMonoFloatSamples(SpeechFixtures::shared().speechWav16k);
    return samples ? *samples : std::vector<float>();
  }

  // Stops the dictation and waits until it has ended, inserted or not.
  void finishDictation() {
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil(
        [&] {
          const auto kind = app->state().phase().kind;
          return kind == DictationPhase::Kind::success || kind == DictationPhase::Kind::error;
        },
        longWaitMs));
  }

  QString dictate(const QString& heard) {
    engineHears(heard);
    startDictation();
    speak(spokenSentence());
    finishDictation();
    return app->state().lastTranscript();
  }

  // A rule the user added by hand in the running application's store: `heard` is written `written`.
  bool addManualCorrectionRule(const QString& heard, const QString& written) {
    bool added = false;
    app->history().runAndWait([&](storage::DictationVault* vault) {
      added = vault && vault->addCorrectionRule(heard, written, CorrectionLanguageScope::all, QUuid::createUuid(),
                                                QDateTime::currentDateTimeUtc(), CorrectionRuleOrigin::manual);
    });
    return added;
  }

  // The history store in the test's folder, as the application opens it: a test may fill it
  // before the launch.
  SharedHistoryAccess::Opened openStore() {
    const QString data = home.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/Recovery"));
    return storage::DictationVault::open(
        data + QStringLiteral("/Pellumar.sqlite"), data + QStringLiteral("/Recovery"), std::nullopt,
        std::make_shared<storage::SecretStoreVaultKeyProvider>(secretStore, QStringLiteral("com.pellumar.app.tests"),
                                                            QStringLiteral("history")));
  }

  // A dictation of `text` begun at `startedAt`, saved as the completion flow saves an inserted
  // one; `adjust` may name its target before it begins.
  static void saveInsertedDictation(storage::DictationVault& vault, const QDateTime& startedAt, const QString& text,
                                    const std::function<void(storage::DictationDraft&)>& adjust = {}) {
    storage::DictationDraft draft;
    draft.id = QUuid::createUuid();
    draft.startedAt = startedAt;
    draft.language = QStringLiteral("en");
    draft.modelID = QStringLiteral("whisper-base");
    draft.recoveryAudioPath = vault.recoveryAudioPath(draft.id);
    if (adjust) adjust(draft);
    ASSERT_TRUE(vault.begin(draft));
    ASSERT_TRUE(vault.markTranscribing(draft.id, 3.0));
    ASSERT_TRUE(vault.storeTranscript(draft.id, text, text, draft.startedAt.addSecs(5), 0, false, 1));
    ASSERT_TRUE(vault.markInsertion(draft.id, storage::DictationStatus::inserted));
  }

  // A 110M folder in the speech package's local-only models serves the word check, which the
  // learning switches turn on; the launch then reads the models from the real XDG folders.
  void installWordCheck() {
    auto support = platform::XdgFileLocations().applicationSupportDirectory();
    ASSERT_TRUE(support.hasValue());
    const QString folder =
        *support + QStringLiteral("/TidewrightAudio/LocalOnly/") + TidewrightAudio::AsrModel::parakeetCtc110M().id;
    ASSERT_TRUE(QDir().mkpath(folder));
    ASSERT_TRUE(pellumar::testing::writeTiny110MFolder(folder));
    LocalLearningPreferences preferences(*identity);
    preferences.setRepairsSoundAlikes(true);
    preferences.setChecksWordsByEar(true);
    configureEdge = [](PellumarApplication::Platform& edge) {
      edge.models.locations = std::make_shared<platform::XdgFileLocations>();
    };
  }

  // Lets what is already on its way land: the work queued on this thread, the history work it hands
  // on, and what that hands back. A test that shows something was not saved, erased or told waits
  // for this instead of a fixed time.
  bool queuedWorkHasLanded() {
    if (!pellumar::testing::runWorkQueuedBefore()) return false;
    app->history().runAndWait([](storage::DictationVault*) {});
    return pellumar::testing::runWorkQueuedBefore();
  }

  std::vector<storage::DictationRecord> records() {
    auto* vault = app->history().openVault();
    if (!vault) return {};
    auto recent = vault->recent(10);
    return recent ? *recent : std::vector<storage::DictationRecord>();
  }

  const QString sentence = QStringLiteral("Hello there.");
  // The generated Whisper model's file name (a catalogue file name makes it that model) and the
  // language it is discovered for.
  QString whisperModelFilename = QStringLiteral("ggml-generated-sentence.bin");
  LanguageProfile whisperProfile = LanguageProfile::english();
  CaseUserFolders home;
  QString settingsFile;
  QString standardFile;
  std::shared_ptr<platform::JsonFileSettingsStore> identity;
  std::shared_ptr<platform::JsonFileSettingsStore> standard;
  FakeAudioCapture capture;
  std::shared_ptr<platform::FakeGlobalHotKeys> hotKeys = std::make_shared<platform::FakeGlobalHotKeys>();
  FakeMicrophoneCatalog microphones;
  const CaptureDeviceInfo microphone{"builtin-mic", "Built-in Microphone", true, false, 0};
  std::shared_ptr<ParakeetTensorSummaries> tensors = std::make_shared<ParakeetTensorSummaries>();
  std::shared_ptr<platform::FakeSecretStore> secretStore = std::make_shared<platform::FakeSecretStore>();
  std::shared_ptr<platform::FakeEventMonitors> monitors = std::make_shared<platform::FakeEventMonitors>();
  // Named as a real engine's card names it: the screens show the name, never the id.
  std::shared_ptr<platform::FakeSpeechEngine> speech = std::make_shared<platform::FakeSpeechEngine>([] {
    auto descriptor = platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base"));
    descriptor.displayName = QStringLiteral("Whisper Base");
    return descriptor;
  }());
  QString modelPath;
  pellumar::testing::TestCatalogue catalogue;
  std::shared_ptr<textmodeltest::FakeTextModelRunner> textModelRunner;
  int textModelRunnersMade = 0;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> server;
  VerifiedModel downloadable;
  LaunchModelCatalogue::Catalogue launchCatalogue;
  platform::FakeFocusedFieldReader* field = nullptr;
  std::shared_ptr<pellumar::testing::FakeAccessibleElement> focused;
  pellumar::testing::FakeTargetWindow* activeWindows = nullptr;
  pellumar::testing::FakePasteboard* pasteboard = nullptr;
  pellumar::testing::FakeCopiedTextReader* copiedText = nullptr;
  pellumar::testing::FakeCopiedTextReader* insertionCopies = nullptr;
  pellumar::testing::FakeKeyboardSynth* keyboard = nullptr;
  // A test that brings its own desktop edge (a real sound server) changes it here, last.
  std::function<void(PellumarApplication::Platform&)> configureEdge;
  // False for a test whose history store is made not to open: the launch then does not wait for it.
  bool storeOpensAtLaunch = true;
  std::unique_ptr<PellumarApplication> app;
};

// Presses and typing delivered to a settings window the way the desktop delivers them, for the
// tests that work its pages through their QML items.
namespace voice_profile_page {

// The button of the tab strip that shows `tab`.
inline QQuickItem* tabButton(QQuickItem* item, const QString& tab) {
  if (!item) return nullptr;
  if (item->property("modelData").toMap().value(QStringLiteral("tab")).toString() == tab) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = tabButton(child, tab)) return found;
  return nullptr;
}

// A press and release of the left button at the item's centre, as the window receives them.
inline void click(QQuickWindow* window, QQuickItem* item) {
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  const QPointF global = window->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

// The text typed key by key into whatever has the keyboard focus.
inline void type(QQuickWindow* window, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window, &release);
  }
}

}  // namespace voice_profile_page

}  // namespace pellumar::app::assembled
