#pragma once

#include <functional>
#include <memory>

#include "flow/textmodel/InstalledTextModelFile.h"
#include "pellumar/core/concurrency/ContinuousClock.h"
#include "pellumar/core/hardware/MemoryMode.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"

namespace pellumar::app::TextModelRuntimeAssembly {

// The application's one text-model runtime (llama.cpp on `threadCount` processors, each folder of
// `sets` and of the polish bundles checked against its pinned files before it loads, unloaded after
// the idle time of `memoryMode` read at each use, every job at the process's model gate), and the
// runner of the installed text model over it: its folder is the one that holds `installedFile`'s file.
// A file `verifications` already holds as verified, untouched since, is not hashed again.
std::shared_ptr<VornPolishTextModelRunner> installedModelRunner(
    InstalledTextModelFile installedFile, const PinnedModelSets::Catalogue& sets, std::function<MemoryMode()> memoryMode,
    int threadCount, std::shared_ptr<const ContinuousClock> clock,
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications);

}  // namespace pellumar::app::TextModelRuntimeAssembly
