// `pellumar transcribe` run as the program a user runs, with a generated Whisper model pinned by a
// test catalogue, against what a Transcribe page run of the same recording saves.
#include <gtest/gtest.h>

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QUuid>
#include <csignal>
#include <signal.h>

#include "flow/filetranscription/FileTranscriptionCoordinator.h"
#include "flow/filetranscription/FileTranscriptionScratchFolder.h"
#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/settings/JsonFileSettingsStore.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/runtime/filetranscription/FileTranscriptionScratch.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/testing/fixtures/UnhurriedDecoding.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/WaitFor.h"
#include "pellumar/testing/fixtures/SpeechFixtures.h"
#include "pellumar/testing/fixtures/TestCatalogue.h"
#include "pellumar/testing/fixtures/TinyParakeetModel.h"
#include "pellumar/testing/fixtures/TinyWhisperModel.h"

namespace pellumar::app {
namespace {

using pellumar::testing::SpeechFixtures;
using pellumar::testing::waitUntil;

constexpr int longWaitMs = 120'000;
const QString sentence = QStringLiteral("Send the minutes to the whole team");

class TranscribeCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(SpeechFixtures::shared().ready) << qPrintable(SpeechFixtures::shared().problem);
    ASSERT_TRUE(home.isValid());
    modelPath = home.filePath(QStringLiteral("ggml-generated-minutes.bin"));
    pellumar::testing::TinyWhisperShape shape;
    for (const QString& word : sentence.split(QLatin1Char(' '))) {
      std::string token(1, ' ');
      token += word.toStdString();
      shape.vocabularyTokens.push_back(std::move(token));
    }
    shape.decodedTokens = static_cast<int32_t>(shape.vocabularyTokens.size());
    ASSERT_TRUE(pellumar::testing::writeTinyWhisperModel(modelPath, shape));
    catalogue = pellumar::testing::TestCatalogue::withFiles({modelPath});
    QJsonArray models;
    for (const auto& model : catalogue.models) models.append(model.toJson());
    QFile file(home.filePath(QStringLiteral("catalogue.json")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(QJsonDocument(QJsonObject{{QStringLiteral("models"), models}}).toJson());
    file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    file.close();

    environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("TMPDIR"), home.path());
    environment.insert(QStringLiteral("PELLUMAR_MODEL_PATH"), modelPath);
    environment.insert(QStringLiteral("PELLUMAR_TEST_CATALOGUE"), file.fileName());
    recording = home.filePath(QStringLiteral("speech.wav"));
    ASSERT_TRUE(QFile::copy(SpeechFixtures::shared().speechWav16k, recording));
  }

  struct Run {
    int status = -1;
    QString out;
    QString err;
  };

  Run pellumarCommand(const QStringList& arguments) const {
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    process.start(QStringLiteral(PELLUMAR_CLI_BINARY), arguments);
    process.waitForFinished(longWaitMs);
    return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
            QString::fromUtf8(process.readAllStandardOutput()), QString::fromUtf8(process.readAllStandardError())};
  }

  // The text file a Transcribe page run of the recording saves, with the same model and the
  // default settings the command reads from its empty settings file.
  QString savedByTheTranscribePage() {
    QMap<QString, QString> variables;
    for (const QString& key : environment.keys()) variables.insert(key, environment.value(key));
    auto defaults = std::make_shared<InMemorySettingsStore>();
    const QString folder = home.filePath(QStringLiteral("page"));
    FileTranscriptionPreferences::saveOutputFolder(QUrl::fromLocalFile(folder), *defaults);
    const auto configuration = PellumarConfiguration::discover(std::nullopt, variables, home.path(), *defaults,
                                                               platform::XdgFileLocations(), catalogue.models);
    EXPECT_TRUE(configuration);
    if (!configuration) return {};
    WhisperTranscriber::Dependencies dependencies;
    dependencies.catalogue = catalogue.lookup();
    dependencies.decodeDeadline = pellumar::testing::unhurriedDecodeDeadline;
    auto whisper = std::make_shared<WhisperSpeechEngine>(*configuration, std::move(dependencies));
    EngineRegistryAssembly::Inputs inputs{std::nullopt, LanguageProfile::english(), HardwareProfile(0, 1, QString(), 0)};
    inputs.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
    auto registry =
        std::make_shared<const EngineRegistry>(EngineRegistryAssembly::makeEngineRegistry(whisper, inputs));
    FileTranscriptionCoordinator::Dependencies services;
    services.currentEngineRegistry = [registry] { return registry; };
    services.awaitEngineRegistry = [registry](std::function<void(std::shared_ptr<const EngineRegistry>)> answer) {
      answer(registry);
    };
    services.isDictating = [] { return false; };
    services.transcribe = FileTranscriptionCoordinator::onDeviceTranscriber();
    services.defaults = defaults;
    services.temporaryDirectory = home.path();
    pellumar::testing::setInert(services.beginDecode, services.formattingModels);
    FileTranscriptionCoordinator coordinator(std::move(services));
    pellumar::testing::setInert(coordinator.onStateChange, coordinator.onJobFinished);
    coordinator.enqueue({QUrl::fromLocalFile(recording)});
    const QString saved = QDir(folder).filePath(QStringLiteral("speech.txt"));
    EXPECT_TRUE(waitUntil([&] { return QFile::exists(saved) && !coordinator.isWorking(); }, longWaitMs));
    QFile file(saved);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return QString::fromUtf8(file.readAll());
  }

