/*
 * Sums up, locates and checks a bundle of pinned files in its own folder below the models folder.
 * isInstalled compares sizes without reading contents, while verify passes the same folder and
 * list to ModelArtifactVerifier.
 */
#include "pellumar/core/catalog/PinnedModelBundle.h"

#include <QDir>
#include <QFileInfo>

namespace pellumar {

qint64 PinnedModelBundle::bundleSizeBytes() const {
  qint64 total = 0;
  for (const auto& file : files) total += file.sizeBytes;
  return total;
}

bool PinnedModelBundle::appliesAdapter() const {
  for (const auto& file : files)
    if (file.name.startsWith(QStringLiteral("adapters/"))) return true;
  return false;
}

QString PinnedModelBundle::folder(const QString& modelsFolder) const {
  return QDir(modelsFolder).filePath(directoryName);
}

bool PinnedModelBundle::isInstalled(const std::optional<QString>& modelsFolder) const {
  if (!modelsFolder) return false;
  const QDir here(folder(*modelsFolder));
  for (const auto& file : files) {
    // Only the reported size counts: a missing file reads as no size at all.
    const QFileInfo info(here.filePath(file.name));
    // A missing file becomes -1, which differs from a pinned size of 0 as well.
    const qint64 size = info.exists() ? info.size() : -1;
    if (size != file.sizeBytes) return false;
  }
  // Also the answer for a bundle with no files.
  return true;
}

Status<ModelArtifactVerifier::Failure> PinnedModelBundle::verify(const QString& modelsFolder) const {
  return ModelArtifactVerifier::verifyBundle(folder(modelsFolder), files);
}

PinnedModelSet PinnedModelBundle::downloadSet() const {
  // The first empty list is filled from the bundle's files below; the second stays empty.
  PinnedModelSet set{modelID, repo, revision, directoryName, {}, {}};
  for (const auto& file : files) set.files.push_back({file.name, file.sizeBytes, file.sha256});
  return set;
}

}  // namespace pellumar
