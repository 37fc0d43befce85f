#pragma once

#include <QString>
#include <functional>
#include <optional>

#include "pellumar/core/catalog/ModelArtifactVerifier.h"
#include "pellumar/core/catalog/PinnedModelBundle.h"
#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

namespace pellumar::app {

// Where the local text model's file is, when one is installed: the runner asks it on every load,
// so a file downloaded, replaced or removed while the application runs is found as it is now.
using InstalledTextModelFile = std::function<std::optional<QString>()>;

namespace InstalledTextModelFiles {

// The formatting choice whose model the local text model runs: Qwen3 1.7B, one GGUF file.
inline constexpr VornPolishModelChoice textModelChoice = VornPolishModelChoice::qwen3_1_7b;

// The path of `set`'s single file in `modelsFolder` when it is there at its pinned size and its
// SHA-256 matches (remembered in `cache` while the file is unchanged); none otherwise, and none for
// a set that is not one pinned file or no models folder.
std::optional<QString> verifiedFile(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                                    VerifiedModelCatalog::VerificationCache& cache);

// What is remembered of `set`'s single file in `modelsFolder`, without reading it: verified
// (true), seen to be wrong or not there at its size (false), or not known yet (none).
std::optional<bool> rememberedVerdict(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                                      VerifiedModelCatalog::VerificationCache& cache);
// Remembers `set`'s file as verified: its download has just checked it.
void rememberVerified(const PinnedModelSet& set, const std::optional<QString>& modelsFolder,
                      VerifiedModelCatalog::VerificationCache& cache);

// The look-up of the text model's file in the catalogue `sets`, in the folder `modelsFolder` gives
// at each call.
InstalledTextModelFile lookup(const PinnedModelSets::Catalogue& sets,
                              std::function<std::optional<QString>()> modelsFolder,
                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> cache);

// A single-folder set as the bundle it is (its folder name is its model id).
PinnedModelBundle bundleOf(const PinnedModelSet& set);

// The folder of every text model by its name: the text-model sets of `sets` and the polish
// bundles, as the bundle of each. The Qwen3 1.7B folder serves the structure choice and the system
// formatter alike, from one copy.
std::vector<PinnedModelBundle> textModelBundles(const PinnedModelSets::Catalogue& sets);

// The pinned files the text-model runtime checks a folder named `directoryName` against before it
// loads it; none for a folder of no text model.
std::optional<std::vector<ModelArtifactVerifier::BundleFile>> pinnedFiles(const std::vector<PinnedModelBundle>& bundles,
                                                                          const QString& directoryName);

// The look-up of a bundle's folder in the folder `modelsFolder` gives at each call: the folder while
// every pinned file is there at its size (nothing hashed: the runtime checks before it loads), none
// otherwise.
std::function<std::optional<QString>()> installedFolder(PinnedModelBundle bundle,
                                                        std::function<std::optional<QString>()> modelsFolder);

}  // namespace InstalledTextModelFiles

}  // namespace pellumar::app