  // Every scratch folder of a file transcription anywhere in the home (the temporary folder is in
  // it too).
  QStringList scratchFolders() const {
    QStringList found;
    QDirIterator folders(home.path(), {QStringLiteral("pellumar-file-*")}, QDir::Dirs | QDir::Hidden,
                         QDirIterator::Subdirectories);
    while (folders.hasNext()) found << folders.next();
    return found;
  }

  QTemporaryDir home;
  QString modelPath;
  QString recording;
  pellumar::testing::TestCatalogue catalogue;
  QProcessEnvironment environment;
};

TEST_F(TranscribeCommandTest, PrintsWhatATranscribePageRunSaves) {
  const Run run = pellumarCommand({QStringLiteral("transcribe"), QStringLiteral("speech.wav")});
  ASSERT_EQ(run.status, 0) << qPrintable(run.err);
  EXPECT_TRUE(run.out.startsWith(QStringLiteral("Send the minutes to the whole team"))) << qPrintable(run.out);
  EXPECT_EQ(run.out, savedByTheTranscribePage());
  // Nothing saved without being asked for, and no scratch folder left.
  EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);
  EXPECT_TRUE(QDir(home.path()).entryList({QStringLiteral("pellumar-file-*")}, QDir::Dirs).isEmpty());
  EXPECT_TRUE(scratchFolders().isEmpty());
}

// The program used to die at SIGTERM with the recording's window audio left in the temporary
// folder. Its scratch folder is in the private data folder now, and a signal stops the run: the
// folder goes, and the program ends with the status of one that was interrupted.
TEST_F(TranscribeCommandTest, AnInterruptedTranscriptionLeavesNoScratchBehind) {
  // Minutes of the sentence, so that the run is still going when the signal comes.
  const QString lecture = home.filePath(QStringLiteral("lecture.wav"));
  ASSERT_TRUE(SpeechFixtures::run(QStringLiteral("sox"), {recording, lecture, QStringLiteral("pad"), QStringLiteral("0"),
                                                          QStringLiteral("1"), QStringLiteral("repeat"), QStringLiteral("300")}));
  struct Case {
    int signal;
    int status;
  };
  for (const Case c : {Case{SIGTERM, 143}, Case{SIGINT, 130}}) {
    SCOPED_TRACE(c.signal);
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setWorkingDirectory(home.path());
    // The program is started as from a terminal, whatever this test inherited.
    process.setChildProcessModifier([] {
      std::signal(SIGINT, SIG_DFL);
      std::signal(SIGTERM, SIG_DFL);
    });
    process.start(QStringLiteral(PELLUMAR_CLI_BINARY), {QStringLiteral("transcribe"), QStringLiteral("lecture.wav")});
    ASSERT_TRUE(process.waitForStarted(longWaitMs));
    // Mid-transcription: a window's audio is in the scratch folder.
    const auto windowFiles = [&] {
      QStringList found;
      for (const QString& folder : scratchFolders()) {
        for (const QString& name : QDir(folder).entryList({QStringLiteral("window-*.wav")}, QDir::Files)) found << name;
      }
      return found;
    };
    ASSERT_TRUE(waitUntil([&] { return !windowFiles().isEmpty() || process.state() == QProcess::NotRunning; }, longWaitMs));
    ASSERT_EQ(process.state(), QProcess::Running) << "the run ended before it could be interrupted";
    for (const QString& folder : scratchFolders()) {
      EXPECT_TRUE(folder.startsWith(home.filePath(QStringLiteral("data")) + QLatin1Char('/'))) << qPrintable(folder);
    }

    ASSERT_EQ(::kill(static_cast<pid_t>(process.processId()), c.signal), 0);
    ASSERT_TRUE(process.waitForFinished(longWaitMs));
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(process.exitCode(), c.status);
    EXPECT_TRUE(scratchFolders().isEmpty()) << qPrintable(scratchFolders().join(QLatin1Char(' ')));
    EXPECT_TRUE(process.readAllStandardOutput().isEmpty());
    EXPECT_EQ(QString::fromUtf8(process.readAllStandardError()), QStringLiteral("pellumar: The transcription was stopped.\n"));
  }
}

