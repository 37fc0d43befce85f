#pragma once

#include <QString>
#include <functional>
#include <optional>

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

// The look-up of the text model's file in the catalogue `sets`, in the folder `modelsFolder` gives
// at each call.
InstalledTextModelFile lookup(const PinnedModelSets::Catalogue& sets,
                              std::function<std::optional<QString>()> modelsFolder,
                              std::shared_ptr<VerifiedModelCatalog::VerificationCache> cache);

}  // namespace InstalledTextModelFiles

}  // namespace pellumar::app
