// What counts as installed, and how much the models folder holds.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QCoreApplication>
#include <QPointer>
#include <QPromise>

#include "screens/models/ModelManagerViewModel.h"
#include "pellumar/core/catalog/ModelSize.h"
#include "pellumar/core/catalog/VerifiedEngineFiles.h"
#include "pellumar/core/engine/EngineIdentifiers.h"

namespace pellumar::app {

namespace {

namespace Ids = EngineIdentifiers;

bool hasFileOfSize(const QString& path, std::optional<qint64> sizeBytes) {
  const QFileInfo info(path);
  return info.isFile() && (!sizeBytes || info.size() == *sizeBytes);
}

// The file inside an engine's own folder that a Core ML bundle is recognised by.
std::optional<QString> coreMLConfigPath(const QString& id) {
  // The v3 preset of the recogniser engine is not a bundle: it runs on the single v3 file.
  if (id == Ids::tavrinoNimbraCoreML) return QStringLiteral("config.json");
  if (id == Ids::parakeetUnifiedCoreML) return VerifiedEngineCatalog::parakeetUnifiedCoreMLConfigPath;
  if (id == Ids::tavrinoQuenbyCoreML) return VerifiedEngineCatalog::tavrinoQuenbyCoreMLConfigPath;
  return std::nullopt;
}

// Whether an engine other than a Whisper file counts by the files it downloads: a set, a Core ML
// bundle or a single file.
bool countsByFiles(const VerifiedEngine& engine, const PinnedModelSets::Catalogue& sets) {
  const QString id = Ids::canonical(engine.descriptor.id);
  return sets.engines.count(id) > 0 || coreMLConfigPath(id) || engine.downloadFilename();
}

// Whether the files of an engine that counts by them are all in the folder.
bool hasEngineFiles(const VerifiedEngine& engine, const PinnedModelSets::Catalogue& sets, const QString& folder) {
  const QString id = Ids::canonical(engine.descriptor.id);
  // A set counts only with every one of its files at its pinned size: a broken-off set is no model.
  if (const auto set = sets.engines.find(id); set != sets.engines.end()) return set->second.isInstalled(folder);
  if (const auto config = coreMLConfigPath(id)) return QFileInfo(QDir(QDir(folder).filePath(id)).filePath(*config)).isFile();
  // A single file counts only at its pinned size: a broken-off copy is no model.
  if (const auto filename = engine.downloadFilename()) return hasFileOfSize(QDir(folder).filePath(*filename), engine.fileSizeBytes);
  return false;
}

// The bytes of the files in the folder and below it; hidden files (a download being staged) are
// not counted.
qint64 folderBytes(const QString& folder) {
  qint64 bytes = 0;
  QDirIterator files(folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
  while (files.hasNext()) {
    const QFileInfo info(files.next());
    if (info.isFile() && !info.isSymLink()) bytes += info.size();
  }
  return bytes;
}

}  // namespace

ModelManagerViewModel::FolderSurvey ModelManagerViewModel::surveyFolder(const std::vector<VerifiedEngine>& engines,
                                                                        const PinnedModelSets::Catalogue& sets,
                                                                        const std::optional<QString>& folder) {
  FolderSurvey survey;
  for (const auto choice : VornPolishModelChoices::allCases) {
    if (InstalledSpeechEngines::isFormattingInstalled(choice, sets.formatting, folder)) survey.formattingModels.insert(choice);
  }
  if (!folder) return survey;
  survey.sawFolder = true;
  for (const auto& engine : engines) {
    if (hasEngineFiles(engine, sets, *folder)) survey.enginesWithFiles.insert(Ids::canonical(engine.descriptor.id));
  }
  survey.bytes = folderBytes(*folder);
  return survey;
}

std::vector<VerifiedEngine> ModelManagerViewModel::enginesCountedByFiles() const {
  std::vector<VerifiedEngine> counted;
  for (const auto& engine : engines_) {
    if (!whisperModel(Ids::canonical(engine.descriptor.id)) && countsByFiles(engine, dependencies_.modelSets))
      counted.push_back(engine);
  }
  return counted;
}

bool ModelManagerViewModel::isEngineInstalled(const VerifiedEngine& engine) const {
  const QString id = Ids::canonical(engine.descriptor.id);
  // A Whisper file counts once its size and digest have been checked: a corrupt or truncated
  // copy is offered for download again instead of failing when it is chosen.
  if (whisperModel(id)) return installedModelIDs_.contains(id);
  const bool single = !dependencies_.modelSets.engines.count(id) && !coreMLConfigPath(id);
  // Without a folder, a single file's engine counts as one with nothing to download.
  if (countsByFiles(engine, dependencies_.modelSets) && (folderSurvey_.sawFolder || !single))
    return folderSurvey_.enginesWithFiles.contains(id);
  // Nothing to download: installed when it can run here at all.
  return !engine.descriptor.requiresDownload && runsOnThisComputer(id);
}

void ModelManagerViewModel::refreshEngineInstallStatus() {
  // A look made now is later than every survey asked for before it.
  folderSurveyShown_ = ++folderSurveysAsked_;
  applyFolderSurvey(surveyFolder(enginesCountedByFiles(), dependencies_.modelSets, modelsDirectory()));
}

QFuture<void> ModelManagerViewModel::refreshEngineInstallStatusInTheBackground() {
  auto shown = std::make_shared<QPromise<void>>();
  shown->start();
  // A promise let go unfinished (the manager gone first) finishes its future as cancelled.
  surveyInTheBackground([shown] { shown->finish(); });
  return shown->future();
}

void ModelManagerViewModel::surveyInTheBackground(std::function<void()> then) {
  QPointer<ModelManagerViewModel> self(this);
  surveyQueue_->post([self, ticket = ++folderSurveysAsked_, engines = enginesCountedByFiles(),
                      sets = dependencies_.modelSets, folder = modelsDirectory(), abandon = abandonVerification_,
                      then = std::move(then)]() mutable {
    if (abandon->load()) return;
    FolderSurvey survey = surveyFolder(engines, sets, folder);
    QMetaObject::invokeMethod(
        qApp,
        [self, ticket, survey = std::move(survey), then = std::move(then)]() mutable {
          if (!self) return;
          // Only a survey asked for after the one shown saw the folder later than it: an earlier
          // one still on its way (two refreshes in a row), or one overtaken by a look made here,
          // would put an older folder back on screen. What waited for it goes on either way: the
          // folder on screen is then at least as new as this survey's.
          if (ticket > self->folderSurveyShown_) {
            self->folderSurveyShown_ = ticket;
            self->applyFolderSurvey(std::move(survey));
          }
          if (then) then();
        },
        Qt::QueuedConnection);
  });
}

void ModelManagerViewModel::applyFolderSurvey(FolderSurvey survey) {
  folderSurvey_ = std::move(survey);
  applyEngineInstallStatus();
}

void ModelManagerViewModel::applyEngineInstallStatus() {
  QSet<QString> installed;
  for (const auto& engine : engines_) {
    if (isEngineInstalled(engine)) installed.insert(Ids::canonical(engine.descriptor.id));
  }
  if (installed != installedEngineIDs_) {
    installedEngineIDs_ = std::move(installed);
    emit installedEngineIDsChanged();
  }
  publishLocalInventory();
}

void ModelManagerViewModel::publishLocalInventory() {
  int count = 0;
  for (const auto& engine : engines_) {
    if (engine.descriptor.requiresDownload && installedEngineIDs_.contains(Ids::canonical(engine.descriptor.id))) ++count;
  }
  // A downloaded formatting model is a model on this computer too; the built-in choices are not.
  for (const auto choice : folderSurvey_.formattingModels) {
    if (choice == VornPolishModelChoice::systemModel || choice == VornPolishModelChoice::rules) continue;
    ++count;
  }
  const qint64 bytes = folderSurvey_.bytes;
  if (count == localDownloadedModelCount_ && bytes == localDownloadedModelBytes_) return;
  localDownloadedModelCount_ = count;
  localDownloadedModelBytes_ = bytes;
  emit localInventoryChanged();
}

bool ModelManagerViewModel::isCheckingFiles() const { return !surveyQueue_->isIdle() || !verificationQueue_->isIdle(); }

QString ModelManagerViewModel::localModelsSubtitle() const {
  const bool one = localDownloadedModelCount_ == 1;
  if (localDownloadedModelBytes_ < 1) {
    return one ? tr("1 model downloaded") : tr("%1 models downloaded").arg(localDownloadedModelCount_);
  }
  if (one) return tr("1 model, using %1 of space").arg(ModelSize::gigabytes(localDownloadedModelBytes_));
  return tr("%1 models, using %2 of space").arg(localDownloadedModelCount_).arg(ModelSize::gigabytes(localDownloadedModelBytes_));
}

}  // namespace pellumar::app