// A run killed outright (SIGKILL, a power cut) leaves its window audio in the private scratch
// folder; the next command's start removes it, and leaves alone the folder of a run still going
// (held by this test here) and the folders of earlier versions in the temporary folder, which the
// application's launch sweeps instead of every command listing that folder.
TEST_F(TranscribeCommandTest, AStartRemovesTheScratchAKilledRunLeftAndLeavesALiveRunsFolder) {
  const platform::FakeFileLocations locations(home.filePath(QStringLiteral("data")));
  const auto policy = RuntimeIdentity::policy(platform::mainBundleIdentifier(), {});
  const auto scratch = FileTranscriptionScratchFolder::make(locations, policy);
  ASSERT_TRUE(scratch);
  const auto leftName = [] {
    return FileTranscriptionScratch::folderPrefix + QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
  };
  const QString killed = QDir(*scratch).filePath(leftName());
  ASSERT_TRUE(QDir().mkpath(killed));
  QFile window(QDir(killed).filePath(QStringLiteral("window-0.wav")));
  ASSERT_TRUE(window.open(QIODevice::WriteOnly));
  window.close();
  auto live = FileTranscriptionScratch::create(*scratch);
  ASSERT_TRUE(live);
  const QString earlier = QDir(home.path()).filePath(leftName());
  ASSERT_TRUE(QDir().mkpath(earlier));

  const Run run = pellumarCommand({QStringLiteral("transcribe"), QStringLiteral("speech.wav")});
  ASSERT_EQ(run.status, 0) << qPrintable(run.err);
  EXPECT_FALSE(QFileInfo::exists(killed));
  EXPECT_TRUE(QFileInfo((*live)->path).isDir());
  EXPECT_TRUE(QFileInfo(earlier).isDir());
}

TEST_F(TranscribeCommandTest, SavesSubtitlesAndTheTextNamedAfterTheRecordingInTheOutputFolder) {
  const QString folder = home.filePath(QStringLiteral("out folder"));
  const Run run = pellumarCommand(
      {QStringLiteral("transcribe"), recording, QStringLiteral("--srt"), QStringLiteral("--output"), folder});
  ASSERT_EQ(run.status, 0) << qPrintable(run.err);
  QFile srt(QDir(folder).filePath(QStringLiteral("speech.srt")));
  ASSERT_TRUE(srt.open(QIODevice::ReadOnly)) << qPrintable(run.err);
  const QString subtitles = QString::fromUtf8(srt.readAll());
  EXPECT_TRUE(subtitles.startsWith(QStringLiteral("1\n00:00:"))) << qPrintable(subtitles);
  EXPECT_TRUE(subtitles.contains(QStringLiteral("Send the minutes"))) << qPrintable(subtitles);
  QFile text(QDir(folder).filePath(QStringLiteral("speech.txt")));
  ASSERT_TRUE(text.open(QIODevice::ReadOnly));
  EXPECT_EQ(QString::fromUtf8(text.readAll()), run.out);
  EXPECT_FALSE(QFile::exists(QDir(folder).filePath(QStringLiteral("speech.vtt"))));
  EXPECT_TRUE(run.err.contains(QDir(folder).filePath(QStringLiteral("speech.srt"))));

  // A second run never writes over the first one's files.
  const Run again = pellumarCommand(
      {QStringLiteral("transcribe"), recording, QStringLiteral("--vtt"), QStringLiteral("--srt"), QStringLiteral("--output"), folder});
  ASSERT_EQ(again.status, 0) << qPrintable(again.err);
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("speech 2.srt"))));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("speech.vtt"))));
  EXPECT_TRUE(QFile::exists(QDir(folder).filePath(QStringLiteral("speech 2.txt"))));
}

