// The application as PellumarApplication assembles it, with its real pipeline, history store and
// settings files; only the desktop's edge is made up: the sound card, the speech engine, the
// windows, keyboard and clipboard the text goes to, and the field the caret is in.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDirIterator>
#include <QMenu>
#include <QFileDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QGuiApplication>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QTemporaryDir>
#include <QThread>
#include <QWindow>
#include <QtQml/qqmlextensionplugin.h>
#include <memory>
#include <mutex>
#include <sys/stat.h>

#include "flow/dictation/ActiveDictationBehavior.h"
#include "support/DictationVaultTestAccess.h"
#include "screens/historypage/HistoryPageModel.h"
#include "screens/privacypage/PrivacyScreen.h"
#include "screens/audiohistory/AudioHistoryPageModel.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/fakes/FakeAudioPlayback.h"
#include "pellumar/testing/fakes/desktop/FakeFileManager.h"
#include "flow/dictation/ThreadedDictationRecorder.h"
#include "flow/insertion/FocusedFieldContext.h"
#include "flow/insertion/InsertionNotices.h"
#include "flow/insertion/InsertionPreferences.h"
#include "pellumar/core/catalog/ModelSelectionPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "pellumar/app/trigger/HotKeyPreferences.h"
#include "screens/overlay/OverlayPreferences.h"
#include "shell/windows/OverlayWiring.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/learning/CorrectionRule.h"
#include "pellumar/core/live/LiveDictationPreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/snippets/SnippetPreferences.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/language/SystemLanguageRecognizer.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/runtime/audio/AudioSampleLoader.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/storage/crypto/KeychainVaultKeyProvider.h"
#include "pellumar/storage/preferences/AudioHistoryPreferences.h"
#include "pellumar/storage/preferences/HistoryPreferences.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/QtPrinters.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/LogCapture.h"
#include "pellumar/testing/fakes/FakeAudioCapture.h"
#include "pellumar/testing/fakes/FakeEventTapService.h"
#include "flow/live/PreviewAudioFile.h"
#include "pellumar/testing/fakes/FakeGlobalHotKeys.h"
#include "pellumar/testing/fakes/FakeKeychain.h"
#include "pellumar/testing/fakes/FakeOneShotTimer.h"
#include "pellumar/testing/fakes/FakeSpeechEngine.h"
#include "pellumar/testing/fakes/accessibility/FakeFocusedFieldReader.h"
#include "pellumar/testing/fakes/insertion/FakeAccessibility.h"
#include "pellumar/testing/fakes/insertion/FakeKeyboardSynth.h"
#include "pellumar/testing/fakes/desktop/FakeDesktopNotifications.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "pellumar/testing/fakes/insertion/FakeTargetWindow.h"
#include "pellumar/testing/fixtures/LoopbackHttpsServer.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"
#include "pellumar/app/trigger/GlobalHotKey.h"
#include "screens/formatting/FormattingPageModel.h"
#include "screens/settingswindow/ModelsPageModel.h"
#include "screens/settingswindow/SettingsWindowController.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"
#include "shell/PellumarApplication.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/testing/InertHooks.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"
#include "settingswindow/window/SettingsPageItems.h"
#include <QQuickItem>
#include <QQuickWindow>
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "screens/dictationpage/DictationScreen.h"
#include "screens/keyboardpage/KeyboardScreen.h"
#include "screens/settings/MicrophoneCheckRecorder.h"
#include "screens/overviewpage/OverviewScreen.h"
#include "screens/insightspage/InsightsScreen.h"
#include "screens/sharesheet/ShareHighlightSheet.h"
#include "pellumar/core/audio/MicrophoneSelection.h"
#include "pellumar/core/dictation/DictationSoundPreferences.h"
#include "pellumar/platform/audio/PulseAudioCapture.h"
#include "pellumar/platform/audio/PulseSoundPlayer.h"
#include "pellumar/platform/audio/WavFile.h"
#include "pellumar/testing/fixtures/PrivatePulseServer.h"
#include "screens/settings/DesktopSettingsServices.h"
#include "shell/app/BrandAssets.h"
#include "screens/onboarding/OnboardingOrbitPainter.h"
#include "pellumar/core/updates/UpdatePreferences.h"

// GLib's headers use `signals` as a name, which Qt's keywords would rewrite.
#pragma push_macro("signals")
#undef signals
#include <gio/gio.h>
#pragma pop_macro("signals")

Q_IMPORT_QML_PLUGIN(Pellumar_DesignPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_TrayPanelPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_SettingsPlugin)
Q_IMPORT_QML_PLUGIN(Pellumar_OnboardingPlugin)

namespace pellumar::app {
namespace {

using pellumar::testing::SpeechFixtures;
using pellumar::testing::waitUntil;

constexpr qint64 editorProcess = 4242;
constexpr int longWaitMs = 60'000;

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
    ASSERT_TRUE(home.isValid());
    // The launch's own clean-ups look at the user's folders: here they are the test's.
    qputenv("XDG_CONFIG_HOME", home.filePath(QStringLiteral("config")).toUtf8());
    qputenv("XDG_DATA_HOME", home.filePath(QStringLiteral("data")).toUtf8());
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
  void launch(Engine engine = Engine::scripted) {
    PellumarApplication::Platform edge;
    edge.standardStore = standard;
    edge.identityDefaults = identity;
    edge.settingsFiles = {standardFile, settingsFile};
    edge.recorder = std::make_unique<ThreadedDictationRecorder>(capture, microphones);
    edge.hotKeys = hotKeys;
    edge.openVault = [this] { return openStore(); };
    auto& engines = edge.engines;
    engines.defaults = identity;
    engines.modelsDirectory = [] { return std::nullopt; };
    engines.idleTimer = std::make_shared<platform::FakeOneShotTimer>();
    engines.wallClockSeconds = [] { return 0.0; };
    engines.hardware = [] { return HardwareProfile(0, 1, QString(), 0); };
    engines.assembleRegistry = &SpeechEngineHost::installedEngines;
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
      engines.discoverWhisper = [model = modelPath] {
        return Expected<PellumarConfiguration, PellumarConfiguration::ConfigurationError>(
            PellumarConfiguration{model, LanguageProfile::english()});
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
    edge.fields = std::make_unique<FocusedFieldContext>(*fieldReader, home.path());
    edge.fieldReader = std::move(fieldReader);
    edge.textTarget = std::make_unique<DesktopTextTarget>(desktop());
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
    // A test that saves sets its own.
    pellumar::testing::setInert(edge.chooseSaveLocation);
    if (configureEdge) configureEdge(edge);
    app = std::make_unique<PellumarApplication>(std::move(edge));
    app->launch();
    ASSERT_TRUE(waitUntil([&] { return app->engineHost().registry().has_value(); }, longWaitMs));
    ASSERT_TRUE(waitUntil([&] { return app->history().openVault() != nullptr; }, longWaitMs));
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
    return backends;
  }

  bool writeSentenceModel() {
    modelPath = home.filePath(QStringLiteral("ggml-generated-sentence.bin"));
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
    launchCatalogue = {VerifiedModelCatalog::allModels(), 1, std::nullopt};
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

  // The history store in the test's folder, as the application opens it: a test may fill it
  // before the launch.
  SharedHistoryAccess::Opened openStore() {
    const QString data = home.filePath(QStringLiteral("data"));
    QDir().mkpath(data + QStringLiteral("/Recovery"));
    return storage::DictationVault::open(
        data + QStringLiteral("/Pellumar.sqlite"), data + QStringLiteral("/Recovery"), std::nullopt,
        std::make_shared<storage::KeychainVaultKeyProvider>(keychain, QStringLiteral("com.pellumar.app.tests"),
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

  std::vector<storage::DictationRecord> records() {
    auto* vault = app->history().openVault();
    if (!vault) return {};
    auto recent = vault->recent(10);
    return recent ? *recent : std::vector<storage::DictationRecord>();
  }

  const QString sentence = QStringLiteral("Hello there.");
  QTemporaryDir home;
  QString settingsFile;
  QString standardFile;
  std::shared_ptr<platform::JsonFileSettingsStore> identity;
  std::shared_ptr<platform::JsonFileSettingsStore> standard;
  FakeAudioCapture capture;
  std::shared_ptr<platform::FakeGlobalHotKeys> hotKeys = std::make_shared<platform::FakeGlobalHotKeys>();
  FakeMicrophoneCatalog microphones;
  const CaptureDeviceInfo microphone{"builtin-mic", "Built-in Microphone", true, false, 0};
  std::shared_ptr<platform::FakeKeychain> keychain = std::make_shared<platform::FakeKeychain>();
  std::shared_ptr<platform::FakeEventMonitors> monitors = std::make_shared<platform::FakeEventMonitors>();
  std::shared_ptr<platform::FakeSpeechEngine> speech = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(QStringLiteral("whisper-base")));
  QString modelPath;
  pellumar::testing::TestCatalogue catalogue;
  std::unique_ptr<pellumar::testing::LoopbackHttpsServer> server;
  VerifiedModel downloadable;
  LaunchModelCatalogue::Catalogue launchCatalogue;
  platform::FakeFocusedFieldReader* field = nullptr;
  std::shared_ptr<pellumar::testing::FakeAccessibleElement> focused;
  pellumar::testing::FakeTargetWindow* activeWindows = nullptr;
  pellumar::testing::FakePasteboard* pasteboard = nullptr;
  pellumar::testing::FakeKeyboardSynth* keyboard = nullptr;
  // A test that brings its own desktop edge (a real sound server) changes it here, last.
  std::function<void(PellumarApplication::Platform&)> configureEdge;
  std::unique_ptr<PellumarApplication> app;
};

TEST_F(AssembledApplicationTest, ALongDictationIsDecodedInWindowsWhileRecordedAndJoinedAtTheStop) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  launch(Engine::whisper);
  startDictation();
  // Sentences with a second of silence after each, for more than two windows of the Whisper engine.
  std::vector<float> recording;
  const auto sentenceSamples = spokenSentence();
  while (recording.size() < 2.5 * LongDictationHost::whisperWindowSeconds * 16000) {
    recording.insert(recording.end(), sentenceSamples.begin(), sentenceSamples.end());
    recording.insert(recording.end(), 16000, 0.0f);
  }
  speak(recording);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& session = app->longDictation().session();
        return session && session->closedPieces().size() >= 2;
      },
      longWaitMs))
      << "the windows are decoded while the user still speaks";
  const QString closed = app->longDictation().session()->closedPieces().join(QLatin1Char(' '));

  finishDictation();
  const auto stored = records();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.front().rawTranscript.has_value());
  EXPECT_TRUE(stored.front().rawTranscript->startsWith(closed + QLatin1Char(' ')))
      << "the closed windows, then the tail: " << qPrintable(*stored.front().rawTranscript);
  EXPECT_GT(stored.front().rawTranscript->count(sentence), closed.count(sentence));
  EXPECT_EQ(app->longDictation().session(), nullptr);
}

// A recording dropped on the tray panel or opened with the application is transcribed by the
// model on this computer and saved as a text file named after it; its scratch files are gone.
TEST_F(AssembledApplicationTest, AHandedOverRecordingIsTranscribedIntoATextFileNamedAfterIt) {
  const QString scratch = home.filePath(QStringLiteral("tmp"));
  ASSERT_TRUE(QDir().mkpath(scratch));
  qputenv("TMPDIR", scratch.toUtf8());
  const struct Restore {
    ~Restore() { qunsetenv("TMPDIR"); }
  } restore;
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  launch(Engine::whisper);
  const QString recording = home.filePath(QStringLiteral("Interview.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));

  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  const QString text = QDir(folder).filePath(QStringLiteral("Interview.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !app->fileTranscriptions()->isWorking(); }, longWaitMs));
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), sentence + QLatin1Char('\n'));
  // Neither in the temporary folder nor in the private data folder where the window audio goes.
  QDirIterator leftovers(home.path(), {QStringLiteral("pellumar-file-*")}, QDir::Dirs | QDir::Hidden,
                         QDirIterator::Subdirectories);
  EXPECT_FALSE(leftovers.hasNext()) << qPrintable(leftovers.next());

  // The same recording again does not overwrite the first transcript.
  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(QDir(folder).filePath(QStringLiteral("Interview 2.txt"))); }, longWaitMs));

  // A file that holds no sound is refused by name, and the next one is still transcribed.
  const QString broken = home.filePath(QStringLiteral("Broken.mp3"));
  {
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("no sound in here");
  }
  const auto failures = [&] {
    QStringList messages;
    for (const auto& job : app->fileTranscriptions()->jobs()) {
      if (job.status.kind == FileTranscriptionJob::Status::Kind::failed) messages << job.status.message;
    }
    return messages;
  };
  app->transcribeRecordings({QUrl::fromLocalFile(broken)});
  ASSERT_TRUE(waitUntil([&] { return !failures().isEmpty(); }, longWaitMs));
  EXPECT_EQ(failures().first(), QStringLiteral("Pellumar could not read the sound in Broken.mp3."));

  // "Transcribe File…" in the tray menu opens a panel of recordings; the one chosen there follows.
  QAction* transcribeFile = nullptr;
  for (QAction* action : app->statusItem().menu().actions()) {
    if (action->text() == QStringLiteral("Transcribe File\u2026")) transcribeFile = action;
  }
  ASSERT_NE(transcribeFile, nullptr);
  transcribeFile->trigger();
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) panel = dialog;
        }
        return panel != nullptr;
      },
      longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_TRUE(panel->nameFilters().first().startsWith(QStringLiteral("Recordings (*.mp3")));
  panel->setDirectory(home.path());
  panel->selectFile(recording);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  EXPECT_TRUE(waitUntil([&] { return QFile::exists(QDir(folder).filePath(QStringLiteral("Interview 3.txt"))); }, longWaitMs));
}

// A recording's text goes through the clean-up of the formatting mode chosen for files, as the
// application runs it: the fillers go, numbers are written as numbers and the sentence is cased and
// closed, in the text file and the history entry, while the entry keeps the engine's raw words.
TEST_F(AssembledApplicationTest, ATranscribedRecordingsTextIsCleanedUpAndWrittenInItsWrittenForms) {
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  ASSERT_NO_FATAL_FAILURE(launch());
  const QString heard = QStringLiteral("um we ship twenty five units on monday");
  engineHears(heard);
  const QString recording = home.filePath(QStringLiteral("Standup.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));

  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  const QString text = QDir(folder).filePath(QStringLiteral("Standup.txt"));
  const auto& files = *app->fileTranscriptions();
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(text) && !files.isWorking(); }, longWaitMs));
  QFile saved(text);
  ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
  const QString formatted = QStringLiteral("We ship 25 units on Monday.");
  EXPECT_EQ(QString::fromUtf8(saved.readAll()), formatted + QLatin1Char('\n'));
  ASSERT_EQ(files.history().size(), 1u);
  EXPECT_EQ(files.history().front().transcript.formattedText, formatted);
  EXPECT_EQ(files.history().front().transcript.rawText, heard);
}

