#include "flow/commandline/TranscribeCommand.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QUrl>
#include <vector>

#include "flow/filetranscription/FileTranscriptionCoordinator.h"
#include "flow/filetranscription/FileTranscriptionScratchFolder.h"
#include "flow/filetranscription/TranscriptTextFiles.h"
#include "flow/engine/EngineRegistryAssembly.h"
#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerificationRecord.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/filetranscript/FileTranscriptionEngines.h"
#include "pellumar/core/filetranscript/FileTranscriptionError.h"
#include "pellumar/core/filetranscript/FileTranscriptionPreferences.h"
#include "pellumar/core/filetranscript/TranscriptExportFormat.h"
#include "pellumar/core/hardware/HardwareProfile.h"
#include "pellumar/core/identity/PellumarConfiguration.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/platform/files/AppPaths.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/hardware/LinuxHardwareInformation.h"
#include "pellumar/platform/settings/ProcessSettings.h"
#include "pellumar/runtime/engine/parakeet/ParakeetTDTConfiguration.h"
#include "pellumar/runtime/engine/parakeetrecognizer/ParakeetRecognizerConfiguration.h"
#include "pellumar/runtime/engine/transcribe/TranscribeCppEngine.h"
#include "pellumar/runtime/engine/whisper/WhisperSpeechEngine.h"
#include "pellumar/runtime/filetranscription/FileTranscriber.h"

namespace pellumar::app::TranscribeCommand {
namespace {

QString tr(const char* text) { return QCoreApplication::translate("TranscribeCommand", text); }

int fail(QTextStream& err, const QString& message) {
  err << "pellumar: " << message << Qt::endl;
  return failureStatus;
}

// The engines on this machine, built as the application builds them at launch.
EngineRegistry engineRegistry(const SettingsStore& defaults, const QMap<QString, QString>& environment) {
  const platform::XdgFileLocations locations;
  const auto catalogue = LaunchModelCatalogue::forLaunch(environment);
  std::shared_ptr<WhisperSpeechEngine> whisper;
  // The choice of model and the engine that loads it hash the file once between them, and not at
  // all when an earlier run (or the application) found the untouched file right.
  auto verifications = VerifiedModelCatalog::verificationsForRun(locations);
  const auto configuration = PellumarConfiguration::discover(std::nullopt, environment, QDir::homePath(), defaults,
                                                             locations, catalogue.models, verifications.get());
  if (configuration) {
    WhisperTranscriber::Dependencies dependencies;
    dependencies.verifications = verifications;
    dependencies.catalogue = [models = catalogue](const QString& filename) { return models.modelWithFilename(filename); };
    whisper = std::make_shared<WhisperSpeechEngine>(*configuration, std::move(dependencies));
  }
  const auto models = VerifiedModelCatalog::modelsDirectory(locations);
  EngineRegistryAssembly::Inputs inputs{models ? std::optional<QString>(*models) : std::nullopt,
                                        LanguagePreferences::load(defaults),
                                        HardwareProfile::current(platform::LinuxHardwareInformation(), locations)};
  // Checked against this launch's pins: a test build's pin of a generated file loads that file. The
  // command decodes one recording and ends, so the engine's first decode is the recording's own:
  // a warm-up on silence before it would only add its time.
  inputs.makeParakeet = [verifications, catalogue](const ParakeetTDTConfiguration& preset, const QString& path) {
    return EngineRegistryAssembly::nativeParakeetEngine(
        preset, path, verifications, [catalogue](const QString& engineID) { return catalogue.engineWithPins(engineID); },
        EngineRegistryAssembly::ParakeetWarmUp::none);
  };
  inputs.makeTranscribe = [verifications](const TranscribeCppConfiguration& preset, const QString& path) {
    return EngineRegistryAssembly::nativeTranscribeEngine(preset, path, verifications);
  };
  inputs.makeOnnx = [verifications](const QString& engineID, const QString& modelsDirectory) {
    return EngineRegistryAssembly::nativeOnnxEngine(engineID, modelsDirectory, verifications);
  };
  inputs.verifications = verifications;
  inputs.makeSystemSpeech = &EngineRegistryAssembly::nativeSystemSpeechEngine;
  // The recogniser presets keep their preparation stamps where the application keeps them.
  inputs.makeParakeetRecognizer = [stamps = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared()), verifications](
                                      const ParakeetRecognizerConfiguration& preset, const QString& modelsDirectory) {
    // A file transcription has no support report: its tensors go to the log only.
    return EngineRegistryAssembly::nativeParakeetRecognizerEngine(preset, modelsDirectory, stamps,
                                                                  &EngineRegistryAssembly::tensorDiagnosticsFromLog, verifications);
  };
  // The transcript goes to the terminal: the native speech libraries' progress lines must not.
  TranscribeCppEngine::silenceLogs();
  return EngineRegistryAssembly::makeEngineRegistry(whisper, inputs);
}

}  // namespace