// The Parakeet engine chosen for Transcribe, with a generated file that a test catalogue pins in
// place of the published one, as the benchmark of the command runs it: the engine used to check
// the file against the published pin alone and refused it.
TEST_F(TranscribeCommandTest, TheParakeetEngineTranscribesWithTheFileATestCataloguePins) {
  const auto& preset = ParakeetTDTConfiguration::v3();
  const auto models = VerifiedModelCatalog::modelsDirectory(platform::FakeFileLocations(home.filePath(QStringLiteral("data"))));
  ASSERT_TRUE(models && QDir().mkpath(*models));
  const QString model = QDir(*models).filePath(preset.modelFilename);
  ASSERT_TRUE(pellumar::testing::writeTinyParakeetModel(model));
  LaunchModelCatalogue::TestEngineFile pin;
  pin.engineID = EngineIdentifiers::parakeetTDTv3;
  pin.filename = preset.modelFilename;
  pin.sha256 = VerifiedModelCatalog::sha256Hex(model).valueOr(QString());
  pin.sizeBytes = QFileInfo(model).size();
  QFile file(home.filePath(QStringLiteral("parakeet-catalogue.json")));
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QJsonDocument(QJsonObject{{QStringLiteral("models"), QJsonArray{}},
                                       {QStringLiteral("engineFiles"), QJsonArray{LaunchModelCatalogue::testEngineFileJson(pin)}}})
                 .toJson());
  file.setPermissions(QFile::ReadOwner | QFile::WriteOwner);
  file.close();
  environment.insert(QStringLiteral("PELLUMAR_TEST_CATALOGUE"), file.fileName());
  environment.remove(QStringLiteral("PELLUMAR_MODEL_PATH"));
  // Chosen on the Transcribe page, in the settings file the command reads.
  platform::JsonFileSettingsStore settings(home.filePath(QStringLiteral("config/pellumar/")) +
                                           platform::mainBundleIdentifier().value_or(QStringLiteral("pellumar")) +
                                           QStringLiteral(".json"));
  FileTranscriptionPreferences::saveEngineID(EngineIdentifiers::parakeetTDTv3, settings);
  settings.waitUntilWritten();

  const Run run = pellumarCommand({QStringLiteral("transcribe"), QStringLiteral("speech.wav")});
  ASSERT_EQ(run.status, 0) << qPrintable(run.err);
  EXPECT_TRUE(run.err.isEmpty()) << qPrintable(run.err);
  // Verified against the pin, and the verdict kept for the next run, as after a download.
  const auto record = VerifiedModelCatalog::verificationRecordPath(platform::FakeFileLocations(home.filePath(QStringLiteral("data"))));
  ASSERT_TRUE(record);
  VerifiedModelCatalog::VerificationCache kept(std::make_shared<VerifiedModelCatalog::VerificationRecord>(*record));
  VerifiedModel pinned;
  pinned.id = pin.engineID;
  pinned.filename = pin.filename;
  pinned.sha256 = pin.sha256;
  pinned.fileSizeBytes = pin.sizeBytes;
  EXPECT_EQ(VerifiedModelCatalog::rememberedVerdict(model, pinned, kept), std::optional<bool>(true));
}

TEST_F(TranscribeCommandTest, ATextFileIsRefusedWithTheTranscribePagesWords) {
  const Run run = pellumarCommand({QStringLiteral("transcribe"), QStringLiteral("notes.txt")});
  EXPECT_EQ(run.status, 1);
  EXPECT_TRUE(run.out.isEmpty());
  EXPECT_EQ(run.err, QStringLiteral("pellumar: notes.txt is not a recording Pellumar can open. Use MP3, M4A, WAV, AIFF, "
                                    "FLAC, MP4 or MOV.\n"));
}

}  // namespace
}  // namespace pellumar::app