// The road of a file through the running application: the tool tip while it is worked on, the
// text file and the history entry, the "Transcript ready" notice whose click opens the Transcribe
// section, the file managers' action written at launch, and the erase of all data taking the
// transcript history with it.
TEST_F(AssembledApplicationTest, AFinishedRecordingIsKeptInTheHistoryAnnouncedAndErasedWithEverything) {
  const QString folder = home.filePath(QStringLiteral("Transcripts out"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  pellumar::testing::FakeDesktopNotifications* notices = nullptr;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    auto fake = std::make_unique<pellumar::testing::FakeDesktopNotifications>();
    notices = fake.get();
    edge.notifications = std::move(fake);
    edge.fileManagerExecutable = QStringLiteral("/usr/bin/Pellumar");
  };
  launch(Engine::whisper);
  EXPECT_TRUE(QFile::exists(home.filePath(QStringLiteral("data/nemo/actions/pellumar-transcribe.nemo_action"))));

  const QString recording = home.filePath(QStringLiteral("Interview.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));
  app->transcribeRecordings({QUrl::fromLocalFile(recording)});
  EXPECT_TRUE(waitUntil(
      [&] {
        const QString tip = app->statusItem().icon().toolTip();
        return tip.contains(QStringLiteral("Transcribing a recording")) ||
               tip.contains(QStringLiteral("Recording queued for transcription"));
      },
      longWaitMs))
      << "the tray's tool tip tells of the job";
  ASSERT_TRUE(waitUntil([&] { return notices->posted.size() == 1; }, longWaitMs));
  EXPECT_EQ(notices->posted[0].title, QStringLiteral("Transcript ready"));
  EXPECT_TRUE(notices->posted[0].body.startsWith(QStringLiteral("Interview.wav \u2014 00:0"))) << qPrintable(notices->posted[0].body);
  const auto& files = *app->fileTranscriptions();
  ASSERT_EQ(files.history().size(), 1u);
  EXPECT_EQ(files.history()[0].savedTextPath, QDir(folder).filePath(QStringLiteral("Interview.txt")));
  const QString entryName = files.history()[0].id().toString(QUuid::WithoutBraces).toUpper() + QStringLiteral(".json");
  const auto entries = [&] {
    QStringList found;
    QDirIterator it(home.filePath(QStringLiteral("data")), {entryName}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) found << it.next();
    return found;
  };
  ASSERT_EQ(entries().size(), 1);
  EXPECT_EQ(QFileInfo(entries().first()).dir().dirName(), QStringLiteral("Transcripts"));
  EXPECT_TRUE(waitUntil([&] { return app->statusItem().icon().toolTip().indexOf(QStringLiteral("recording")) < 0; }, longWaitMs))
      << "the tool tip says nothing of files once the queue is empty";

  // The window's QML is not part of this program; its root model is what the window shows.
  notices->click(notices->posted[0]);
  EXPECT_TRUE(waitUntil([&] { return app->settingsWindow()->root().selection() == SettingsSection::transcribe; }, longWaitMs));

  app->settingsNotifications().postDidEraseEverything();
  EXPECT_TRUE(files.history().empty());
  EXPECT_TRUE(entries().isEmpty());
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("Interview.txt")))) << "text files are the user's";
}

TEST_F(AssembledApplicationTest, WithAudioHistoryOnTheRecordingIsArchivedNotDeleted) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  dictate(QStringLiteral("Keep this one."));
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 1;
      },
      longWaitMs));
  const auto archived = vault->audioArchiveRecent(5);
  ASSERT_TRUE(archived.hasValue());
  ASSERT_EQ(archived->size(), 1u);
  EXPECT_EQ(archived->front().dictationID, records().front().id);
}

// The audio history's export as the application runs it: the recording opened by the store, its
// transcript from the history, one zip at the chosen place, and no work folder left behind.
TEST_F(AssembledApplicationTest, AnArchivedRecordingIsExportedOpenedWithItsTranscript) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  dictate(QStringLiteral("Export this one."));
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 1;
      },
      longWaitMs));
  const auto archived = vault->audioArchiveRecent(5);
  ASSERT_TRUE(archived.hasValue());

  const QString runtime = home.filePath(QStringLiteral("runtime"));
  ASSERT_TRUE(QDir().mkpath(runtime));
  const QByteArray previousRuntime = qgetenv("XDG_RUNTIME_DIR");
  qputenv("XDG_RUNTIME_DIR", runtime.toUtf8());
  const QString destination = home.filePath(QStringLiteral("Recordings.zip"));
  std::optional<std::optional<QString>> answer;
  app->exportAudioArchive(*archived, storage::AudioArchiveExportOptions{true}, destination,
                          [&](std::optional<QString> failure) { answer = failure; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  qputenv("XDG_RUNTIME_DIR", previousRuntime);
  ASSERT_EQ(*answer, std::nullopt) << qPrintable(answer->value_or(QString()));

  auto unzipped = [&](const QString& name) {
    QProcess unzip;
    unzip.start(QStringLiteral("unzip"), {QStringLiteral("-p"), destination, name});
    EXPECT_TRUE(unzip.waitForFinished(10'000));
    return unzip.readAllStandardOutput();
  };
  const QJsonObject manifest =
      QJsonDocument::fromJson(unzipped(QStringLiteral("PellumarAudioHistory/manifest.json"))).object();
  const QJsonObject entry = manifest.value(QStringLiteral("recordings")).toArray().at(0).toObject();
  EXPECT_EQ(entry.value(QStringLiteral("transcript")).toString(), QStringLiteral("Export this one."));
  const QByteArray audio = unzipped(QStringLiteral("PellumarAudioHistory/") + entry.value(QStringLiteral("fileName")).toString());
  EXPECT_TRUE(audio.startsWith("RIFF")) << "the opened recording, not the sealed file";
  EXPECT_TRUE(QDir(runtime).entryList(QDir::Dirs | QDir::NoDotAndDotDot).isEmpty()) << "the work folder is gone";
}

// The History section's Audio tab as the application builds it: the archived recording of a
// dictation is listed, plays from memory, is exported to the place the save panel names, and
// goes with Delete all once the confirmation is answered.
TEST_F(AssembledApplicationTest, TheAudioTabPlaysExportsAndDeletesTheArchivedRecording) {
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  auto playback = std::make_shared<platform::FakeAudioPlayback>();
  auto files = std::make_shared<platform::FakeFileManager>();
  const QString destination = home.filePath(QStringLiteral("Audio.zip"));
  QStringList proposed;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    edge.audioPlayback = playback;
    edge.fileManager = files;
    edge.chooseSaveLocation = [&](QWindow*, const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
      proposed << request.proposedName;
      answer(destination);
    };
  };
  launch();
  dictate(QStringLiteral("Archive and play this."));
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->audioHistoryPage());
  AudioHistoryPageModel& page = *app->settingsWindow()->audioHistoryPage();
  page.appeared();
  ASSERT_TRUE(waitUntil(
      [&] {
        page.audio().refresh();
        return page.audio().totalCount() == 1;
      },
      longWaitMs));
  const QString id = page.rows().at(0).toMap().value(QStringLiteral("id")).toString();

  page.togglePlayback(id);
  ASSERT_TRUE(waitUntil([&] { return page.audio().playingRecordID().has_value(); }, longWaitMs));
  ASSERT_EQ(playback->players.size(), 1u);
  EXPECT_TRUE(playback->players[0]->wav.startsWith("RIFF")) << "the opened recording, not the sealed file";
  ASSERT_TRUE(playback->finish(0));
  ASSERT_TRUE(waitUntil([&] { return !page.audio().playingRecordID(); }, longWaitMs));

  page.reveal(id);
  ASSERT_TRUE(waitUntil([&] { return files->shown.size() == 1; }, longWaitMs));
  EXPECT_TRUE(files->shown[0].endsWith(QStringLiteral(".wav")));

  page.setIncludeTranscripts(true);
  page.exportRecordings();
  ASSERT_TRUE(waitUntil([&] { return page.audio().statusMessage() == QStringLiteral("Exported 1 recording."); }, longWaitMs))
      << qPrintable(page.audio().errorMessageText());
  EXPECT_TRUE(proposed.value(0).startsWith(QStringLiteral("Pellumar-Audio-")));
  QProcess unzip;
  unzip.start(QStringLiteral("unzip"), {QStringLiteral("-l"), destination});
  ASSERT_TRUE(unzip.waitForFinished(10'000));
  const QString listing = QString::fromUtf8(unzip.readAllStandardOutput());
  EXPECT_TRUE(listing.contains(QStringLiteral("PellumarAudioHistory/manifest.json"))) << qPrintable(listing);
  EXPECT_TRUE(listing.contains(QStringLiteral(".wav"))) << qPrintable(listing);

  page.askDeleteAll();
  EXPECT_EQ(page.alertMessage(), QStringLiteral("All 1 audio files will be permanently removed."));
  page.confirmDelete();
  ASSERT_TRUE(waitUntil([&] { return page.audio().totalCount() == 0 && !page.hasRecords(); }, longWaitMs));
  EXPECT_EQ(page.message(), QStringLiteral("1 recording deleted."));
  EXPECT_EQ(*app->history().openVault()->audioArchiveCount(), 0);
}

TEST_F(AssembledApplicationTest, ASpokenCommandIsAppliedInALiveDictation) {
  LocalVoiceCommandPreferences::setEnabled(true, *identity);
  launch();
  const QString text = dictate(QStringLiteral("hello comma how are you question mark"));
  EXPECT_EQ(text, QStringLiteral("Hello, how are you?"));
}

// The Keyboard page's links switch is the one the running application's link handler reads: off,
// a link is refused with the notice that says where to turn links on; on, it starts a dictation.
TEST_F(AssembledApplicationTest, TheKeyboardPagesLinksSwitchDecidesWhetherALinkStartsADictation) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  auto& links = app->settingsWindow()->keyboardPage()->links();
  EXPECT_FALSE(links.linksEnabled());
  app->openLink(QStringLiteral("pellumar://start"));
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::error; }, longWaitMs));
  EXPECT_EQ(app->state().phase().message, QStringLiteral("Links are off \u2014 turn on in Keyboard"));

  links.setLinksEnabled(true);
  engineHears(QString());
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  app->openLink(QStringLiteral("pellumar://start"));
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  app->openLink(QStringLiteral("pellumar://cancel"));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
}

// What the Formatting page chooses is what the next dictation types: the level, and the switch of
// spoken commands.
TEST_F(AssembledApplicationTest, TheFormattingPagesChoicesAreWhatTheNextDictationTypes) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  FormattingPageModel* page = app->settingsWindow()->formattingPage();
  ASSERT_NE(page, nullptr) << "the settings window's Formatting page is assembled";
  const QString spoken = QStringLiteral("um, meet at 930 on, on friday");

  page->chooseLevel(QStringLiteral("off"));
  EXPECT_EQ(dictate(spoken), spoken);
  page->chooseLevel(QStringLiteral("clean"));
  EXPECT_EQ(dictate(spoken), QStringLiteral("Meet at 930 on, on friday")) << "the filler is out";

  const QString commands = QStringLiteral("hello comma how are you question mark");
  EXPECT_EQ(dictate(commands), QStringLiteral("Hello comma how are you question mark"));
  page->setVoiceCommandsEnabled(true);
  EXPECT_TRUE(app->settingsViewModel().voiceCommandsEnabled());
  EXPECT_EQ(dictate(commands), QStringLiteral("Hello, how are you?"));
}

// The Formatting page's tone cards are read by the next dictation, each for its kind of
// application: the editor in front is neither mail nor chat, so the email card leaves its text as
// it was and the card of the other applications writes it in its tone.
TEST_F(AssembledApplicationTest, ATonesCardChangesTheNextDictationsTextInItsKindOfApplication) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  FormattingPageModel* page = app->settingsWindow()->formattingPage();
  ASSERT_NE(page, nullptr);
  const QString spoken = QStringLiteral("Hello there. See you at noon.");
  ASSERT_EQ(dictate(spoken), spoken) << "neutral, before any card is chosen";

  page->chooseTone(QStringLiteral("email"), QStringLiteral("veryCasual"));
  EXPECT_EQ(dictate(spoken), spoken) << "the email card is not the editor's";

  page->chooseTone(QStringLiteral("other"), QStringLiteral("veryCasual"));
  EXPECT_EQ(dictate(spoken), QStringLiteral("hello there. see you at noon"));
}

// The dictation shortcut pressed while a dictation waits in review sends it on to the editor.
TEST_F(AssembledApplicationTest, TheDictationShortcutConfirmsADictationWaitingInReview) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  launch();
  engineHears(QStringLiteral("Ship it today."));
  startDictation();
  speak(spokenSentence());
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(pasteboard->writes(), 0) << "nothing goes in before the review is confirmed";

  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Ship it today."));
  EXPECT_GT(pasteboard->writes(), 0);
  EXPECT_NE(app->state().phase().kind, DictationPhase::Kind::listening) << "the shortcut started no new recording";
}

// The same recording gives the same text live and from the history, and both keep their audio.
TEST_F(AssembledApplicationTest, ARetryGivesTheTextOfALiveDictationAndArchivesItsRecording) {
  LocalVoiceCommandPreferences::setEnabled(true, *identity);
  storage::AudioHistoryPreferences(*identity).setEnabled(true);
  launch();
  const QString heard = QStringLiteral("hello comma how are you question mark");
  const QString live = dictate(heard);
  EXPECT_EQ(live, QStringLiteral("Hello, how are you?"));

  speech->scriptTranscriptionFailure(QStringLiteral("The engine stopped."));
  startDictation();
  speak(spokenSentence());
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  std::optional<storage::DictationRecord> failed;
  for (const auto& record : records()) {
    if (record.status == storage::DictationStatus::failed) failed = record;
  }
  ASSERT_TRUE(failed.has_value());

  engineHears(heard);
  std::optional<Status<HistoryRetryError>> answer;
  app->retryHistoryRecord(*failed, [&](Status<HistoryRetryError> status) { answer = status; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_TRUE(answer->hasValue()) << qPrintable(answer->error().localizedDescription());
  auto* vault = app->history().openVault();
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto retried = vault->record(failed->id);
        return retried && *retried && (*retried)->finalTranscript == live;
      },
      longWaitMs));
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto archived = vault->audioArchiveCount();
        return archived.hasValue() && *archived == 2;
      },
      longWaitMs))
      << "the live dictation's recording and the retried one";
}

// The counted list of a dictation in "auto" needs its language told by the recogniser: unresolved,
// the steps stay one line of text.
TEST_F(AssembledApplicationTest, AutomaticLanguageIsResolvedByTheRecogniser) {
  LanguagePreferences::save(LanguageProfile{QString(LanguageProfile::automaticCode), TranscriptionOutputMode::spokenLanguage},
                            *identity);
  launch();
  EXPECT_EQ(dictate(QStringLiteral("First, buy milk. Second, call mom.")), QStringLiteral("1. Buy milk\n2. Call mom"));
}

