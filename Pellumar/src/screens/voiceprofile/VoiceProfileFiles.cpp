// The operations of the Voice profile model that move files: the word-check model's download and
// removal, and the Dictionary file's export and import.
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPointer>
#include <QPromise>
#include <QThreadPool>
#include <memory>
#include <optional>

#include "pellumar/core/base/AtomicFile.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/core/learning/LocalLearningPreferences.h"
#include "screens/voiceprofile/DictionaryFileReader.h"
#include "screens/voiceprofile/DictionaryImportMessage.h"
#include "screens/voiceprofile/VoiceProfileViewModel.h"

namespace pellumar::app {

void VoiceProfileViewModel::updateWordCheckInstalled(std::function<void()> then) {
  auto apply = [this](bool installed) {
    if (installed == wordCheckInstalled_) return;
    wordCheckInstalled_ = installed;
    emit wordCheckChanged();
  };
  if (!services_.wordCheck) {
    if (then) then();
    return;
  }
  // The first look at a file reads it whole to check its digest: off the main thread.
  QPointer<VoiceProfileViewModel> self(this);
  services_.wordCheck->modelInstalled().then(this, [self, apply, then = std::move(then)](bool installed) {
    if (!self) return;
    apply(installed);
    if (then) then();
  });
}

void VoiceProfileViewModel::downloadWordCheck() {
  if (wordCheckTask_ || !wordCheckDownloadable()) return;
  wordCheckErrorMessage_.reset();
  wordCheckDownload_ = 0.0;
  wordCheckTask_ = std::make_unique<WordCheckTask>();
  WordCheckTask* task = wordCheckTask_.get();
  emit wordCheckChanged();
  QPointer<VoiceProfileViewModel> self(this);
  using Result = Expected<QString, DownloadFailure>;
  if (!services_.locations) {
    QMetaObject::invokeMethod(
        this,
        [self] {
          if (self)
            self->finishWordCheckDownload(
                Result(unexpected(DownloadFailure{FileSystemError{FileSystemError::Kind::notFound,
                                                                  tr("No models folder is set.")}})),
                false);
        },
        Qt::QueuedConnection);
    return;
  }
  // Reports come from the download's thread; each is applied here, in order. The bar stays at the
  // last fraction while the file is verified.
  auto progress = [self, task](VerifiedModelDownloadPhase phase) {
    if (phase.kind != VerifiedModelDownloadPhase::Kind::downloading) return;
    QMetaObject::invokeMethod(
        qApp,
        [self, task, fraction = phase.fraction] {
          if (!self || self->wordCheckTask_.get() != task) return;
          self->wordCheckDownload_ = std::clamp(fraction, 0.0, 1.0);
          emit self->wordCheckChanged();
        },
        Qt::QueuedConnection);
  };
  auto running =
      services_.downloader.download(services_.wordCheckModel, *services_.locations, std::move(progress), task->stop.get_token());
  wordCheckDownloadRun_ = QFuture<void>(running);
  running.then(this, [self, task](const Result& result) {
    if (!self || self->wordCheckTask_.get() != task) return;
    self->finishWordCheckDownload(result, task->cancelled);
  });
}

void VoiceProfileViewModel::cancelWordCheckDownload() {
  if (!wordCheckTask_) return;
  // The task keeps its place until the download has wound down, so no second one starts meanwhile.
  wordCheckTask_->cancelled = true;
  wordCheckTask_->stop.request_stop();
}

void VoiceProfileViewModel::finishWordCheckDownload(const Expected<QString, DownloadFailure>& result, bool cancelled) {
  if (result) {
    // The download turns checking by ear on, unless the user turned it off: their choice stands.
    if (LocalLearningPreferences(*services_.defaults).checksWordsByEar()) setChecksWordsByEar(true);
  } else if (!cancelled && !std::holds_alternative<DownloadCancelled>(result.error())) {
    wordCheckErrorMessage_ = description(result.error());
  }
  updateWordCheckInstalled([this] {
    wordCheckTask_.reset();
    wordCheckDownload_.reset();
    emit wordCheckChanged();
    emit wordCheckDownloadEnded();
  });
}

namespace voiceprofilefiles {

// What a removal of the word-check model did: a sentence for the status line, or what failed.
struct Removal {
  QString report;
  std::optional<QString> error;
};

// Removes the model file (whatever its size: a file of the right name but not the model goes too)
// and the folder that serves in its place. A link is removed itself and never followed: what it
// points to is the user's, not ours.
Removal removeWordCheckModel(const QString& file, const std::optional<QString>& folder) {
  Removal done;
  bool removedSomething = false;
  const QFileInfo fileInfo(file);
  if (fileInfo.exists() || fileInfo.isSymLink()) {
    QFile model(file);
    if (!model.remove()) {
      done.error = model.errorString();
      return done;
    }
    removedSomething = true;
  }
  if (folder) {
    const QFileInfo folderInfo(*folder);
    if (folderInfo.isSymLink()) {
      const QString target = folderInfo.symLinkTarget();
      if (!QFile::remove(*folder)) {
        done.error = QCoreApplication::translate("VoiceProfileViewModel",
                                                 "The link to the word check's model could not be removed: %1")
                         .arg(*folder);
        return done;
      }
      done.report = QCoreApplication::translate("VoiceProfileViewModel",
                                                "Removed the link to the word check's model. The folder it pointed to, "
                                                "%1, was kept.")
                        .arg(target);
      return done;
    }
    if (folderInfo.isDir()) {
      // removeRecursively deletes a link inside the folder, never what it points to.
      if (!QDir(*folder).removeRecursively()) {
        done.error = QCoreApplication::translate("VoiceProfileViewModel",
                                                 "The word check's model folder could not be removed: %1")
                         .arg(*folder);
        return done;
      }
      removedSomething = true;
    }
  }
  if (removedSomething) {
    done.report = QCoreApplication::translate("VoiceProfileViewModel", "Removed the word check's model.");
  }
  return done;
}

}  // namespace voiceprofilefiles

void VoiceProfileViewModel::removeWordCheck(Answer answer) {
  if (wordCheckTask_ || !services_.locations) {
    if (answer) answer(false);
    return;
  }
  const auto folder = VerifiedModelCatalog::modelsDirectory(*services_.locations);
  if (!folder) {
    if (answer) answer(false);
    return;
  }
  const QString path = QDir(*folder).filePath(services_.wordCheckModel.filename);
  if (wordCheckErrorMessage_) {
    wordCheckErrorMessage_.reset();
    emit wordCheckChanged();
  }
  // The model may also be a folder in our own data that serves in place of the file: it goes too,
  // or the row would still say the model is installed after Remove.
  const std::optional<QString> modelFolder = services_.wordCheck ? services_.wordCheck->modelFolder() : std::nullopt;
  QPointer<VoiceProfileViewModel> self(this);
  auto deleteFiles = [self, path, modelFolder, answer] {
    if (!self) return;
    // The disk work runs off the main thread; its report comes back to it.
    auto promise = std::make_shared<QPromise<voiceprofilefiles::Removal>>();
    QFuture<voiceprofilefiles::Removal> removal = promise->future();
    promise->start();
    QThreadPool::globalInstance()->start([promise, path, modelFolder] {
      promise->addResult(voiceprofilefiles::removeWordCheckModel(path, modelFolder));
      promise->finish();
    });
    removal.then(self.data(), [self, answer](const voiceprofilefiles::Removal& done) {
      if (!self) return;
      if (done.error) {
        self->wordCheckErrorMessage_ = *done.error;
        emit self->wordCheckChanged();
      } else if (!done.report.isEmpty()) {
        self->setStatus(done.report);
      }
      const bool removed = !done.error.has_value();
      self->updateWordCheckInstalled([answer, removed] {
        if (answer) answer(removed);
      });
    });
  };
  // The service lets go of the model before its file goes.
  if (services_.wordCheck) {
    services_.wordCheck->release().then(this, deleteFiles);
  } else {
    deleteFiles();
  }
}

void VoiceProfileViewModel::exportDictionary(const QString& path, Answer answer) {
  // Written on the store's queue, where its text is made: a slow or hung folder (a network share,
  // a mounted drive) must not stop the interface. The answer is why the file was not written.
  withStore(
      [path](storage::DictationVault& vault) -> Expected<std::optional<QString>, storage::VaultError> {
        auto text = vault.exportDictionary();
        if (!text) return unexpected(text.error());
        if (auto written = writeFileAtomically(path, text->toUtf8()); !written) {
          return std::optional<QString>(written.error().message);
        }
        return std::optional<QString>();
      },
      [this, path, answer](Expected<std::optional<QString>, storage::VaultError> exported) {
        if (!exported) {
          setError(storage::describe(exported.error()));
          if (answer) answer(false);
          return;
        }
        if (*exported) {
          setError(tr("The Dictionary could not be saved: %1").arg(**exported));
          if (answer) answer(false);
          return;
        }
        setStatus(tr("Exported to %1.").arg(QFileInfo(path).fileName()));
        if (answer) answer(true);
      });
}

namespace {

// An import as the store's queue ran it: the file could not be read (the store untouched), or
// what the store made of its text.
struct DictionaryImportRun {
  std::optional<QString> unreadable;
  storage::DictionaryImport outcome;
};

}  // namespace

void VoiceProfileViewModel::importDictionary(const QString& path, Answer answer) {
  const QString name = QFileInfo(path).fileName();
  // The file is read where it is imported, on the store's queue: never on the interface thread.
  withStore(
      [path](storage::DictationVault& vault) -> Expected<DictionaryImportRun, storage::VaultError> {
        auto text = DictionaryFileReader::read(path);
        if (!text) return DictionaryImportRun{text.error(), {}};
        return DictionaryImportRun{std::nullopt, vault.importDictionary(*text)};
      },
      [this, name, answer](Expected<DictionaryImportRun, storage::VaultError> imported) {
        if (!imported) {
          setError(storage::describe(imported.error()));
          if (answer) answer(false);
          return;
        }
        if (imported->unreadable) {
          setError(*imported->unreadable);
          if (answer) answer(false);
          return;
        }
        if (imported->outcome.error) {
          // What was added before the error is in: the page shows it and the message counts it.
          setError(DictionaryImportMessage::failure(imported->outcome));
          if (imported->outcome.added > 0) refresh();
          if (answer) answer(false);
          return;
        }
        refresh([this, name, answer, outcome = imported->outcome] {
          setStatus(DictionaryImportMessage::success(outcome, name));
          if (answer) answer(true);
        });
      });
}

}  // namespace pellumar::app
