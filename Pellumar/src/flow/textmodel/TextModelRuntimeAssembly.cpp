/*
 * Wires one runtime and the runner over it, giving each its look-up as a function: the runner's
 * finds the model's folder, the runtime's gives the pinned files for a folder name.
 */
#include "flow/textmodel/TextModelRuntimeAssembly.h"

#include <QFileInfo>

#include "flow/textmodel/VornPolishLanguageModel.h"
#include "pellumar/core/concurrency/ModelJobGate.h"

namespace pellumar::app::TextModelRuntimeAssembly {

std::shared_ptr<VornPolishTextModelRunner> installedModelRunner(
    InstalledTextModelFile installedFile, const PinnedModelSets::Catalogue& sets, std::function<MemoryMode()> memoryMode,
    int threadCount, std::shared_ptr<const ContinuousClock> clock,
    std::shared_ptr<VerifiedModelCatalog::VerificationCache> verifications) {
  VornPolishRuntimeSettings settings{.threadCount = threadCount, .verifications = std::move(verifications)};
  // The bundle list is built once and kept in the function, so it outlives `sets` and does not
  // follow later changes to it.
  settings.pinnedFiles = [bundles = InstalledTextModelFiles::textModelBundles(sets)](const QString& directoryName) {
    return InstalledTextModelFiles::pinnedFiles(bundles, directoryName);
  };
  settings.memoryMode = std::move(memoryMode);
  auto runtime = std::make_shared<VornPolishRuntime>(std::move(settings), ModelJobGate::shared(), std::move(clock));
  VornPolishTextModelRunnerSettings runner{.prewarmInstructions = VornPolishLanguageModel::systemPrompt};
  runner.installedFolder = [installedFile = std::move(installedFile)]() -> std::optional<QString> {
    const std::optional<QString> file = installedFile();
    if (!file) return std::nullopt;
    // absolutePath drops the file name: for "/models/a/model.gguf" it gives "/models/a", the
    // folder that the runner needs.
    return QFileInfo(*file).absolutePath();
  };
  return std::make_shared<VornPolishTextModelRunner>(std::move(runner), std::move(runtime));
}

}  // namespace pellumar::app::TextModelRuntimeAssembly