TEST_F(AssembledApplicationTest, ADictationContinuingASentenceStartsLowerCase) {
  pellumar::FocusedFieldSnapshot snapshot;
  snapshot.traits.role = QStringLiteral("AXTextArea");
  snapshot.traits.textBeforeCursor = QStringLiteral("Hello world");
  launch();
  field->setSnapshot(snapshot);
  const QString text = dictate(QStringLiteral("How are you today?"));
  EXPECT_TRUE(text.trimmed().startsWith(QStringLiteral("how are you today"))) << qPrintable(text);
}

TEST_F(AssembledApplicationTest, NamesInTheTargetWindowRepairTheDictatedText) {
  platform::WindowContext window;
  window.texts = {QStringLiteral("To: Siobhan Keane"), QStringLiteral("Siobhan asked about the Kubernetes upgrade.")};
  launch();
  field->setWindowContext(window);
  const QString text = dictate(QStringLiteral("ask siobhan about the kubernetis cluster"));
  EXPECT_TRUE(text.contains(QStringLiteral("Siobhan"))) << qPrintable(text);
  EXPECT_TRUE(text.contains(QStringLiteral("Kubernetes cluster"))) << qPrintable(text);
}

TEST_F(AssembledApplicationTest, APasswordFieldsNoticeSaysWhyNothingWasPasted) {
  launch();
  focused->subroleName = QStringLiteral("AXSecureTextField");
  dictate(QStringLiteral("My secret words."));
  EXPECT_EQ(app->state().phase().message, InsertionNotices::copiedPrefix + InsertionNotices::passwordField);
}

// Switched back on before the dictation ends, history still does not get the dictation that was
// under way while it was off.
TEST_F(AssembledApplicationTest, HistorySwitchedOffInTheSettingsFileKeepsTheRunningDictationOutOfIt) {
  launch();
  engineHears(QStringLiteral("Not for the history."));
  startDictation();
  speak(spokenSentence());
  // Another program, or the user's editor, writes the same file.
  platform::JsonFileSettingsStore edited(settingsFile);
  pellumar::testing::LogCapture log;
  storage::HistoryPreferences(edited).setHistoryEnabled(false);
  // The application has taken the "off" in (the only setting edited here) before it is undone: a
  // busy machine may let the folder watch and the settle timer run late.
  ASSERT_TRUE(waitUntil([&] { return !log.captured().filter(QStringLiteral("An edited setting applies now")).isEmpty(); },
                        longWaitMs));
  storage::HistoryPreferences(edited).setHistoryEnabled(true);
  finishDictation();
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Not for the history."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  EXPECT_TRUE(records().empty()) << "the record begun before the change is not kept";
}

// A new user's way to a speech model: choose it, watch it download, dictate with it.
TEST_F(AssembledApplicationTest, AChosenModelIsDownloadedVerifiedSelectedAndUsedByTheNextDictation) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  launch(Engine::downloadable);
  ASSERT_EQ(app->engineHost().whisperEngine(), nullptr) << "nothing is installed yet";
  auto& models = app->modelManager();
  const QString id = downloadable.id;
  ASSERT_TRUE(models.offersDownload(id));
  slowDownloads(4);

  std::vector<double> progress;
  QElapsedTimer clock;
  clock.start();
  QObject::connect(&models, &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
    if (const auto fraction = models.engineDownloadProgress(id)) progress.push_back(*fraction);
  });
  models.selectEngine(id, true);
  EXPECT_EQ(models.pendingEngineSelectionID(), id);
  ASSERT_TRUE(models.isDownloadingEngine(id));
  ASSERT_TRUE(waitUntil([&] { return !models.isDownloadingEngine(id); }, longWaitMs));
  const qint64 elapsed = clock.elapsed();

  EXPECT_EQ(models.errorMessage(), std::nullopt);
  EXPECT_EQ(models.selectedEngineID(), id);
  EXPECT_EQ(models.pendingEngineSelectionID(), std::nullopt);
  EXPECT_TRUE(models.installedModelIDs().contains(id));
  EXPECT_EQ(identity->stringValue(ModelSelectionPreferences::preferenceKey), id);
  struct stat info {};
  ASSERT_EQ(::stat(QFile::encodeName(downloadedPath()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0600u) << "the model file is the owner's alone";
  EXPECT_EQ(info.st_size, downloadable.fileSizeBytes);
  ASSERT_GE(progress.size(), 2u);
  EXPECT_EQ(progress.back(), 1.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end()));
  // The downloader reports at most once per 0.15 s, and each report is one published change.
  EXPECT_LE(static_cast<qint64>(progress.size()), 2 * (elapsed / 150 + 1)) << elapsed << " ms";

  ASSERT_TRUE(waitUntil(
      [&] {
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
  QStringList actions{actionOf()};
  QObject watching;  // ends the watch with the test, before the page goes
  QObject::connect(page, &ModelsPageModel::contentChanged, &watching, [&] {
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
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& whisper = app->engineHost().whisperEngine();
        return whisper && whisper->modelID() == id && !app->engineHost().isConfiguring();
      },
      longWaitMs));

  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil(
      [&] {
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
  auto stored = [&] { return LanguagePreferences::load(platform::JsonFileSettingsStore(settingsFile)); };

  page->setSpokenLanguage(QStringLiteral("fr"));
  EXPECT_EQ(stored(), (LanguageProfile{QStringLiteral("fr"), TranscriptionOutputMode::spokenLanguage}));
  EXPECT_EQ(page->spokenLanguage(), QStringLiteral("fr"));

  page->setSpokenLanguage(QStringLiteral("hinglish"));
  EXPECT_EQ(stored(), LanguageProfile::hinglish());
  page->setTranslatesToEnglish(true);
  EXPECT_EQ(stored(), (LanguageProfile{QStringLiteral("hi"), TranscriptionOutputMode::englishTranslation}));
  EXPECT_TRUE(page->translatesToEnglish());
  page->setTranslatesToEnglish(false);
  EXPECT_EQ(stored(), LanguageProfile::hinglish()) << "not English, as Hindi in its own script would read back";
  EXPECT_EQ(page->spokenLanguage(), QStringLiteral("hinglish"));
  EXPECT_FALSE(page->translatesToEnglish());
  EXPECT_EQ(app->state().languageProfile(), LanguageProfile::hinglish()) << "the running dictation language too";
}

TEST_F(AssembledApplicationTest, ADownloadFailingItsDigestShowsTheDownloadersErrorAndLeavesNoFile) {
  launch(Engine::downloadable);
  pellumar::testing::ServerFaults faults;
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

TEST_F(AssembledApplicationTest, ASecondDownloadOfTheSameModelIsRefusedWhileTheFirstRuns) {
  launch(Engine::downloadable);
  slowDownloads(50);
  auto& models = app->modelManager();
  models.selectEngine(downloadable.id, true);
  ASSERT_TRUE(models.isDownloadingEngine(downloadable.id));
  EXPECT_FALSE(models.downloadEngine(downloadableEngine(), false));
  EXPECT_EQ(models.errorMessage(), QStringLiteral("Another model is downloading. Wait for it to finish, then try again."));
  EXPECT_EQ(models.pendingEngineSelectionID(), downloadable.id) << "the first run still selects it";
  models.cancelEngineDownload(downloadable.id);
  EXPECT_FALSE(models.isDownloadingEngine(downloadable.id));
  EXPECT_EQ(models.pendingEngineSelectionID(), std::nullopt);
}

TEST_F(AssembledApplicationTest, ACancelledDownloadRestartedAtOncePublishesNothingOfTheFirstRun) {
  launch(Engine::downloadable);
  slowDownloads(8);
  auto& models = app->modelManager();
  const QString id = downloadable.id;
  models.selectEngine(id, true);
  ASSERT_TRUE(waitUntil([&] { return models.engineDownloadProgress(id).value_or(0) > 0.3; }, longWaitMs));
  models.cancelEngineDownload(id);
  EXPECT_FALSE(models.isDownloadingEngine(id));

  std::vector<double> progress;
  QObject::connect(&models, &ModelManagerViewModel::engineDownloadStatesChanged, [&] {
    if (const auto fraction = models.engineDownloadProgress(id)) progress.push_back(*fraction);
  });
  models.selectEngine(id, true);
  ASSERT_TRUE(waitUntil([&] { return !models.isDownloadingEngine(id); }, longWaitMs));
  ASSERT_FALSE(progress.empty());
  EXPECT_EQ(progress.front(), 0.0);
  EXPECT_TRUE(std::is_sorted(progress.begin(), progress.end())) << "no late report of the first run";
  EXPECT_EQ(models.errorMessage(), std::nullopt) << "a cancellation is never shown";
  EXPECT_EQ(models.selectedEngineID(), id);
  EXPECT_EQ(QFileInfo(downloadedPath()).size(), downloadable.fileSizeBytes);
}

// The overlay is up from the start of a dictation until it is back at rest; a change of its
// motion setting builds it anew with the new setting, and a change of anything else keeps it.
TEST_F(AssembledApplicationTest, TheOverlayShowsWhileADictationIsUnderWayAndIsRebuiltForAMotionChange) {
  launch();
  ASSERT_TRUE(app->overlay());
  EXPECT_FALSE(app->overlay()->controller().isShowing());
  engineHears(QStringLiteral("Shown meanwhile."));
  startDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  EXPECT_TRUE(app->state().overlayVisible());
  speak(spokenSentence());
  finishDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
  EXPECT_FALSE(app->overlay()->controller().isShowing());

  const bool reduced = app->overlay()->controller().reduceMotion();
  const auto* built = &app->overlay()->controller();
  app->overlayNotifications().postDidChange();
  EXPECT_EQ(&app->overlay()->controller(), built);
  identity->setBool(OverlayPreferences::reduceMotionKey, !reduced);
  app->overlayNotifications().postDidChange();
  EXPECT_EQ(app->overlay()->controller().reduceMotion(), !reduced);
  EXPECT_EQ(app->overlay()->controller().kind(), OverlayKind::livePreviewPill);
  // The new overlay shows the next dictation.
  engineHears(QStringLiteral("Shown again."));
  startDictation();
  EXPECT_TRUE(app->overlay()->controller().isShowing());
  speak(spokenSentence());
  finishDictation();
}

// The tray panel as a left click on the tray icon opens it: a press elsewhere on the desktop, seen
// by the desktop's monitor, closes it even where it moves no keyboard focus; a press in the panel
// or on the icon does not, and the icon's next click opens it again.
// Every hook a part of the application needs is set by the assembly: one left unset would let the
// part pass its own tests while the running application leaves it unconnected. The parts built on
// first use are built here too: the settings window with its pages and the tray panel.
TEST_F(AssembledApplicationTest, TheAssemblySetsEveryHook) {
  launch();
  ASSERT_NE(app->settingsWindow(), nullptr);
  app->settingsWindow()->show(false);
  emit const_cast<QSystemTrayIcon&>(app->statusItem().icon()).activated(QSystemTrayIcon::Trigger);
  QCoreApplication::processEvents();
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList()) << "hooks the assembly left unset";
}

// On a desktop whose input can be watched the assembly also builds the hold key, the mouse trigger
// and the keys that confirm or cancel: their hooks are set too.
TEST_F(AssembledApplicationTest, WithTheDesktopsInputWatchedTheAssemblySetsEveryHook) {
  auto taps = std::make_shared<platform::FakeEventTapService>();
  configureEdge = [taps](PellumarApplication::Platform& edge) { edge.eventTaps = taps; };
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  app->settingsWindow()->show(false);
  emit const_cast<QSystemTrayIcon&>(app->statusItem().icon()).activated(QSystemTrayIcon::Trigger);
  QCoreApplication::processEvents();
  EXPECT_EQ(RequiredHooks::unsetNames(), QStringList()) << "hooks the assembly left unset";
}

// "Allow Access" on the Shortcuts tiles makes the Permissions page's request: it is recorded, and
// on a desktop without a panel for it the settings say what to turn on.
TEST_F(AssembledApplicationTest, TheShortcutsAllowAccessMakesThePermissionsPagesRequest) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  auto& shortcuts = app->settingsWindow()->keyboardPage()->shortcuts();
  EXPECT_FALSE(shortcuts.accessibilityAllowed()) << "this made-up desktop watches no input";
  EXPECT_FALSE(identity->boolValue(SettingsViewModel::accessibilityRequestedKey).value_or(false));
  EXPECT_TRUE(app->settingsViewModel().permissionsHint().isEmpty());
  shortcuts.requestAccessibilityAccess();
  EXPECT_EQ(identity->boolValue(SettingsViewModel::accessibilityRequestedKey), std::optional<bool>(true));
  EXPECT_EQ(app->settingsViewModel().permissionsHint(), SettingsViewModel::howToAllow(QStringLiteral("accessibility")));
}

// A shortcut changed on the Shortcuts tiles is what the rest of the settings name at once: the
// Keyboard page's languages card names the next-language shortcut.
TEST_F(AssembledApplicationTest, AShortcutChangedOnTheShortcutsTilesIsNamedOnTheKeyboardPageAtOnce) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->keyboardPage());
  KeyboardScreen& keyboard = *app->settingsWindow()->keyboardPage();
  constexpr quint32 keyD = 2;
  const HotKeyConfiguration chosen{keyD, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::option(),
                                                         HotKeyModifiers::shift()},
                                   QStringLiteral("D")};
  ASSERT_NE(app->settingsViewModel().nextLanguageShortcut(), chosen);
  ASSERT_FALSE(keyboard.languages().subtitle().contains(chosen.displayName()));
  keyboard.shortcuts().apply(chosen, ShortcutKind::nextLanguage);
  ASSERT_TRUE(keyboard.shortcuts().shortcutError().isEmpty()) << qPrintable(keyboard.shortcuts().shortcutError());
  EXPECT_EQ(app->settingsViewModel().nextLanguageShortcut(), chosen);
  EXPECT_TRUE(keyboard.languages().subtitle().contains(chosen.displayName())) << qPrintable(keyboard.languages().subtitle());
  // And so for the dictation shortcut, which the settings name too.
  const HotKeyConfiguration dictation{keyD, HotKeyModifiers{HotKeyModifiers::control(), HotKeyModifiers::shift()},
                                      QStringLiteral("D")};
  keyboard.shortcuts().apply(dictation, ShortcutKind::dictation);
  ASSERT_TRUE(keyboard.shortcuts().shortcutError().isEmpty()) << qPrintable(keyboard.shortcuts().shortcutError());
  EXPECT_EQ(app->settingsViewModel().currentShortcut(), dictation);
}