int run(const Request& request, const QMap<QString, QString>& environment, QTextStream& out, QTextStream& err,
        std::stop_token stop) {
  const QFileInfo info(request.file);
  const QUrl file = QUrl::fromLocalFile(info.absoluteFilePath());
  if (!FileTranscriptionPreferences::isSupported(file))
    return fail(err, FileTranscriptionError::unsupportedFile(info.fileName()).errorDescription());
  // Named as the user typed it, so that a mistyped folder shows as well as a mistyped name.
  if (!info.exists()) return fail(err, tr("%1 does not exist. Check the file name and folder.").arg(request.file));
  if (!info.isFile()) return fail(err, FileTranscriptionError::unreadableAudio(info.fileName()).errorDescription());

  const auto defaults = RuntimeIdentity::userDefaults(platform::ProcessSettings::shared());
  const LanguageProfile language = FileTranscriptionPreferences::loadLanguage(*defaults);
  const TranscriptFormattingMode mode = FileTranscriptionPreferences::loadFormattingMode(*defaults);
  const auto chosen = FileTranscriptionPreferences::loadEngineID(*defaults);
  const EngineRegistry registry = engineRegistry(*defaults, environment);
  const auto engine = FileTranscriptionEngines::resolve(
      registry, language, chosen ? chosen : SelectedEnginePreferences::load(language, *defaults));
  if (!engine) {
    return fail(err, FileTranscriptionCoordinator::noEngineMessage(language));
  }
  // The recording's window audio goes where the application keeps it. What a killed run left
  // there goes first; the application's launch sweeps the temporary folder of earlier versions.
  const platform::XdgFileLocations locations;
  const auto policy = RuntimeIdentity::policy(platform::mainBundleIdentifier(), {});
  FileTranscriptionScratchFolder::sweepOwnLeftovers(locations, policy);
  const QString scratch = FileTranscriptionScratchFolder::make(locations, policy).value_or(QDir::tempPath());
  const auto transcription = FileTranscriptionRequest::make(
      file, engine, language, mode, FileTranscriptionCoordinator::windowSeconds,
      FileTranscriptionCoordinator::maximumWindowSeconds, scratch);
  if (!transcription) return fail(err, FileTranscriptionError::unreadableAudio(info.fileName()).errorDescription());
  // The command runs in a process of its own, which loads no text model: the rules of the mode.
  const FileTranscriptFormatter formatter = FileTranscriptionCoordinator::pieceFormatter(*engine, language, mode, {});
  const auto transcript = FileTranscriber::transcribe(
      *transcription,
      [&formatter](const FileTranscriptPiece& piece, std::stop_token stop) { return formatter.format(piece, stop); },
      std::nullopt, [](const FileTranscriptionEvent&) {}, std::move(stop));
  if (!transcript) return fail(err, describe(transcript.error()));

  out << TranscriptExportFormats::render(TranscriptExportFormat::plainText, *transcript, false);
  out.flush();

  std::vector<TranscriptExportFormat> saved;
  if (request.outputFolder) saved.push_back(TranscriptExportFormat::plainText);
  if (request.srt) saved.push_back(TranscriptExportFormat::srt);
  if (request.vtt) saved.push_back(TranscriptExportFormat::vtt);
  QString folder;
  if (request.outputFolder) {
    folder = QFileInfo(*request.outputFolder).absoluteFilePath();
  } else {
    const auto setting = FileTranscriptionPreferences::loadOutputFolder(*defaults);
    folder = QDir::cleanPath(setting ? setting->toLocalFile() : TranscriptTextFiles::defaultOutputFolder());
  }
  int status = 0;
  for (const TranscriptExportFormat format : saved) {
    const auto written = TranscriptTextFiles::write(*transcript, folder, format);
    if (written) {
      err << tr("Saved %1").arg(*written) << Qt::endl;
    } else {
      status = fail(err, written.error());
    }
  }
  return status;
}

}  // namespace pellumar::app::TranscribeCommand
