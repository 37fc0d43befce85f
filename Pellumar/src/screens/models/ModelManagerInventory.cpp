// What counts as installed, and how much the models folder holds.
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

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

}  // namespace

bool ModelManagerViewModel::isEngineInstalled(const VerifiedEngine& engine, const std::optional<QString>& folder) const {
  const QString id = Ids::canonical(engine.descriptor.id);
  // A Whisper file counts once its size and digest have been checked: a corrupt or truncated
  // copy is offered for download again instead of failing when it is chosen.
  if (whisperModel(id)) return installedModelIDs_.contains(id);
  // A set counts only with every one of its files at its pinned size: a broken-off set is no model.
  if (const auto set = dependencies_.modelSets.engines.find(id); set != dependencies_.modelSets.engines.end()) {
    return folder && set->second.isInstalled(*folder);
  }
  if (const auto config = coreMLConfigPath(id)) {
    return folder && QFileInfo(QDir(QDir(*folder).filePath(id)).filePath(*config)).isFile();
  }
  if (const auto filename = engine.downloadFilename(); filename && folder) {
    // A single file counts only at its pinned size: a broken-off copy is no model.
    return hasFileOfSize(QDir(*folder).filePath(*filename), engine.fileSizeBytes);
  }
  // Nothing to download: installed when it can run here at all.
  return !engine.descriptor.requiresDownload && runsOnThisComputer(id);
}

void ModelManagerViewModel::refreshEngineInstallStatus() {
  const auto folder = modelsDirectory();
  QSet<QString> installed;
  for (const auto& engine : engines_) {
    if (isEngineInstalled(engine, folder)) installed.insert(Ids::canonical(engine.descriptor.id));
  }
  if (installed != installedEngineIDs_) {
    installedEngineIDs_ = std::move(installed);
    emit installedEngineIDsChanged();
  }
  refreshLocalInventory();
}

void ModelManagerViewModel::refreshLocalInventory() {
  int count = 0;
  for (const auto& engine : engines_) {
    if (engine.descriptor.requiresDownload && installedEngineIDs_.contains(Ids::canonical(engine.descriptor.id))) ++count;
  }
  // A downloaded formatting model is a model on this computer too; the built-in choices are not.
  for (const auto choice : VornPolishModelChoices::allCases) {
    if (choice == VornPolishModelChoice::systemModel || choice == VornPolishModelChoice::rules) continue;
    if (isEnhancementInstalled(choice)) ++count;
  }
  qint64 bytes = 0;
  if (const auto folder = modelsDirectory()) {
    // Hidden files (a download being staged) are not counted.
    QDirIterator files(*folder, QDir::Files | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
    while (files.hasNext()) {
      const QFileInfo info(files.next());
      if (info.isFile() && !info.isSymLink()) bytes += info.size();
    }
  }
  if (count == localDownloadedModelCount_ && bytes == localDownloadedModelBytes_) return;
  localDownloadedModelCount_ = count;
  localDownloadedModelBytes_ = bytes;
  emit localInventoryChanged();
}

QString ModelManagerViewModel::localModelsSubtitle() const {
  const bool one = localDownloadedModelCount_ == 1;
  if (localDownloadedModelBytes_ < 1) {
    return one ? tr("1 model downloaded") : tr("%1 models downloaded").arg(localDownloadedModelCount_);
  }
  if (one) return tr("1 model, using %1 of space").arg(ModelSize::gigabytes(localDownloadedModelBytes_));
  return tr("%1 models, using %2 of space").arg(localDownloadedModelCount_).arg(ModelSize::gigabytes(localDownloadedModelBytes_));
}

}  // namespace pellumar::app