TEST_F(AssembledApplicationTest, TheTrayPanelClosesOnAPressElsewhereOnTheDesktop) {
  launch();
  auto& icon = const_cast<QSystemTrayIcon&>(app->statusItem().icon());
  const auto panel = [] () -> QWindow* {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->title() == QStringLiteral("Pellumar") && window->size() == QSize(352, 474))
        return window;
    }
    return nullptr;
  };
  const auto pressAt = [&](const QPoint& at) {
    platform::TappedEvent event;
    event.type = platform::TappedEventType::leftMouseDown;
    event.location = at;
    monitors->send(event, 0);
    QCoreApplication::processEvents();
  };
  emit icon.activated(QSystemTrayIcon::Trigger);
  QWindow* shown = panel();
  ASSERT_TRUE(shown) << "a left click on the tray icon opens the panel";
  const qreal ratio = shown->screen()->devicePixelRatio();
  pressAt((shown->geometry().center() * ratio));
  EXPECT_TRUE(panel()) << "a press in the panel keeps it";
  const QPoint elsewhere = shown->geometry().bottomRight() + QPoint(40, 40);
  pressAt(elsewhere * ratio);
  EXPECT_TRUE(waitUntil([&] { return panel() == nullptr; }, 30'000)) << "a press on the desktop closes it";
  EXPECT_EQ(monitors->count(), 0u) << "a closed panel watches nothing";
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_TRUE(panel()) << "the next click opens it again";
  emit icon.activated(QSystemTrayIcon::Trigger);
  EXPECT_FALSE(panel()) << "and the one after closes it";
}

// Every item of the tray menu reaches the application as it runs: the settings window, a
// dictation started and stopped, the last transcript copied and pasted, an edit of the selection
// begun, the two display switches stored and shown checked, a quick language chosen; the
// auto-paste item only says what the inserter can do. A context click closes the open panel.
TEST_F(AssembledApplicationTest, EveryTrayMenuItemReachesTheApplication) {
  ASSERT_NO_FATAL_FAILURE(launch());
  QMenu& menu = app->statusItem().menu();
  const auto item = [&](const QString& title) -> QAction* {
    for (QAction* action : menu.actions()) {
      if (action->text().startsWith(title)) return action;
    }
    ADD_FAILURE() << "no tray menu item " << title.toStdString();
    return nullptr;
  };
  const auto phaseIs = [&](DictationPhase::Kind kind) {
    return waitUntil([&] { return app->state().phase().kind == kind; }, longWaitMs);
  };
  emit menu.aboutToShow();

  QAction* open = item(QStringLiteral("Open Pellumar"));
  ASSERT_NE(open, nullptr);
  open->trigger();
  EXPECT_TRUE(waitUntil([&] { return app->settingsWindow()->window() && app->settingsWindow()->window()->isVisible(); },
                        longWaitMs))
      << "Open Pellumar shows the settings window";

  const QString spoken = QStringLiteral("Started from the tray menu.");
  engineHears(spoken);
  QAction* start = item(QStringLiteral("Start Dictation"));
  ASSERT_NE(start, nullptr);
  start->trigger();
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::listening)) << qPrintable(app->state().phase().message);
  QAction* stop = item(QStringLiteral("Stop and Insert"));
  ASSERT_NE(stop, nullptr) << "the item names what it does now";
  speak(spokenSentence());
  stop->trigger();
  ASSERT_TRUE(waitUntil([&] { return app->state().lastTranscript() == spoken && !app->state().isBusy(); }, longWaitMs));
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("something else")}}});
  item(QStringLiteral("Copy Last Transcript"))->trigger();
  EXPECT_TRUE(waitUntil([&] { return pasteboard->text() == spoken; }, longWaitMs)) << "the copy reaches the clipboard";
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));
  const std::size_t postedBefore = keyboard->postings().size();
  item(QStringLiteral("Paste Last Dictation"))->trigger();
  EXPECT_TRUE(waitUntil([&] { return keyboard->postings().size() > postedBefore; }, longWaitMs))
      << "the paste reaches the keyboard";
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  // The editor has nothing selected: the edit listens, then asks for a selection.
  QList<DictationPhase> phases;
  const auto watch = QObject::connect(&app->state(), &AppState::phaseChanged,
                                      [&](const DictationPhase&, const DictationPhase& to) { phases << to; });
  item(QStringLiteral("Edit Selection by Voice"))->trigger();
  const auto askedForASelection = [&] {
    return std::any_of(phases.begin(), phases.end(), [](const DictationPhase& phase) {
      return phase.message.startsWith(QStringLiteral("Select some text first"));
    });
  };
  EXPECT_TRUE(waitUntil(askedForASelection, longWaitMs));
  EXPECT_TRUE(!phases.isEmpty() && phases.first().kind == DictationPhase::Kind::listening)
      << "an edit of the selection listens first";
  QObject::disconnect(watch);
  ASSERT_TRUE(phaseIs(DictationPhase::Kind::idle));

  QAction* atAllTimes = item(QStringLiteral("Show Pellumar at all times"));
  ASSERT_NE(atAllTimes, nullptr);
  const bool showedAtAllTimes = app->state().showsPellumarAtAllTimes();
  atAllTimes->trigger();
  EXPECT_EQ(app->state().showsPellumarAtAllTimes(), !showedAtAllTimes);
  EXPECT_EQ(atAllTimes->isChecked(), !showedAtAllTimes);
  QAction* statusMessage = item(QStringLiteral("Show Status Message"));
  ASSERT_NE(statusMessage, nullptr);
  const bool showedStatusMessage = app->state().showsStatusMessage();
  statusMessage->trigger();
  EXPECT_EQ(app->state().showsStatusMessage(), !showedStatusMessage);
  EXPECT_EQ(statusMessage->isChecked(), !showedStatusMessage);
  EXPECT_EQ(identity->boolValue(AppState::showsStatusMessageKey), !showedStatusMessage) << "the choice is kept";

  QAction* language = item(QStringLiteral("Language: "));
  ASSERT_TRUE(language && language->menu());
  // The quick languages without a rotation of the user's: English, Hinglish, Spanish, …
  QAction* spanish = language->menu()->actions().value(2);
  ASSERT_NE(spanish, nullptr);
  spanish->trigger();
  EXPECT_EQ(app->state().languageProfile().inputLanguageCode, QStringLiteral("es"))
      << qPrintable(app->state().phase().message);

  QAction* autoPaste = item(QStringLiteral("Auto-Paste"));
  ASSERT_NE(autoPaste, nullptr);
  EXPECT_FALSE(autoPaste->isEnabled());

  auto& icon = const_cast<QSystemTrayIcon&>(app->statusItem().icon());
  emit icon.activated(QSystemTrayIcon::Trigger);
  const auto panelShown = [] {
    for (QWindow* window : QGuiApplication::topLevelWindows()) {
      if (window->isVisible() && window->title() == QStringLiteral("Pellumar") && window->size() == QSize(352, 474))
        return true;
    }
    return false;
  };
  ASSERT_TRUE(panelShown()) << "a left click opens the panel";
  emit icon.activated(QSystemTrayIcon::Context);
  EXPECT_FALSE(panelShown()) << "the menu opens in its place";
}

// Quit in the tray menu runs the bounded clean-up to its end.
TEST_F(AssembledApplicationTest, QuitInTheTrayMenuRunsTheCleanUp) {
  ASSERT_NO_FATAL_FAILURE(launch());
  QAction* quit = nullptr;
  for (QAction* action : app->statusItem().menu().actions()) {
    if (action->text() == QStringLiteral("Quit Pellumar")) quit = action;
  }
  ASSERT_NE(quit, nullptr);
  quit->trigger();
  EXPECT_TRUE(app->termination().hasStarted());
  EXPECT_TRUE(waitUntil([&] { return app->termination().hasFinished(); }, longWaitMs));
}

// The peek at the last dictation is part of the running application and follows its setting, but
// no screen of this desktop reports a camera housing, so it has no zone to open from.
TEST_F(AssembledApplicationTest, ThePeekFollowsItsSettingAndFindsNoHousingOnThisDesktop) {
  identity->setBool(OverlayPreferences::notchPeekKey, true);
  launch();
  ASSERT_TRUE(app->overlayWiring() && app->overlayWiring()->notchPeek());
  NotchPeekController& peek = *app->overlayWiring()->notchPeek();
  EXPECT_TRUE(peek.isEnabled());
  EXPECT_TRUE(peek.zones().empty());
  identity->setBool(OverlayPreferences::notchPeekKey, false);
  app->overlayNotifications().postDidChange();
  EXPECT_FALSE(peek.isEnabled());
}

// The overlay follows the desktop's animation setting while it has none of its own: switching
// the desktop's animations off builds it anew with motion reduced.
TEST_F(AssembledApplicationTest, TheDesktopsAnimationSettingRebuildsTheOverlay) {
  // The desktop's settings in memory, for this process only.
  qputenv("GSETTINGS_BACKEND", "memory");
  GSettingsSchemaSource* schemas = g_settings_schema_source_get_default();
  GSettingsSchema* schema = schemas ? g_settings_schema_source_lookup(schemas, "org.gnome.desktop.interface", TRUE) : nullptr;
  if (!schema) GTEST_SKIP() << "the desktop's interface schema is not installed (gsettings-desktop-schemas)";
  g_settings_schema_unref(schema);
  GSettings* desktop = g_settings_new("org.gnome.desktop.interface");
  g_settings_set_boolean(desktop, "enable-animations", TRUE);
  launch();
  ASSERT_TRUE(app->overlay());
  ASSERT_FALSE(app->overlay()->controller().reduceMotion());
  g_settings_set_boolean(desktop, "enable-animations", FALSE);
  EXPECT_TRUE(waitUntil([&] { return app->overlay()->controller().reduceMotion(); }, 30'000));
  // The overlay's own setting outranks the desktop's.
  identity->setBool(OverlayPreferences::reduceMotionKey, false);
  app->overlayNotifications().postDidChange();
  EXPECT_FALSE(app->overlay()->controller().reduceMotion());
  g_settings_set_boolean(desktop, "enable-animations", TRUE);
  g_object_unref(desktop);
}

TEST_F(AssembledApplicationTest, ALanguageChosenInTheSettingsFileAppliesWithoutARestart) {
  launch();
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  platform::JsonFileSettingsStore edited(settingsFile);
  LanguagePreferences::save(german, edited);
  ASSERT_TRUE(waitUntil([&] { return app->state().languageProfile() == german; }, longWaitMs));
  EXPECT_EQ(app->settingsViewModel().languageProfile(), german) << "the settings show it too";
}

// An older build could store a shortcut this one refuses: at start it is replaced by the built-in
// one in the standard file, the user is told so, and the settings show the replacement.
TEST_F(AssembledApplicationTest, AnInvalidStoredShortcutIsReplacedAtStartWithANotice) {
  standard->setData(HotKeyPreferences::dictationKey, R"({"keyCode":49,"modifiers":0,"keyLabel":"Space"})");
  launch();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().message.startsWith(QStringLiteral("Shortcut changed: ")); },
                        longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_TRUE(app->state().phase().message.contains(QStringLiteral("Space \u2192 ")));
  EXPECT_EQ(standard->dataValue(HotKeyPreferences::dictationKey), HotKeyConfiguration::dictationDefault().toJson());
  EXPECT_FALSE(identity->contains(HotKeyPreferences::dictationKey));
  EXPECT_EQ(app->settingsViewModel().currentShortcut(), HotKeyConfiguration::dictationDefault());
}

// A dictation's model timing reaches the models page's benchmarks as soon as it is recorded, with
// no refresh of the page.
TEST_F(AssembledApplicationTest, ADictationsModelTimingReachesTheModelsPageBenchmarksAtOnce) {
  ASSERT_NO_FATAL_FAILURE(launch());
  // The page lists the catalogue's models: the engine answers as one of them.
  ASSERT_FALSE(app->modelManager().whisperModels().empty());
  const QString model = app->modelManager().whisperModels().front().id;
  ASSERT_FALSE(app->modelManager().benchmarkSummaries().contains(model));
  speech->scriptTranscription(platform::FakeSpeechEngine::resultFor(model, QStringLiteral("Timed words.")));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  speak(spokenSentence());
  finishDictation();
  EXPECT_TRUE(app->modelManager().benchmarkSummaries().contains(model));
}

// What is chosen in the settings is what the running application and, after a restart, the tray
// and the next dictation read.
TEST_F(AssembledApplicationTest, ChoicesMadeInTheSettingsAreWhatTheApplicationReadsAfterARestart) {
  launch();
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  auto& settings = app->settingsViewModel();
  settings.setLanguageProfile(german);
  settings.setQuietSpeechEnabled(true);
  settings.setShowsPellumarAtAllTimes(true);
  EXPECT_EQ(app->state().languageProfile(), german);
  EXPECT_TRUE(app->state().showsPellumarAtAllTimes());
  EXPECT_FALSE(settings.languageError());

  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  identity = std::make_shared<platform::JsonFileSettingsStore>(settingsFile);
  standard = std::make_shared<platform::JsonFileSettingsStore>(standardFile);
  launch();
  EXPECT_EQ(app->state().languageProfile(), german);
  EXPECT_TRUE(app->state().showsPellumarAtAllTimes());
  EXPECT_EQ(app->settingsViewModel().languageProfile(), german);
  EXPECT_TRUE(app->settingsViewModel().quietSpeechEnabled());
  const ActiveDictationBehavior next = ActiveDictationBehavior::global(*identity);
  EXPECT_EQ(next.languageProfile, german);
  EXPECT_EQ(next.speechInputMode, SpeechInputMode::quiet);
}

TEST_F(AssembledApplicationTest, TheModelManagerShowsTheEngineChosenForTheLanguageNowInUse) {
  const LanguageProfile german{QStringLiteral("de"), TranscriptionOutputMode::spokenLanguage};
  SelectedEnginePreferences::save(EngineIdentifiers::parakeetTDTv3, german, *identity);
  launch();
  EXPECT_EQ(app->modelManager().selectedEngineID(), std::nullopt);
  platform::JsonFileSettingsStore edited(settingsFile);
  LanguagePreferences::save(german, edited);
  ASSERT_TRUE(waitUntil([&] { return app->modelManager().selectedEngineID() == EngineIdentifiers::parakeetTDTv3; },
                        longWaitMs));
}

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
// flow and nothing typed or pasted anywhere.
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
  EXPECT_EQ(stored.front().status, storage::DictationStatus::ready) << "nothing was inserted";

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

// The privacy controls' full reset, as the application runs it: refused while a dictation is
// under way, then everything goes, the key with it, and the next dictation is kept under a new one.
TEST_F(AssembledApplicationTest, ErasingEverythingWaitsForTheDictationThenReplacesTheKey) {
  launch();
  EXPECT_EQ(dictate(QStringLiteral("Before the reset.")), QStringLiteral("Before the reset."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy() && records().size() == 1; }, longWaitMs));
  const auto oldKey = keychain->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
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
  const auto newKey = keychain->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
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
  const auto oldKey = keychain->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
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
  pellumar::testing::spinFor(200);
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
  pellumar::testing::spinFor(200);
  EXPECT_EQ(posts, 1);
  EXPECT_TRUE(records().empty());
  EXPECT_EQ(archivedCount(), 0);
  EXPECT_TRUE(QDir(home.filePath(QStringLiteral("data/Recovery"))).entryList(QDir::Files | QDir::NoDotAndDotDot).isEmpty());
  const auto newKey = keychain->find(QStringLiteral("com.pellumar.app.tests"), QStringLiteral("history"));
  EXPECT_TRUE(!newKey || *newKey != *oldKey) << "the old key is gone";
  EXPECT_EQ(privacy->dictationsSubtitle(),
            QStringLiteral("0 saved, locked so only Pellumar can read them. Deleting them also clears their stats."));
  EXPECT_FALSE(privacy->canDeleteDictations());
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
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// The Dictation page of the running application on a sound server of the test's own: the
// recorder, the microphone list and the cues all go through it.
class DictationPageOnASoundServerTest : public AssembledApplicationTest {
 protected:
  void SetUp() override {
    AssembledApplicationTest::SetUp();
    ASSERT_TRUE(pulse.start()) << qPrintable(pulse.error());
    const auto second = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("load-module"), QStringLiteral("module-null-sink"),
                                                             QStringLiteral("sink_name=second")});
    ASSERT_TRUE(second.ok) << qPrintable(second.output);
    auto connected = connectPulseAudioCapture();
    ASSERT_TRUE(connected) << qPrintable(connected.error().message);
    server = std::move(*connected);
    auto output = platform::createPulseSoundPlayer(QString());
    ASSERT_TRUE(output) << qPrintable(output.error().message);
    configureEdge = [this, output = *output](PellumarApplication::Platform& edge) {
      edge.recorder = std::make_unique<ThreadedDictationRecorder>(*server.capture, *server.catalog);
      edge.settings = desktopSettingsServices(nullptr);
      edge.settings.launchAtLogin.reset();
      edge.sounds = std::make_unique<DictationSoundPlayer>(identity, output, QStringList{QStringLiteral(PELLUMAR_SHIPPED_SOUNDS)});
    };
  }

  DictationScreen& page() { return *app->settingsWindow()->dictationPage(); }

  QString tileName(const QString& id) {
    for (const auto& tile : page().audio().tiles()) {
      if (tile.toMap().value(QStringLiteral("id")).toString() == id) return tile.toMap().value(QStringLiteral("name")).toString();
    }
    return {};
  }

  pellumar::testing::PrivatePulseServer pulse;
  PulseAudioCaptureServices server;
};

