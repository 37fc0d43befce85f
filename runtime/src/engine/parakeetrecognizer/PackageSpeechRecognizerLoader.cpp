/*
 * Puts the package's speech recogniser behind the application's own loader and recogniser
 * interfaces. load downloads a model through the store, writes the configuration and vocabulary
 * that a single-file model needs beside it, and then opens the folder; open takes a folder that is
 * already there. Both finish in wrapped, which installs the tensor observer, if there is one,
 * before the recogniser is handed out. Store failures are translated on the way, so a cancelled
 * download stays a cancellation.
 */
#include "pellumar/runtime/engine/parakeetrecognizer/PackageSpeechRecognizerLoader.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "pellumar/core/base/BoundedFileRead.h"
#include "pellumar/core/base/FileDigest.h"
#include "pellumar/core/base/RequiredHook.h"

#include "pellumar/parakeetruntime/folder/ParakeetV3FolderWriter.h"
#include "pellumar/tidewright/recognizer/SpeechRecognizer.h"

namespace pellumar {

namespace PackageRecognizers {

using TidewrightAudio::AsrFailure;
using TidewrightAudio::AsrModel;
using TidewrightAudio::SpeechRecognizer;

// Forwards each call with its arguments unchanged and shares ownership of the recogniser. The
// pointer must not be null, since each method dereferences it unchecked.
class PackageRecognizer final : public LoadedSpeechRecognizer {
 public:
  explicit PackageRecognizer(std::shared_ptr<SpeechRecognizer> recognizer) : recognizer_(std::move(recognizer)) {}

  QFuture<Expected<double, AsrFailure>> prepare(std::stop_token cancellation) override {
    return recognizer_->prepare(std::move(cancellation));
  }
  QFuture<Expected<TidewrightAudio::Transcript, AsrFailure>> transcribe(std::vector<float> samples,
                                                                         bool includeCtcLogProbabilities,
                                                                         std::stop_token cancellation) override {
    return recognizer_->transcribe(std::move(samples), includeCtcLogProbabilities, std::move(cancellation));
  }
  QFuture<Expected<std::vector<TidewrightAudio::TranscriptAlternative>, AsrFailure>> alternatives(
      std::vector<float> samples, int beamSize, int nbest, std::stop_token cancellation) override {
    return recognizer_->alternatives(std::move(samples), beamSize, nbest, std::move(cancellation));
  }

 private:
  std::shared_ptr<SpeechRecognizer> recognizer_;
};

SpeechRecognizerLoader::Loaded wrapped(Expected<std::shared_ptr<SpeechRecognizer>, AsrFailure> opened,
                                      const RequiredHook<std::optional<TidewrightAudio::TensorDiagnostics>()>& diagnostics) {
  // A failed opening goes back as it is, and the diagnostics source is not asked.
  if (!opened) return unexpected(opened.error());
  // Before anything else holds the recogniser, so that its queue is the only one to use it after.
  if (auto observer = diagnostics()) opened.value()->setTensorDiagnostics(std::move(*observer));
  return packageSpeechRecognizer(std::move(opened).value());
}

// The package's own error passes unchanged, and a cancelled download becomes CancellationError,
// which callers can tell from a real failure. Whatever else the store reports keeps only its text.
AsrFailure fromStore(const TidewrightAudio::ModelStoreFailure& failure) {
  if (const auto* own = std::get_if<TidewrightAudio::TidewrightAudioError>(&failure)) return *own;
  if (std::holds_alternative<DownloadCancelled>(failure)) return TidewrightAudio::CancellationError{};
  return TidewrightAudio::PassedOnFailure{TidewrightAudio::description(failure)};
}

// Whether the derived files already there are the ones the pinned file gives: regular files (not
// links, FIFOs or folders), a configuration naming the pinned file with its pinned digest, and a
// vocabulary of the digest the configuration lists. Anything else is written anew, so a damaged
// or planted configuration is mended by the next load instead of refusing every one.
bool derivedFilesHold(const QString& directory, const AsrModel::File& file) {
  const QDir folder(directory);
  const QString configPath = folder.filePath(QStringLiteral("config.json"));
  const QString vocabularyPath = folder.filePath(QStringLiteral("vocab.json"));
  // Checked before reading, because opening a link would follow it to its target.
  if (QFileInfo(configPath).isSymLink() || QFileInfo(vocabularyPath).isSymLink()) return false;
  constexpr qint64 largestConfiguration = 1024 * 1024;
  auto bytes = readBoundedRegularFile(configPath, largestConfiguration);
  if (!bytes) return false;
  // Text that is not JSON gives an empty object, whose lookups yield empty strings. The model name
  // then differs from the pinned path, which ends in .bin, and the files are written anew.
  const QJsonObject config = QJsonDocument::fromJson(*bytes).object();
  const QJsonObject files = config.value(QLatin1String("files")).toObject();
  if (config.value(QLatin1String("model")).toString() != file.path ||
      files.value(file.path).toString() != file.sha256) {
    return false;
  }
  auto vocabulary = FileDigest::sha256Hex(vocabularyPath);
  // A vocabulary that cannot be read has no digest, and a configuration without a vocab.json entry
  // gives an empty string that no digest equals; both end in false.
  return vocabulary && *vocabulary == files.value(QLatin1String("vocab.json")).toString();
}

// The pinned whisper.cpp conversion is one file; its runtime reads the folder's configuration and
// vocabulary beside it, which the file itself describes.
Status<AsrFailure> completeSingleFileFolder(const QString& directory, const AsrModel& model) {
  // A model of several files, or one whose single file does not end in .bin, is left as it was
  // downloaded.
  if (model.files.size() != 1 || !model.files.front().path.endsWith(QStringLiteral(".bin"))) return Done{};
  // Tested before writing, so a folder that is already complete is not rewritten on each load.
  if (derivedFilesHold(directory, model.files.front())) return Done{};
  const auto& file = model.files.front();
  if (auto written = parakeetruntime::writeV3FolderFiles(directory, file.path, file.sha256); !written) {
    return unexpected(AsrFailure(TidewrightAudio::PassedOnFailure{parakeetruntime::describe(written.error())}));
  }
  return Done{};
}

class PackageLoader final : public SpeechRecognizerLoader {
 public:
  PackageLoader(std::shared_ptr<TidewrightAudio::ModelStore> store, TidewrightAudio::ComputeUnits computeUnits,
                TensorDiagnosticsSource tensorDiagnostics)
      : store_(std::move(store)), computeUnits_(computeUnits) {
    // Assigned in the body because naming the member in the initialiser list would replace its
    // default initialiser, which gives the hook its name.
    tensorDiagnostics_ = std::move(tensorDiagnostics);
  }

