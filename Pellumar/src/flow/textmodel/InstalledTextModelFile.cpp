#include "flow/textmodel/InstalledTextModelFile.h"

#include <QDir>
#include <QFileInfo>

namespace pellumar::app::InstalledTextModelFiles {

std::optional<QString> verifiedFile(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                                    VerifiedModelCatalog::VerificationCache& cache) {
  if (!modelsFolder || set.files.size() != 1 || !set.isPinned()) return std::nullopt;
  const PinnedModelFile& file = set.files.front();
  const QString path = QDir(set.folder(*modelsFolder)).filePath(file.name);
  const QFileInfo info(path);
  // The size first: a partial download is no model, and needs no digest to tell.
  if (!info.isFile() || info.size() != file.sizeBytes) return std::nullopt;
  VerifiedModel pinned;
  pinned.id = set.id;
  pinned.filename = file.name;
  pinned.sourceRepository = set.repository;
  pinned.sourceRevision = set.revision;
  pinned.sha256 = file.sha256;
  pinned.fileSizeBytes = file.sizeBytes;
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, pinned, cache);
  return verdict && *verdict ? std::optional<QString>(path) : std::nullopt;
}

InstalledTextModelFile lookup(const PinnedModelSets::Catalogue& sets, std::function<std::optional<QString>()> modelsFolder,
                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> cache) {
  const auto found = sets.formatting.find(textModelChoice);
  if (found == sets.formatting.end()) return [] { return std::optional<QString>(); };
  return [set = found->second, modelsFolder = std::move(modelsFolder), cache = std::move(cache)] {
    return verifiedFile(set, modelsFolder(), *cache);
  };
}

}  // namespace pellumar::app::InstalledTextModelFiles