TEST_F(DictationPageOnASoundServerTest, APreviewIsHeardAndTheChosenTileIsWhatTheNextRecordingUses) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->dictationPage());
  page().appeared();
  const QString secondName = tileName(QStringLiteral("second.monitor"));
  ASSERT_FALSE(secondName.isEmpty()) << "the second sink's monitor is a microphone tile";

  // A set's preview reaches the default sink, whose monitor records it.
  const auto heard = pulse.record([&] {
    page().sounds().chooseSet(QStringLiteral("classic"));
    pellumar::testing::spinFor(1400);
  }, 1500);
  EXPECT_GT(pellumar::testing::peak(heard), 1000) << "the preview was not heard";
  EXPECT_EQ(identity->stringValue(DictationSoundPreferences::setKey), QStringLiteral("classic"));

  page().audio().choose(QStringLiteral("second.monitor"));
  EXPECT_EQ(identity->stringValue(MicrophonePreferences::preferenceKey), QStringLiteral("second.monitor"));

  // The chosen source, muted: the dictation hears nothing, and the page says from which device.
  const auto muted = pulse.tool(QStringLiteral("pactl"), {QStringLiteral("set-source-mute"), QStringLiteral("second.monitor"),
                                                          QStringLiteral("1")});
  ASSERT_TRUE(muted.ok) << qPrintable(muted.output);
  engineHears(QString());
  startDictation();
  EXPECT_EQ(app->controller().recordingDeviceName(), std::optional<QString>(secondName)) << "the recording follows the tile";
  pellumar::testing::spinFor(1500);
  finishDictation();
  ASSERT_TRUE(waitUntil([&] { return !page().audio().quietBanner().isEmpty(); }, longWaitMs));
  EXPECT_EQ(page().audio().quietBanner(), QStringLiteral("No audible speech from ") + secondName +
                                              QStringLiteral(". Check that the mic is not muted, or pick another input device below."));

  // The next recording answers the warning.
  engineHears(QString());
  startDictation();
  EXPECT_TRUE(page().audio().quietBanner().isEmpty());
  finishDictation();
}

// The Dictation page's check button runs the settings' microphone check on the sound server, and
// pressed again cancels it.
TEST_F(DictationPageOnASoundServerTest, TheCheckButtonRunsTheMicrophoneCheckAndCancelsIt) {
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->dictationPage());
  page().appeared();
  auto& settings = app->settingsViewModel();
  page().audio().toggleCheck();
  EXPECT_TRUE(settings.isCheckingMicrophone());
  ASSERT_TRUE(waitUntil([&] { return settings.microphoneCheckMessageText().contains(QStringLiteral("stay quiet")); }, longWaitMs))
      << qPrintable(settings.microphoneCheckMessageText());
  page().audio().toggleCheck();
  ASSERT_TRUE(waitUntil([&] { return !settings.isCheckingMicrophone(); }, longWaitMs));
  EXPECT_EQ(settings.microphoneCheckMessage(), std::optional<QString>(QStringLiteral("Microphone check canceled.")));
}

// A rule the user keeps in the history store corrects the next dictation made with the shortcut,
// and the dictation's bookkeeping counts the rule's use.
TEST_F(AssembledApplicationTest, ARuleKeptInTheStoreCorrectsTheNextShortcutDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  const QUuid rule = QUuid::createUuid();
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                              CorrectionLanguageScope::all, rule, QDateTime::currentDateTimeUtc(),
                                              CorrectionRuleOrigin::manual);
  });
  ASSERT_TRUE(added);
  engineHears(QStringLiteral("The kubernetis cluster is up."));
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("The Kubernetes cluster is up."));
  qint64 uses = -1;
  std::optional<QString> stored;
  auto readBack = [&] {
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (!vault) return;
      auto rules = vault->correctionRules();
      if (rules && !rules->isEmpty()) uses = rules->first().usageCount;
      auto recent = vault->recent(1);
      if (recent && !recent->empty()) stored = recent->front().finalTranscript;
    });
    return uses == 1;
  };
  // The use is counted by the dictation's bookkeeping, after the insertion.
  EXPECT_TRUE(waitUntil(readBack, longWaitMs));
  EXPECT_EQ(uses, 1);
  EXPECT_EQ(stored, QStringLiteral("The Kubernetes cluster is up."));
}

// A Dictionary word kept in the store repairs what the engine heard for it in the next dictation.
TEST_F(AssembledApplicationTest, ADictionaryWordKeptInTheStoreRepairsTheNextShortcutDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addDictionaryTerm(QStringLiteral("Kafka"), CorrectionLanguageScope::all,
                                              QUuid::createUuid(), QDateTime::currentDateTimeUtc());
  });
  ASSERT_TRUE(added);
  const QString spoken = QStringLiteral("We use cafka daily.");
  TranscriptionResult heard = platform::FakeSpeechEngine::resultFor(speech->descriptor().id, spoken);
  double start = 0;
  for (const QString& word : spoken.split(u' ')) {
    heard.words.emplace_back(word, start, start + 0.4, 0.9);
    start += 0.5;
  }
  speech->scriptTranscription(heard);
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  ASSERT_TRUE(hotKeys->isRegistered(shortcut.keyCode, mask));
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("We use Kafka daily."));
  std::optional<QString> stored;
  EXPECT_TRUE(waitUntil(
      [&] {
        app->history().runAndWait([&](storage::DictationVault* vault) {
          if (!vault) return;
          auto recent = vault->recent(1);
          if (recent && !recent->empty()) stored = recent->front().finalTranscript;
        });
        return stored.has_value();
      },
      longWaitMs));
  EXPECT_EQ(stored, QStringLiteral("We use Kafka daily."));
}

// With commit on pause, each phrase typed at a pause gets the user's rules from the store, as a
// finished dictation does; when the whole recording cannot replace the typed phrases, the rest
// typed at the stop and the history's text have them too.
TEST_F(AssembledApplicationTest, CommitOnPauseTypesEveryPhraseWithTheUsersRules) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  identity->setBool(LiveDictationPreferences::previewKey, true);
  identity->setBool(LiveDictationPreferences::commitOnPauseKey, true);
  // Every decode of the live audio (a phrase, a tail, the rest) hears the same words; the whole
  // recording cannot be decoded again, so the typed phrases stay and the rest is typed at the stop.
  // A prepare call runs the same callback and must script nothing, or the next decode would take
  // what it scripted.
  speech->setOnCall([engine = speech.get(), answered = std::make_shared<qsizetype>(0)] {
    const auto calls = engine->transcribeCalls();
    if (calls.size() == *answered) return;
    *answered = calls.size();
    if (calls.back().audioURL.fileName().startsWith(PreviewAudioFile::namePrefix)) {
      engine->scriptTranscription(
          platform::FakeSpeechEngine::resultFor(engine->descriptor().id, QStringLiteral("the kubernetis cluster")));
    } else {
      engine->scriptTranscriptionFailure(QStringLiteral("The whole recording could not be decoded again."));
    }
  });
  ASSERT_NO_FATAL_FAILURE(launch());
  bool added = false;
  app->history().runAndWait([&](storage::DictationVault* vault) {
    added = vault && vault->addCorrectionRule(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"),
                                              CorrectionLanguageScope::all, QUuid::createUuid(),
                                              QDateTime::currentDateTimeUtc(), CorrectionRuleOrigin::manual);
  });
  ASSERT_TRUE(added);
  // What the clipboard held at each paste.
  std::mutex pastedLock;
  QStringList pasted;
  keyboard->onPost = [&](const std::vector<platform::SyntheticKeyEvent>& events) {
    if (events.empty() || !events.back().down) return;
    std::lock_guard lock(pastedLock);
    pasted << pasteboard->text().value_or(QString());
  };
  const auto pastes = [&] {
    std::lock_guard lock(pastedLock);
    return pasted;
  };

  std::vector<float> phrase = spokenSentence();
  phrase.insert(phrase.end(), 24000, 0.0f);
  ASSERT_NO_FATAL_FAILURE(startDictation());
  for (int typed = 1; typed <= 2; ++typed) {
    ASSERT_NO_FATAL_FAILURE(speak(phrase));
    ASSERT_TRUE(waitUntil([&] { return pastes().size() >= typed; }, longWaitMs)) << "phrase " << typed;
    EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::listening) << "typed while the user still speaks";
  }
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  ASSERT_NO_FATAL_FAILURE(finishDictation());
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success) << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return pastes().size() >= 3; }, longWaitMs)) << qPrintable(pastes().join(u'|'));
  for (const QString& text : pastes()) {
    EXPECT_TRUE(text.contains(QStringLiteral("Kubernetes"))) << qPrintable(text);
    EXPECT_FALSE(text.contains(QStringLiteral("kubernetis"), Qt::CaseInsensitive)) << qPrintable(text);
  }
  const auto stored = records();
  ASSERT_EQ(stored.size(), 1u);
  ASSERT_TRUE(stored.front().finalTranscript.has_value());
  EXPECT_EQ(stored.front().finalTranscript->count(QStringLiteral("Kubernetes")), 3)
      << qPrintable(*stored.front().finalTranscript);
  EXPECT_FALSE(stored.front().finalTranscript->contains(QStringLiteral("kubernetis"), Qt::CaseInsensitive));
}

// A spelling the user copies after a dictation in place of a misheard word reaches the store as a
// suggestion; a password manager's copy never does.
TEST_F(AssembledApplicationTest, ASpellingCopiedAfterADictationBecomesASuggestion) {
  ASSERT_NO_FATAL_FAILURE(launch());
  auto suggestions = [&] {
    QStringList texts;
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (!vault) return;
      if (auto listed = vault->dictionarySuggestions(10)) {
        for (const auto& suggestion : *listed) texts << suggestion.heard + QStringLiteral(" > ") + suggestion.text;
      }
    });
    return texts;
  };
  EXPECT_EQ(dictate(QStringLiteral("We ship with graffana today.")), QStringLiteral("We ship with graffana today."));
  ASSERT_EQ(app->state().phase().kind, DictationPhase::Kind::success);
  pellumar::testing::spinFor(2'000);
  pasteboard->copyFromAnotherApplication(
      {{{QStringLiteral("text/plain"), QByteArray("Grafanna")}, {QStringLiteral("x-kde-passwordManagerHint"), "secret"}}});
  pellumar::testing::spinFor(1'500);
  EXPECT_TRUE(suggestions().isEmpty());
  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArray(" Grafana\n")}}});
  ASSERT_TRUE(waitUntil([&] { return !suggestions().isEmpty(); }, 30'000));
  EXPECT_EQ(suggestions(), QStringList{QStringLiteral("graffana > Grafana")});
}

// Correcting a misheard word in Review before the text is inserted teaches the store: the second
// time the same fix is confirmed it becomes a suggestion on the Voice profile page.
TEST_F(AssembledApplicationTest, TheSameFixConfirmedTwiceInReviewBecomesASuggestion) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  // The window the first run opened is closed: while it is open, each dictation reloads the voice
  // profile, which also learns the dictations' distinctive words as suggestions.
  if (QWindow* window = app->settingsWindow()->window()) window->close();
  const auto overlay = app->makeOverlayView();
  std::vector<QString> confirmed;
  for (int round = 0; round < 2; ++round) {
    engineHears(QStringLiteral("We should deploy the new build to kubernetis this afternoon."));
    startDictation();
    speak(spokenSentence());
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    // The user types over the misheard word in the overlay's review field.
    const QString edited = overlay->reviewDraft().replace(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes"));
    ASSERT_NE(edited, overlay->reviewDraft());
    overlay->setReviewDraft(edited);
    overlay->confirmReview();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    confirmed.push_back(edited);
  }
  QStringList suggestions;
  EXPECT_TRUE(waitUntil(
      [&] {
        app->history().runAndWait([&](storage::DictationVault* vault) {
          suggestions.clear();
          if (!vault) return;
          if (auto listed = vault->dictionarySuggestions(10)) {
            for (const auto& suggestion : *listed) suggestions << suggestion.heard + QStringLiteral(" > ") + suggestion.text;
          }
        });
        return !suggestions.isEmpty();
      },
      longWaitMs));
  EXPECT_EQ(suggestions, QStringList{QStringLiteral("kubernetis > Kubernetes")});
  const auto stored = records();
  ASSERT_EQ(stored.size(), 2u);
  EXPECT_EQ(stored.front().finalTranscript, confirmed.back()) << "the history keeps what the user confirmed";
}

// The Voice profile page open in the settings window hears of what a Review edit taught: the
// second confirmation of the same fix shows up on it as a suggestion, with no reopening.
TEST_F(AssembledApplicationTest, AReviewEditShowsUpOnTheOpenVoiceProfilePage) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr);
  app->settingsWindow()->openSection(QStringLiteral("Personalisation"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto overlay = app->makeOverlayView();
  const auto offersTheFix = [&] {
    return std::any_of(profile->suggestions().begin(), profile->suggestions().end(), [](const DictionarySuggestion& s) {
      return s.heard == QStringLiteral("kubernetis") && s.text == QStringLiteral("Kubernetes");
    });
  };
  for (int round = 0; round < 2; ++round) {
    engineHears(QStringLiteral("We should deploy the new build to kubernetis this afternoon."));
    startDictation();
    speak(spokenSentence());
    app->controller().toggleRecording();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    overlay->setReviewDraft(overlay->reviewDraft().replace(QStringLiteral("kubernetis"), QStringLiteral("Kubernetes")));
    overlay->confirmReview();
    ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
        << qPrintable(app->state().phase().message);
    ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
    if (round == 0) {
      EXPECT_FALSE(offersTheFix()) << "one confirmation is not yet a suggestion";
    }
  }
  EXPECT_TRUE(waitUntil(offersTheFix, longWaitMs)) << qPrintable(profile->errorMessage().value_or(QString()));
  EXPECT_TRUE(window->isVisible()) << "the page was never closed and opened again";
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// The application's one history model: a dictation made through the shortcut is listed in it, and
// its reset is refused until that dictation is back to idle.
TEST_F(AssembledApplicationTest, TheHistoryModelListsAShortcutDictationAndRefusesAResetWhileOneRuns) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  engineHears(QStringLiteral("Listed in the history."));
  const HotKeyConfiguration shortcut = HotKeyConfiguration::dictationDefault();
  const quint32 mask = GlobalHotKey::modifierMask(shortcut.modifiers);
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));

  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  EXPECT_EQ(reset, false);
  EXPECT_EQ(history->errorMessage(), HistoryViewModel::resetWhileDictatingMessage);

  speak(spokenSentence());
  hotKeys->press(shortcut.keyCode, mask);
  ASSERT_TRUE(waitUntil(
      [&] {
        const auto& listed = history->records();
        return std::any_of(listed.begin(), listed.end(), [](const storage::DictationRecord& r) {
          return r.finalTranscript == QStringLiteral("Listed in the history.");
        });
      },
      longWaitMs));

  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::idle; }, longWaitMs));
  reset.reset();
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
  EXPECT_TRUE(history->records().empty());
  EXPECT_TRUE(records().empty());
}