  // Waits for the download on the calling thread, so it belongs on a worker. The token goes to the
  // download and is looked at again after the download and after the opening, since the opening
  // takes no token of its own.
  Loaded load(const AsrModel& model, std::stop_token cancellation) override {
    if (cancellation.stop_requested()) return unexpected(AsrFailure(TidewrightAudio::CancellationError{}));
    // Without a repository there is nothing to download from; such a model is reached through
    // open, with a local folder.
    if (model.repository.isEmpty()) {
      return unexpected(AsrFailure(TidewrightAudio::TidewrightAudioError::invalidModelConfiguration(
          QStringLiteral("Experimental models are local-only; use SpeechRecognizer(directory:model:)"))));
    }
    // The package's own load, with the folder completed between the download and the opening.
    auto directory = store_->download(model, {}, cancellation).result();
    if (!directory) return unexpected(fromStore(directory.error()));
    if (cancellation.stop_requested()) return unexpected(AsrFailure(TidewrightAudio::CancellationError{}));
    if (auto completed = completeSingleFileFolder(*directory, model); !completed) return unexpected(completed.error());
    auto opened = SpeechRecognizer::open(*directory, model, TidewrightAudio::DecodingMode::tdt, computeUnits_,
                                         store_->compiledModelsDirectory());
    // A stop that came during the opening discards the recogniser just opened, before an observer
    // is set on it.
    if (cancellation.stop_requested()) return unexpected(AsrFailure(TidewrightAudio::CancellationError{}));
    return wrapped(std::move(opened), tensorDiagnostics_);
  }

  // Neither downloads nor completes the folder, so the folder must already hold what the
  // recogniser reads. Unlike load, it passes no directory for compiled models.
  Loaded open(const QString& directory, const AsrModel& model) override {
    return wrapped(SpeechRecognizer::open(directory, model, TidewrightAudio::DecodingMode::tdt, computeUnits_),
                   tensorDiagnostics_);
  }

 private:
  std::shared_ptr<TidewrightAudio::ModelStore> store_;
  TidewrightAudio::ComputeUnits computeUnits_;
  RequiredHook<std::optional<TidewrightAudio::TensorDiagnostics>()> tensorDiagnostics_{
      "packageSpeechRecognizerLoader.tensorDiagnostics"};
};

}  // namespace PackageRecognizers

std::shared_ptr<SpeechRecognizerLoader> packageSpeechRecognizerLoader(std::shared_ptr<TidewrightAudio::ModelStore> store,
                                                                      TidewrightAudio::ComputeUnits computeUnits,
                                                                      TensorDiagnosticsSource tensorDiagnostics) {
  return std::make_shared<PackageRecognizers::PackageLoader>(std::move(store), computeUnits, std::move(tensorDiagnostics));
}

std::shared_ptr<LoadedSpeechRecognizer> packageSpeechRecognizer(std::shared_ptr<TidewrightAudio::SpeechRecognizer> recognizer) {
  return std::make_shared<PackageRecognizers::PackageRecognizer>(std::move(recognizer));
}

}  // namespace pellumar
