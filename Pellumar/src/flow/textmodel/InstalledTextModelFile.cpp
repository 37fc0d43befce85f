/*
 * Finds pinned text-model files on disk and says whether they may be used. The single-file
 * functions share one guard, then give VerifiedModelCatalog the file's path, a VerifiedModel built
 * from the set and a cache that the caller passes in, so a verdict stored after a download can
 * answer a later look-up. The bundle functions work on whole folders: textModelBundles gathers the
 * list that pinnedFiles then searches by folder name.
 */
#include "flow/textmodel/InstalledTextModelFile.h"

#include <QDir>
#include <QFileInfo>

#include "flow/textmodel/VornPolishLanguageModel.h"

namespace pellumar::app::InstalledTextModelFiles {

namespace {

// The set's one file as the catalogue's verifier knows a model file.
VerifiedModel pinnedModelOf(const PinnedModelSet& set) {
  // front() needs a set that is not empty: the functions below test for exactly one file before
  // they come here or to filePath.
  const PinnedModelFile& file = set.files.front();
  VerifiedModel pinned;
  pinned.id = set.id;
  pinned.filename = file.name;
  pinned.sourceRepository = set.repository;
  pinned.sourceRevision = set.revision;
  pinned.sha256 = file.sha256;
  pinned.fileSizeBytes = file.sizeBytes;
  return pinned;
}

QString filePath(const PinnedModelSet& set, const QString& modelsFolder) {
  return QDir(set.folder(modelsFolder)).filePath(set.files.front().name);
}

}  // namespace

std::optional<QString> verifiedFile(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                                    VerifiedModelCatalog::VerificationCache& cache) {
  // The folder is tested before *modelsFolder is read and the count before front() is called. A
  // set of two files gives none even when both are on disk.
  if (!modelsFolder || set.files.size() != 1 || !set.isPinned()) return std::nullopt;
  const PinnedModelFile& file = set.files.front();
  const QString path = filePath(set, *modelsFolder);
  const QFileInfo info(path);
  // The size first: a partial download is no model, and needs no digest to tell.
  if (!info.isFile() || info.size() != file.sizeBytes) return std::nullopt;
  // The verdict is an optional bool: both an empty one and false end as none, so a path is
  // returned just when the check said true.
  const auto verdict = VerifiedModelCatalog::verifyForListing(path, pinnedModelOf(set), cache);
  return verdict && *verdict ? std::optional<QString>(path) : std::nullopt;
}

std::optional<bool> rememberedVerdict(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                                      VerifiedModelCatalog::VerificationCache& cache) {
  // An unusable set answers false, not none: none stands for "not known yet", and verifiedFile
  // gives no path for such a set however often it is asked.
  if (!modelsFolder || set.files.size() != 1 || !set.isPinned()) return false;
  return VerifiedModelCatalog::rememberedVerdict(filePath(set, *modelsFolder), pinnedModelOf(set), cache);
}

void rememberVerified(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                      VerifiedModelCatalog::VerificationCache& cache) {
  if (!modelsFolder || set.files.size() != 1 || !set.isPinned()) return;
  // The path and the pinned model come from the same helpers as in verifiedFile, so what is stored
  // here concerns the same file and digest that it asks about.
  VerifiedModelCatalog::rememberVerified(filePath(set, *modelsFolder), pinnedModelOf(set), cache);
}

InstalledTextModelFile lookup(const PinnedModelSets::Catalogue& sets, std::function<std::optional<QString>()> modelsFolder,
                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> cache) {
  const auto found = sets.formatting.find(textModelChoice);
  // A choice missing from the catalogue still gives a function that can be called, since calling
  // an empty std::function would throw.
  if (found == sets.formatting.end()) return [] { return std::optional<QString>(); };
  // The set is copied and the cache shared, so the function stays usable after `sets` is gone.
  return [set = found->second, modelsFolder = std::move(modelsFolder), cache = std::move(cache)] {
    return verifiedFile(set, modelsFolder(), *cache);
  };
}

PinnedModelBundle bundleOf(const PinnedModelSet& set) {
  PinnedModelBundle bundle{set.directoryName, set.directoryName, set.repository, set.revision, {}};
  for (const auto& file : set.files) bundle.files.push_back({file.name, file.sha256, file.sizeBytes});
  return bundle;
}

std::vector<PinnedModelBundle> textModelBundles(const PinnedModelSets::Catalogue& sets) {
  std::vector<PinnedModelBundle> bundles;
  // A choice the catalogue lacks is skipped. The order counts, because pinnedFiles takes the first
  // bundle with a matching name: a catalogue set would win over a polish bundle of the same folder
  // name.
  for (const auto choice : {VornPolishModelChoice::qwen3_1_7b, VornPolishModelChoice::qwen35_2b}) {
    if (const auto found = sets.formatting.find(choice); found != sets.formatting.end()) {
      bundles.push_back(bundleOf(found->second));
    }
  }
  for (PinnedModelBundle& polish : VornPolishLanguageModel::bundles()) bundles.push_back(std::move(polish));
  return bundles;
}

std::optional<std::vector<ModelArtifactVerifier::BundleFile>> pinnedFiles(const std::vector<PinnedModelBundle>& bundles,
                                                                          const QString& directoryName) {
  for (const auto& bundle : bundles) {
    if (bundle.directoryName == directoryName) return bundle.files;
  }
  return std::nullopt;
}

std::function<std::optional<QString>()> installedFolder(PinnedModelBundle bundle,
                                                        std::function<std::optional<QString>()> modelsFolder) {
  return [bundle = std::move(bundle), modelsFolder = std::move(modelsFolder)]() -> std::optional<QString> {
    const std::optional<QString> folder = modelsFolder();
    // The *folder below relies on isInstalled answering false when there is no models folder. The
    // folder is asked for once, so the one checked is the one returned.
    if (!bundle.isInstalled(folder)) return std::nullopt;
    return bundle.folder(*folder);
  };
}

}  // namespace pellumar::app::InstalledTextModelFiles