// A dictation that is listening, transcribing, in review or inserting would write into the fresh
// store: the reset is refused in each of those phases of the application's state.
TEST_F(AssembledApplicationTest, AHistoryResetIsRefusedInEveryPhaseOfARunningDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  for (const DictationPhase& phase : {DictationPhase::listening(), DictationPhase::transcribing(),
                                      DictationPhase::reviewing(), DictationPhase::inserting()}) {
    SCOPED_TRACE(AppState::label(phase).toStdString());
    app->state().setPhase(phase);
    std::optional<bool> reset;
    history->resetVault([&](bool ok) { reset = ok; });
    EXPECT_EQ(reset, false);
    EXPECT_EQ(history->errorMessage(), HistoryViewModel::resetWhileDictatingMessage);
    EXPECT_FALSE(history->isResettingVault());
  }
  app->state().setPhase(DictationPhase::idle());
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
}

// The other way round: while the history's reset runs, the dictation shortcut starts nothing, so no
// draft is written into the store being emptied; once the reset is done, it dictates again.
TEST_F(AssembledApplicationTest, TheDictationShortcutStartsNothingWhileTheHistoryIsReset) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(history->isResettingVault()) << "the store answers the reset later, on its own queue";
  app->controller().toggleRecording();
  EXPECT_FALSE(app->state().isStartingRecording());
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::idle);
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
  EXPECT_TRUE(records().empty()) << "no draft was begun during the reset";

  EXPECT_EQ(dictate(QStringLiteral("After the reset.")), QStringLiteral("After the reset."));
}

// A retry asked for while the History screen erases the store is refused as busy: it would write
// a transcript into the store being emptied.
TEST_F(AssembledApplicationTest, ARetryIsRefusedWhileTheHistoryIsBeingReset) {
  ASSERT_NO_FATAL_FAILURE(launch());
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  storage::DictationRecord record;
  record.id = QUuid::createUuid();
  record.status = storage::DictationStatus::failed;
  std::optional<bool> reset;
  history->resetVault([&](bool ok) { reset = ok; });
  ASSERT_TRUE(history->isResettingVault());
  std::optional<Status<HistoryRetryError>> answer;
  app->retryHistoryRecord(record, [&](Status<HistoryRetryError> status) { answer = status; });
  ASSERT_TRUE(waitUntil([&] { return answer.has_value(); }, longWaitMs));
  ASSERT_FALSE(answer->hasValue());
  EXPECT_EQ(answer->error().kind, HistoryRetryError::Kind::busy) << qPrintable(answer->error().localizedDescription());
  ASSERT_TRUE(waitUntil([&] { return reset.has_value(); }, longWaitMs));
  EXPECT_EQ(reset, true) << qPrintable(history->errorMessageText());
}

// What the user dictates is what the Voice profile page learns from: opening the settings window
// reloads the page's model, which reads the profile of the newest dictations from the real store
// and offers the name it keeps hearing as a Dictionary word.
TEST_F(AssembledApplicationTest, OpeningTheSettingsWindowShowsWhatTheVoiceProfileLearnedFromDictations) {
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr) << "the settings window's launch step builds the model";
  ASSERT_NE(app->settingsWindow(), nullptr);
  // The user closes the window the first run opened; the dictations come while it is away.
  if (QWindow* window = app->settingsWindow()->window()) window->close();
  for (int i = 0; i < 3; ++i) ASSERT_EQ(dictate(QStringLiteral("Ask Siobhan about the Grafana board.")),
                                        QStringLiteral("Ask Siobhan about the Grafana board."));
  ASSERT_EQ(records().size(), 3u);
  pellumar::testing::spinFor(500);
  EXPECT_EQ(profile->snapshot().analyzedDictationCount, 0) << "nothing is read while the window is closed";

  app->settingsWindow()->show(false);
  ASSERT_TRUE(waitUntil([&] { return profile->snapshot().analyzedDictationCount == 3; }, longWaitMs))
      << qPrintable(profile->errorMessage().value_or(QString()));
  QStringList topWords;
  for (const auto& word : profile->snapshot().topWords) topWords << word.text;
  EXPECT_TRUE(topWords.contains(QStringLiteral("Grafana"))) << qPrintable(topWords.join(u','));
  QStringList suggested;
  for (const DictionarySuggestion& suggestion : profile->suggestions()) suggested << suggestion.text;
  EXPECT_TRUE(suggested.contains(QStringLiteral("Siobhan"))) << qPrintable(suggested.join(u','));

  // Accepting the suggestion puts the word in the Dictionary the next dictation is repaired with.
  const auto siobhan = std::find_if(profile->suggestions().begin(), profile->suggestions().end(),
                                    [](const DictionarySuggestion& s) { return s.text == QStringLiteral("Siobhan"); });
  ASSERT_NE(siobhan, profile->suggestions().end());
  std::optional<bool> accepted;
  profile->accept(*siobhan, [&](bool done) { accepted = done; });
  ASSERT_TRUE(waitUntil([&] { return accepted.has_value(); }, longWaitMs));
  EXPECT_TRUE(*accepted) << qPrintable(profile->errorMessage().value_or(QString()));
  QStringList words;
  for (const DictionaryTerm& term : profile->dictionaryTerms()) words << term.text;
  EXPECT_EQ(words, QStringList{QStringLiteral("Siobhan")});
  app->history().runAndWait([&](storage::DictationVault* vault) {
    ASSERT_NE(vault, nullptr);
    EXPECT_EQ(vault->dictionaryTerms().value().size(), 1);
  });
}

// A learning switch changed by another page reaches the Voice profile page when it refreshes, so
// its next toggle starts from what is stored.
TEST_F(AssembledApplicationTest, ALearningSwitchChangedElsewhereIsWhatTheVoiceProfileShowsOnOpening) {
  ASSERT_NO_FATAL_FAILURE(launch());
  VoiceProfileViewModel* profile = app->voiceProfile();
  ASSERT_NE(profile, nullptr);
  ASSERT_TRUE(profile->analyzesHistory());
  LocalLearningPreferences(*identity).setAnalyzesHistory(false);
  app->settingsWindow()->show(false);
  ASSERT_TRUE(waitUntil([&] { return !profile->analyzesHistory(); }, longWaitMs));
  EXPECT_TRUE(profile->suggestions().isEmpty());
}

// Three dictations into the text editor: each is stored in the editor's category, and the tray's
// usage line counts their words from the history's usage snapshot.
TEST_F(AssembledApplicationTest, ThreeDictationsAreCountedInTheTrayMenusUsageLine) {
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto usageLine = [&]() -> QString {
    for (QAction* action : app->statusItem().menu().actions()) {
      if (action->isVisible() && action->text().endsWith(QStringLiteral(" today"))) return action->text();
    }
    return QString();
  };
  ASSERT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("No dictations today"); }, longWaitMs))
      << "after the launch: " << usageLine().toStdString();
  dictate(QStringLiteral("one two three"));
  dictate(QStringLiteral("four five"));
  dictate(QStringLiteral("six"));
  EXPECT_TRUE(waitUntil([&] { return usageLine() == QStringLiteral("6 words today"); }, longWaitMs))
      << "the tray shows: " << usageLine().toStdString();
  // The menu as the user sees it, kept beside the test for a look.
  QMenu& menu = app->statusItem().menu();
  menu.popup(QPoint(40, 40));
  QCoreApplication::processEvents();
  EXPECT_TRUE(menu.grab().save(QDir::current().filePath(QStringLiteral("TrayMenuUsageLine.png"))));
  menu.hide();
  const auto stored = records();
  ASSERT_EQ(stored.size(), 3u);
  for (const auto& record : stored) EXPECT_EQ(record.category, storage::DictationCategory::documents);
}

// The History section of the settings window lists a dictation made through the application; its
// row's copy reaches the clipboard dictations are pasted with, and its menu's delete waits for the
// confirmation before the store loses the record.
TEST_F(AssembledApplicationTest, ADictationAppearsOnTheHistoryPageAndItsRowCopiesAndDeletes) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  const QString spoken = QStringLiteral("Copy me from the history.");
  ASSERT_EQ(dictate(spoken), spoken);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  app->historyViewModel()->refresh();
  QString id;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (const QVariant& group : page->groups())
          for (const QVariant& row : group.toMap().value(QStringLiteral("rows")).toList())
            if (row.toMap().value(QStringLiteral("transcript")).toString() == spoken)
              id = row.toMap().value(QStringLiteral("id")).toString();
        return !id.isEmpty();
      },
      longWaitMs));

  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("something else")}}});
  EXPECT_TRUE(page->copy(id));
  EXPECT_EQ(pasteboard->text(), spoken);

  QString deletePath;
  for (const QVariant& entry : page->menuEntries(id))
    if (entry.toMap().value(QStringLiteral("title")).toString() == QStringLiteral("Delete dictation"))
      deletePath = entry.toMap().value(QStringLiteral("path")).toString();
  ASSERT_FALSE(deletePath.isEmpty());
  page->pickMenuEntry(deletePath);
  pellumar::testing::spinFor(200);
  EXPECT_EQ(records().size(), 1u) << "nothing is deleted before the confirmation";
  EXPECT_EQ(page->alertTitle(), QStringLiteral("Delete this dictation?"));
  page->confirmAlert();
  ASSERT_TRUE(waitUntil([&] { return records().empty(); }, longWaitMs));
}

// A snippet written in the Snippets page's editor is what the next dictation inserts, and one
// limited to another application stays unexpanded in the editor in front.
TEST_F(AssembledApplicationTest, ASnippetAddedOnTheSnippetsPageExpandsInTheNextDictation) {
  ASSERT_NO_FATAL_FAILURE(launch());
  SnippetsPage* page = app->snippetsPage();
  ASSERT_NE(page, nullptr);
  ASSERT_EQ(app->settingsWindow()->root().snippetsPage(), page) << "the settings window shows the page";
  const auto add = [&](const QString& name, const QString& trigger, const QString& content, const QString& onlyIn) {
    page->addSnippet();
    SnippetEditorModel* editor = page->editor();
    ASSERT_NE(editor, nullptr);
    editor->setName(name);
    editor->setTrigger(trigger);
    editor->setContent(content);
    if (!onlyIn.isEmpty()) editor->chooseApp(onlyIn, true);
    editor->save();
    EXPECT_EQ(page->editor(), nullptr) << "the save closed the sheet";
  };
  add(QStringLiteral("Signature"), QStringLiteral("insert my signature"), QStringLiteral("Best regards, Ana"), {});
  add(QStringLiteral("Chat hello"), QStringLiteral("insert my chat greeting"), QStringLiteral("Hi all!"),
      QStringLiteral("org.example.Chat"));
  ASSERT_EQ(SnippetPreferences::load(*identity).size(), 2) << "stored where every dictation reads it";

  // The full stop after the trigger goes with it.
  EXPECT_EQ(dictate(QStringLiteral("Thanks for the notes. Insert my signature.")),
            QStringLiteral("Thanks for the notes. Best regards, Ana"));
  EXPECT_EQ(dictate(QStringLiteral("Insert my chat greeting.")), QStringLiteral("Insert my chat greeting."));

  // Switched off on the page, the next dictation keeps the spoken phrase.
  page->setSnippetEnabled(app->snippets()->snippets()[0].id.toString(QUuid::WithoutBraces), false);
  EXPECT_EQ(dictate(QStringLiteral("Insert my signature.")), QStringLiteral("Insert my signature."));
}

// The store's work runs on its own queue, never on the interface thread: while the application
// dictates, counts the tray's usage line, lists the History page and opens the settings window,
// no statement reaches the history database from the main thread.
TEST_F(AssembledApplicationTest, NoHistoryStatementRunsOnTheMainThreadWhileTheApplicationWorks) {
  ASSERT_NO_FATAL_FAILURE(launch());
  struct Watch {
    std::mutex lock;
    bool watching = true;
    QStringList onMainThread;
    int elsewhere = 0;
  };
  static Watch watch;
  const auto trace = [](unsigned, void*, void* statement, void*) -> int {
    std::lock_guard guard(watch.lock);
    if (watch.watching && QThread::currentThread() == QCoreApplication::instance()->thread()) {
      watch.onMainThread << QString::fromUtf8(sqlite3_sql(static_cast<sqlite3_stmt*>(statement)));
    } else if (watch.watching) {
      ++watch.elsewhere;
    }
    return 0;
  };
  sqlite3* database = storage::DictationVaultTestAccess::handle(*app->history().openVault());
  ASSERT_EQ(sqlite3_trace_v2(database, SQLITE_TRACE_STMT, trace, nullptr), SQLITE_OK);

  ASSERT_EQ(dictate(QStringLiteral("Counted on the queue.")), QStringLiteral("Counted on the queue."));
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  QMenu& menu = app->statusItem().menu();
  emit menu.aboutToShow();
  app->settingsWindow()->show(false);
  app->historyViewModel()->refresh();
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  EXPECT_TRUE(waitUntil([&] { return !page->groups().isEmpty(); }, longWaitMs));
  pellumar::testing::spinFor(300);

  {
    std::lock_guard guard(watch.lock);
    watch.watching = false;
  }
  sqlite3_trace_v2(database, 0, nullptr, nullptr);
  EXPECT_GT(watch.elsewhere, 0) << "the watch saw none of the store's work";
  EXPECT_TRUE(watch.onMainThread.isEmpty()) << qPrintable(watch.onMainThread.join(QStringLiteral("\n")));
}

// The General page as the application assembles it: the generated model's engine named on the
// model card, a dictation made through the shortcut counted on the usage cards, the live
// transcript's switch held while that dictation runs, and the login item written into the
// desktop's autostart folder and removed again.
TEST_F(AssembledApplicationTest, TheGeneralPageShowsADictationMadeThroughTheApplication) {
  ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
  configureEdge = [](PellumarApplication::Platform& edge) { edge.settings.launchAtLogin = LaunchAtLogin::forThisProcess(); };
  launch(Engine::whisper);
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->overviewPage());
  OverviewScreen& page = *app->settingsWindow()->overviewPage();
  const auto figure = [&](int card) { return page.cardRows().at(card).toMap().value(QStringLiteral("figure")).toString(); };
  page.appeared();
  EXPECT_NE(page.modelName(), QStringLiteral("Not installed"));
  EXPECT_EQ(page.modelName(), app->modelManager().activeEngineDisplayName());
  ASSERT_TRUE(waitUntil([&] { return figure(1) == QStringLiteral("0"); }, longWaitMs));

  startDictation();
  EXPECT_FALSE(page.liveTranscriptSwitchEnabled());
  page.setLiveTranscript(true);
  EXPECT_FALSE(app->settingsViewModel().livePreviewEnabled()) << "the running dictation keeps how it began";
  speak(spokenSentence());
  finishDictation();
  ASSERT_EQ(app->state().lastTranscript(), sentence);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  EXPECT_TRUE(page.liveTranscriptSwitchEnabled());

  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return figure(1) == QStringLiteral("1"); }, longWaitMs));
  EXPECT_EQ(figure(0), QStringLiteral("2")) << "Hello there.";
  EXPECT_EQ(figure(2), QStringLiteral("1"));
  page.openInsights();
  EXPECT_EQ(app->settingsWindow()->root().selectionName(), QStringLiteral("Insights"));

  SettingsViewModel& settings = app->settingsViewModel();
  settings.setLaunchAtLogin(true);
  EXPECT_TRUE(settings.launchAtLoginEnabled()) << qPrintable(settings.launchAtLoginErrorText());
  QFile entry(home.filePath(QStringLiteral("config/autostart/pellumar.desktop")));
  ASSERT_TRUE(entry.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(entry.readAll());
  entry.close();
  EXPECT_TRUE(written.contains(QStringLiteral("\nExec=") + QCoreApplication::applicationFilePath() + u'\n')) << qPrintable(written);
  settings.setLaunchAtLogin(false);
  EXPECT_FALSE(settings.launchAtLoginEnabled());
  EXPECT_FALSE(entry.exists());
}

// The Insights figures as the running application keeps them: dictations made through it reach
// the report when the application becomes active again, the range chosen is kept in the standard
// store, and the retention switch goes through to the store.
TEST_F(AssembledApplicationTest, DictationsReachTheInsightsReportOfTheChosenRange) {
  launch();
  ASSERT_EQ(dictate(sentence), sentence);
  ASSERT_EQ(dictate(sentence), sentence);
  InsightsViewModel* insights = app->insights();
  ASSERT_NE(insights, nullptr);
  emit qApp->applicationStateChanged(Qt::ApplicationActive);
  ASSERT_TRUE(waitUntil([&] { return insights->report().allTimeWords == 4; }, longWaitMs))
      << insights->report().allTimeWords;
  EXPECT_EQ(insights->report().range, storage::InsightsRange::month);
  EXPECT_EQ(insights->report().current.sessions(), 2);
  EXPECT_EQ(insights->snapshot().dictationCount, 2);

  QMetaObject::invokeMethod(insights, "select", Q_ARG(QString, QStringLiteral("week")));
  ASSERT_TRUE(waitUntil([&] { return insights->report().range == storage::InsightsRange::week; }, longWaitMs));
  EXPECT_EQ(insights->report().dayCount, 7);
  EXPECT_EQ(insights->report().current.words(), 4);
  EXPECT_EQ(standard->stringValue(QStringLiteral("insights.range")), QStringLiteral("week"));

  insights->setRetentionEnabled(true);
  ASSERT_TRUE(waitUntil([&] { return !insights->isUpdatingRetention(); }, longWaitMs));
  EXPECT_FALSE(insights->retentionError()) << qPrintable(insights->retentionErrorText());
  EXPECT_TRUE(insights->retainedUsageEnabled());
  const auto kept = app->history().waitForStore([](storage::DictationVault& vault) {
    const auto enabled = vault.usageMetadataRetentionEnabled();
    return enabled && *enabled;
  }, false);
  EXPECT_TRUE(kept);
}

// The Transcribe page as the application builds it: a recording handed over as a drop is, and one
// chosen in the page's panel, transcribed with the generated model into the output folder; the
// newest is selected, and its subtitles export where the save panel says.
TEST_F(AssembledApplicationTest, TheTranscribePageTranscribesDroppedAndChosenRecordingsAndExportsSubtitles) {
  const QString folder = home.filePath(QStringLiteral("Transcripts"));
  FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *identity);
  launch(Engine::whisper);
  TranscribeScreen* page = app->transcribePage();
  ASSERT_NE(page, nullptr);
  EXPECT_EQ(app->settingsWindow()->root().transcribePage(), page);
  page->pageShown();
  const auto& files = *app->fileTranscriptions();
  const auto visiblePanel = [] {
    QFileDialog* found = nullptr;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) found = dialog;
    }
    return found;
  };

  const QString dropped = home.filePath(QStringLiteral("Dropped.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, dropped));
  // What the page's drop area hands over: every dropped file, the text file among them.
  page->enqueue({QUrl::fromLocalFile(home.filePath(QStringLiteral("notes.txt"))), QUrl::fromLocalFile(dropped)});
  EXPECT_EQ(page->errorMessage(), QStringLiteral("notes.txt is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, FLAC, MP4 or MOV."));
  const QString droppedText = QDir(folder).filePath(QStringLiteral("Dropped.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(droppedText) && !files.isWorking(); }, longWaitMs));
  ASSERT_FALSE(files.history().empty());
  EXPECT_EQ(page->selectedTranscriptID(), files.history().front().id());
  EXPECT_EQ(page->transcript().value(QStringLiteral("text")).toString(), sentence);

  const QString chosen = home.filePath(QStringLiteral("Chosen.wav"));
  ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, chosen));
  page->chooseFiles();
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil([&] { return (panel = visiblePanel()) != nullptr; }, longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFiles);
  EXPECT_EQ(panel->labelText(QFileDialog::Accept), QStringLiteral("Transcribe"));
  panel->setDirectory(home.path());
  panel->selectFile(chosen);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  const QString chosenText = QDir(folder).filePath(QStringLiteral("Chosen.txt"));
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(chosenText) && !files.isWorking(); }, longWaitMs));
  QFile text(chosenText);
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(text.readAll()), sentence + QLatin1Char('\n'));
  const FileTranscript newest = files.history().front().transcript;
  EXPECT_EQ(newest.sourceFileName, QStringLiteral("Chosen.wav"));
  EXPECT_EQ(page->selectedTranscriptID(), newest.id);

  // Subtitles through the save panel, which proposes the transcript's name in the output folder.
  ASSERT_TRUE(waitUntil([&] { return visiblePanel() == nullptr; }, longWaitMs));
  page->exportTranscript(QStringLiteral("srt"));
  ASSERT_TRUE(waitUntil([&] { return (panel = visiblePanel()) != nullptr; }, longWaitMs));
  EXPECT_EQ(panel->acceptMode(), QFileDialog::AcceptSave);
  const QString subtitles = home.filePath(QStringLiteral("Chosen subtitles.srt"));
  panel->selectFile(subtitles);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  ASSERT_TRUE(waitUntil([&] { return QFile::exists(subtitles); }, longWaitMs));
  QFile srt(subtitles);
  ASSERT_TRUE(srt.open(QIODevice::ReadOnly));
  const QString written = QString::fromUtf8(srt.readAll());
  EXPECT_EQ(written, TranscriptExportFormats::render(TranscriptExportFormat::srt, newest, false));
  EXPECT_TRUE(written.startsWith(QStringLiteral("1\n00:00:0"))) << qPrintable(written);
  EXPECT_TRUE(written.contains(sentence)) << qPrintable(written);
  EXPECT_FALSE(page->hasError()) << qPrintable(page->errorMessage());
}

namespace voice_profile_page {

// The button of the tab strip that shows `tab`.
QQuickItem* tabButton(QQuickItem* item, const QString& tab) {
  if (!item) return nullptr;
  if (item->property("modelData").toMap().value(QStringLiteral("tab")).toString() == tab) return item;
  for (QQuickItem* child : item->childItems())
    if (QQuickItem* found = tabButton(child, tab)) return found;
  return nullptr;
}

// A press and release of the left button at the item's centre, as the window receives them.
void click(QQuickWindow* window, QQuickItem* item) {
  const QPointF at = item->mapToScene(QPointF(item->width() / 2, item->height() / 2));
  const QPointF global = window->mapToGlobal(at);
  QMouseEvent press(QEvent::MouseButtonPress, at, global, Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &press);
  QMouseEvent release(QEvent::MouseButtonRelease, at, global, Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
  QCoreApplication::sendEvent(window, &release);
}

// The text typed key by key into whatever has the keyboard focus.
void type(QQuickWindow* window, const QString& text) {
  for (const QChar c : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
    QCoreApplication::sendEvent(window, &release);
  }
}

}  // namespace voice_profile_page

// The Dictionary tab of the running application's Personalisation page: a word typed into its
// field and added is in the store and on the page, and a Dictionary file chosen in the import
// panel adds its entries as chips.
TEST_F(AssembledApplicationTest, AWordAddedAndAFileImportedOnTheDictionaryTabLandInTheStore) {
  using namespace voice_profile_page;
  using pellumar::app::testing::findItem;
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  ASSERT_NE(app->voiceProfilePage(), nullptr);
  ASSERT_EQ(app->settingsWindow()->root().voiceProfilePage(), app->voiceProfilePage());
  app->settingsWindow()->openSection(QStringLiteral("Personalisation"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto shown = [&](const QString& name) {
    QQuickItem* item = findItem(window->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("formattingScreen")) != nullptr; }, longWaitMs))
      << "the page opens on its Formatting tab";
  QQuickItem* dictionaryTab = tabButton(shown(QStringLiteral("personalTabs")), QStringLiteral("dictionary"));
  ASSERT_NE(dictionaryTab, nullptr);
  click(window, dictionaryTab);
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termField")) != nullptr; }, longWaitMs));

  click(window, shown(QStringLiteral("termField")));
  type(window, QStringLiteral("Siobhan"));
  ASSERT_EQ(app->voiceProfilePage()->newTerm(), QStringLiteral("Siobhan"));
  click(window, shown(QStringLiteral("addTerm")));
  const auto stored = [&] {
    QStringList words;
    app->history().runAndWait([&](storage::DictationVault* vault) {
      if (vault)
        for (const DictionaryTerm& term : vault->dictionaryTerms().valueOr(QList<DictionaryTerm>())) words << term.text;
    });
    return words;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termChip-Siobhan")) != nullptr; }, longWaitMs));
  EXPECT_EQ(stored(), QStringList{QStringLiteral("Siobhan")});
  EXPECT_EQ(app->voiceProfilePage()->newTerm(), QString()) << "the field empties once the word is stored";

  const QString fixture = home.filePath(QStringLiteral("Team words.txt"));
  {
    QFile file(fixture);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("# Pellumar Dictionary\nGrafana\n[de] Kafka\nsuper base -> Supabase\n");
  }
  click(window, shown(QStringLiteral("importDictionary")));
  QFileDialog* panel = nullptr;
  ASSERT_TRUE(waitUntil(
      [&] {
        for (QWidget* widget : QApplication::topLevelWidgets())
          if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) panel = dialog;
        return panel != nullptr;
      },
      longWaitMs));
  EXPECT_EQ(panel->fileMode(), QFileDialog::ExistingFile);
  EXPECT_TRUE(panel->nameFilters().first().endsWith(QStringLiteral("(*.txt)")));
  panel->setDirectory(home.path());
  panel->selectFile(fixture);
  QMetaObject::invokeMethod(panel, "accept", Qt::DirectConnection);
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("termChip-Kafka")) != nullptr; }, longWaitMs));
  EXPECT_NE(shown(QStringLiteral("termChip-Grafana")), nullptr);
  EXPECT_NE(shown(QStringLiteral("ruleRow-super base")), nullptr);
  EXPECT_EQ(app->voiceProfile()->statusMessage(), QStringLiteral("Added 3 entries from Team words.txt."));
  EXPECT_EQ(stored().size(), 3);
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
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
  pellumar::testing::spinFor(50);
  EXPECT_FALSE(updater->showsAlert()) << "two asks made one check";

  about->updates()->setAutomaticEnabled(false);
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

// Turning history off while a dictation waits in review, and on again before it is confirmed,
// keeps that dictation out of the history: the confirmation inserts the text and stores nothing.
TEST_F(AssembledApplicationTest, HistorySwitchedOffDuringAReviewKeepsThatDictationOutOfTheHistory) {
  identity->setBool(InsertionPreferences::reviewBeforeInsertKey, true);
  ASSERT_NO_FATAL_FAILURE(launch());
  const auto overlay = app->makeOverlayView();
  engineHears(QStringLiteral("Only for the review."));
  startDictation();
  speak(spokenSentence());
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::reviewing; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  ASSERT_NE(app->historyViewModel(), nullptr);
  app->historyViewModel()->setHistoryEnabled(false);
  app->historyViewModel()->setHistoryEnabled(true);
  overlay->confirmReview();
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::success; }, longWaitMs))
      << qPrintable(app->state().phase().message);
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
  pellumar::testing::spinFor(200);
  EXPECT_EQ(app->state().lastTranscript(), QStringLiteral("Only for the review."));
  EXPECT_TRUE(records().empty()) << "the record under review is not kept";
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

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// The Insights page as the application assembles it, over dictations saved in the real store
// before the launch: its figures are the store's, a range picked on the page is the view model's,
// and the chart style chosen there is what the page reads when it is opened again.
TEST_F(AssembledApplicationTest, TheInsightsPageReadsItsFiguresFromTheSavedHistory) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-60)));
    const struct {
      int daysAgo;
      const char* text;
    } saved[] = {{20, "Six words were dictated that day."}, {3, "Four words went in."}, {3, "And four more here."}};
    for (const auto& s : saved)
      ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-s.daysAgo), QString::fromLatin1(s.text)));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  const auto card = [&](int index, const char* field) {
    return page.metricCards().at(index).toMap().value(QString::fromLatin1(field)).toString();
  };
  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return card(0, "spokenValue") == QStringLiteral("14 words"); }, longWaitMs))
      << qPrintable(card(0, "spokenValue"));
  EXPECT_EQ(page.rangeName(), QStringLiteral("month"));
  EXPECT_EQ(card(3, "spokenValue"), QStringLiteral("3 dictations"));
  // A young history is compared with its own start: 6 words in its first 10 days, 8 since.
  EXPECT_EQ(page.recapHeadline(), QStringLiteral("Your first month: 14 words, up 33% on your first 10 days."));
  // 14 words over 9 s of recording.
  EXPECT_EQ(card(2, "spokenValue"), QStringLiteral("93 words per minute from known recording time"));
  EXPECT_EQ(page.usage().value(QStringLiteral("tooltips")).toList().size(), 30);

  page.selectRange(QStringLiteral("week"));
  ASSERT_TRUE(waitUntil([&] { return page.rangeName() == QStringLiteral("week") && card(0, "spokenValue") == QStringLiteral("8 words"); },
                        longWaitMs))
      << qPrintable(card(0, "spokenValue"));
  EXPECT_EQ(page.usage().value(QStringLiteral("tooltips")).toList().size(), 7);

  page.chooseChartStyle(QStringLiteral("bars"));
  EXPECT_EQ(standard->stringValue(QStringLiteral("insights.chartStyle")), QStringLiteral("bars"));
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// What the settings ask of the running engines: a language is offered when an engine that needs no
// Whisper model serves it (none is installed here), and the chosen engine is ready while the
// engines serve the stored language.
TEST_F(AssembledApplicationTest, TheSettingsAskTheRunningEnginesWhichLanguagesServeAndWhetherTheEngineIsReady) {
  const LanguageProfile french{QStringLiteral("fr")};
  const LanguageProfile german{QStringLiteral("de")};
  speech = std::make_shared<platform::FakeSpeechEngine>(
      platform::FakeSpeechEngine::descriptorFor(EngineIdentifiers::parakeetTDTv3, EngineFamily::parakeetTDT));
  speech->setAvailableProfiles(QList<LanguageProfile>{LanguageProfile::english(), french});
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  auto& settings = app->settingsViewModel();
  EXPECT_TRUE(settings.canUseLanguage(french));
  EXPECT_FALSE(settings.canUseLanguage(german)) << "no engine and no installed model serves it";
  const auto candidates = settings.languageRotationCandidates();
  EXPECT_NE(std::find(candidates.begin(), candidates.end(), french), candidates.end());
  EXPECT_EQ(std::find(candidates.begin(), candidates.end(), german), candidates.end());

  EXPECT_TRUE(settings.isSpeechEngineReady());
  settings.setLanguageProfile(german);
  EXPECT_TRUE(settings.languageError()) << "refused with the model manager's reason";
  EXPECT_TRUE(settings.isSpeechEngineReady()) << "the refused language is not stored";
  settings.setLanguageProfile(french);
  EXPECT_FALSE(settings.languageError()) << qPrintable(settings.languageErrorText());
  EXPECT_EQ(LanguagePreferences::load(*identity), french);
  EXPECT_TRUE(settings.isSpeechEngineReady());
  // A language stored by another route that no engine serves leaves no engine ready.
  LanguagePreferences::save(german, *identity);
  EXPECT_FALSE(settings.isSpeechEngineReady());
}

// The settings that must not change under a recording are held while a dictation starts or
// listens; once it is being transcribed they are free for the next one.
TEST_F(AssembledApplicationTest, TheSettingsHoldTheirRecordingControlsOnlyWhileADictationListens) {
  ASSERT_NO_FATAL_FAILURE(launch());
  auto& settings = app->settingsViewModel();
  EXPECT_FALSE(settings.isDictationActive());
  speech->holdTranscriptions();
  engineHears(QStringLiteral("Held for a moment."));
  ASSERT_NO_FATAL_FAILURE(startDictation());
  EXPECT_TRUE(settings.isDictationActive());
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  app->controller().toggleRecording();
  ASSERT_TRUE(waitUntil([&] { return speech->heldTranscriptions() > 0; }, longWaitMs));
  EXPECT_EQ(app->state().phase().kind, DictationPhase::Kind::transcribing);
  EXPECT_FALSE(settings.isDictationActive()) << "the recording is over";
  speech->deliverHeldTranscriptions();
  ASSERT_TRUE(waitUntil([&] { return !app->state().isBusy(); }, longWaitMs));
}

// The History page is drawn again whenever the application state changes: a choice made in the
// settings, and a dictation that starts.
TEST_F(AssembledApplicationTest, TheHistoryPageIsDrawnAgainWithEveryChangeOfTheApplicationState) {
  ASSERT_NO_FATAL_FAILURE(launch());
  ASSERT_NE(app->settingsWindow(), nullptr);
  HistoryPageModel* page = app->settingsWindow()->historyPage();
  ASSERT_NE(page, nullptr);
  ASSERT_TRUE(waitUntil([&] { return !app->historyViewModel()->isLoading(); }, longWaitMs));
  int redraws = 0;
  QObject::connect(page, &HistoryPageModel::pageChanged, page, [&] { ++redraws; });
  app->settingsViewModel().setShowsPellumarAtAllTimes(!app->state().showsPellumarAtAllTimes());
  EXPECT_GE(redraws, 1) << "the bar's choice changed the state";
  redraws = 0;
  engineHears(QStringLiteral("Drawn again."));
  app->controller().toggleRecording();
  EXPECT_GE(redraws, 1) << "the dictation's start changed the state";
  ASSERT_TRUE(waitUntil([&] { return app->state().phase().kind == DictationPhase::Kind::listening; }, longWaitMs));
  ASSERT_NO_FATAL_FAILURE(speak(spokenSentence()));
  ASSERT_NO_FATAL_FAILURE(finishDictation());
}

// The Insights page's breakdown and privacy sheet as the application wires them: a row opens the
// History section on its Dictations tab narrowed to that application over the range, and turning
// off kept usage figures through the sheet's confirmation reaches the store.
TEST_F(AssembledApplicationTest, TheInsightsBreakdownOpensHistoryAndThePrivacySheetSwitchesRetention) {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-30)));
    ASSERT_TRUE((*vault)->setUsageMetadataRetentionEnabled(true, now.addDays(-30)));
    ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-2), QStringLiteral("Five words went in here."),
                                                  [](storage::DictationDraft& draft) {
                                                    draft.targetBundleID = QStringLiteral("org.gnome.TextEditor");
                                                    draft.targetAppName = QStringLiteral("Text Editor");
                                                    draft.category = storage::DictationCategory::documents;
                                                  }));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  page.appeared();
  ASSERT_TRUE(waitUntil([&] { return page.breakdownRows().size() == 1; }, longWaitMs));
  EXPECT_EQ(page.breakdownRows().at(0).toMap().value(QStringLiteral("id")).toString(), QStringLiteral("org.gnome.TextEditor"));
  EXPECT_EQ(page.breakdownSubtitle(), QStringLiteral("1 apps"));
  ASSERT_TRUE(page.opensDictations());

  page.openBreakdownRow(0);
  EXPECT_EQ(app->settingsWindow()->root().selectionName(), QStringLiteral("History"));
  EXPECT_EQ(standard->stringValue(QStringLiteral("history.selectedTab")), QStringLiteral("dictations"));
  HistoryViewModel* history = app->historyViewModel();
  ASSERT_NE(history, nullptr);
  ASSERT_TRUE(history->insightsFilter());
  EXPECT_EQ(history->insightsFilter()->bundleIdentifier, QStringLiteral("org.gnome.TextEditor"));
  EXPECT_FALSE(history->insightsFilter()->category);
  const auto window = app->insights()->selectedInterval();
  ASSERT_TRUE(window);
  EXPECT_EQ(history->insightsFilter()->start, window->start);

  InsightsPrivacySheet& sheet = *page.privacy();
  ASSERT_TRUE(waitUntil([&] { return sheet.retainedUsageEnabled(); }, longWaitMs));
  sheet.flip(false);
  EXPECT_TRUE(sheet.hasPendingRetention());
  sheet.confirm();
  ASSERT_TRUE(waitUntil([&] { return !sheet.retainedUsageEnabled() && sheet.switchEnabled(); }, longWaitMs))
      << qPrintable(sheet.retentionError());
  EXPECT_EQ(sheet.retentionError(), QString());
  // The store itself keeps no usage figures any more.
  pellumar::testing::waitForFinished(app->engineHost().shutDown());
  app.reset();
  auto vault = openStore();
  ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
  const auto kept = (*vault)->usageMetadataRetentionEnabled();
  ASSERT_TRUE(kept);
  EXPECT_FALSE(*kept);
}

}  // namespace
}  // namespace pellumar::app

namespace pellumar::app {
namespace {

// The streak and the next milestone as the running application's Insights page reads them from
// dictations saved in the real store: three days in a row up to today, 21 words in all.
TEST_F(AssembledApplicationTest, TheInsightsPageShowsTheStreakAndTheNextMilestoneOfTheSavedHistory) {
  // Today's dictation ended before now and began today: not in the first seconds of a day.
  while (QTime::currentTime() < QTime(0, 0, 30)) QThread::msleep(200);
  const QDateTime now = QDateTime::currentDateTime();
  {
    auto vault = openStore();
    ASSERT_TRUE(vault) << qPrintable(storage::describe(vault.error()));
    ASSERT_TRUE((*vault)->setInsightsHistoryCollectionEnabled(true, now.addDays(-60)));
    const struct {
      int daysAgo;
      const char* text;
    } saved[] = {{2, "Seven words were dictated on that day."}, {1, "Four words went in."}, {0, "And ten more words came in here just for today."}};
    for (const auto& s : saved)
      ASSERT_NO_FATAL_FAILURE(saveInsertedDictation(**vault, now.addDays(-s.daysAgo).addSecs(-20), QString::fromLatin1(s.text)));
  }
  launch();
  ASSERT_TRUE(app->settingsWindow() && app->settingsWindow()->insightsPage());
  app->settingsWindow()->root().select(QStringLiteral("Insights"));
  InsightsScreen& page = *app->settingsWindow()->insightsPage();
  page.appeared();
  const auto streak = [&](const char* field) { return page.streakCard().value(QString::fromLatin1(field)); };
  const auto milestone = [&](const char* field) { return page.milestoneCard().value(QString::fromLatin1(field)).toString(); };
  ASSERT_TRUE(waitUntil([&] { return streak("title").toString() == QStringLiteral("3-day streak"); }, longWaitMs))
      << qPrintable(streak("title").toString());
  EXPECT_EQ(streak("subtitle").toString(), QStringLiteral("Longest 3 days \u00b7 your best yet"));
  // Today's cell of the month is outlined and shaded.
  const QVariantList days = streak("days").toList();
  ASSERT_GE(days.size(), now.date().day());
  const QVariantMap today = days.at(now.date().day() - 1).toMap();
  EXPECT_TRUE(today.value(QStringLiteral("isToday")).toBool());
  EXPECT_EQ(today.value(QStringLiteral("level")).toInt(), 4);

  EXPECT_EQ(milestone("subtitle"), QStringLiteral("All time \u00b7 21 words"));
  EXPECT_EQ(milestone("target"), QStringLiteral("1K words"));
  EXPECT_TRUE(milestone("toGo").startsWith(QStringLiteral("979 to go \u00b7 about "))) << qPrintable(milestone("toGo"));
  EXPECT_EQ(milestone("progressText"), QStringLiteral("2%"));
  EXPECT_EQ(page.recordsCard().at(3).toMap().value(QStringLiteral("accessibleValue")).toString(), QStringLiteral("3 days"));
}

// The share sheet as the application assembles it: Share on the Insights page opens it over the
// page's figures, Copy puts the card on the clipboard dictations are pasted with, Save PNG writes
// the file the save panel names, and Done closes it.
TEST_F(AssembledApplicationTest, ShareOnTheInsightsPageCopiesAndSavesTheHighlightCard) {
  using pellumar::app::testing::findItem;
  const QString destination = home.filePath(QStringLiteral("Highlights.png"));
  QStringList proposed;
  configureEdge = [&](PellumarApplication::Platform& edge) {
    edge.chooseSaveLocation = [&](QWindow*, const SaveLocationRequest& request, std::function<void(std::optional<QString>)> answer) {
      proposed << request.proposedName;
      answer(destination);
    };
  };
  ASSERT_NO_FATAL_FAILURE(launch());
  app->onboarding().setPresented(false);
  app->settingsWindow()->openSection(QStringLiteral("Insights"));
  QQuickWindow* window = app->settingsWindow()->window();
  ASSERT_NE(window, nullptr);
  ASSERT_TRUE(waitUntil([&] { return window->isExposed(); }, longWaitMs));
  const auto shown = [&](const QString& name) {
    QQuickItem* item = findItem(window->contentItem(), name);
    return item && item->isVisible() ? item : nullptr;
  };
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("shareButton")) != nullptr; }, longWaitMs));
  // The first-run screen fades away before the page takes presses.
  ASSERT_TRUE(waitUntil([&] {
    QQuickItem* onboarding = findItem(window->contentItem(), QStringLiteral("onboardingScreen"));
    return !onboarding || !onboarding->property("item").value<QObject*>();
  }, longWaitMs));
  pasteboard->copyFromAnotherApplication({{{QStringLiteral("text/plain"), QByteArrayLiteral("notes")}}});

  // A press sent to the window at the header's Share button does not reach it here (the page's
  // content buttons below take theirs); the button is pressed through its own signal.
  ASSERT_TRUE(QMetaObject::invokeMethod(shown(QStringLiteral("shareButton")), "clicked"));
  ASSERT_TRUE(app->settingsWindow()->insightsPage()->showsShareCard());
  ASSERT_TRUE(waitUntil([&] { return shown(QStringLiteral("sharePreview")) != nullptr; }, longWaitMs));
  ASSERT_NE(app->shareSheet(), nullptr);
  EXPECT_EQ(app->shareSheet()->details().rangeTitle, QStringLiteral("Last 30 days"));

  voice_profile_page::click(window, shown(QStringLiteral("shareCopyButton")));
  const auto items = pasteboard->items();
  ASSERT_EQ(items.size(), 1u);
  ASSERT_EQ(items.front().size(), 1u);
  ASSERT_TRUE(items.front().contains(QStringLiteral("image/png")));
  EXPECT_EQ(QImage::fromData(items.front().at(QStringLiteral("image/png")), "PNG").size(), QSize(2400, 1260));
  EXPECT_EQ(app->shareSheet()->savedMessage(), QStringLiteral("Image copied"));

  voice_profile_page::click(window, shown(QStringLiteral("shareSaveButton")));
  EXPECT_EQ(proposed, QStringList{QStringLiteral("Pellumar-Highlights.png")});
  EXPECT_EQ(QImage(destination, "PNG").size(), QSize(2400, 1260));
  EXPECT_EQ(app->shareSheet()->savedMessage(), QStringLiteral("Saved Highlights.png"));

  voice_profile_page::click(window, shown(QStringLiteral("shareDoneButton")));
  ASSERT_TRUE(waitUntil([&] { return !app->settingsWindow()->insightsPage()->showsShareCard(); }, longWaitMs));
}

}  // namespace
}  // namespace pellumar::app
