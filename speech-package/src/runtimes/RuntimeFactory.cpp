/*
 * Builds the runtime that a selection names from a model folder. make compares the architecture's
 * raw string, sends the two v3-family architectures through one shared builder and the third to
 * the 110M runtime's own make. Failures come back as RuntimeBuildFailure, and an architecture that
 * matches none is refused by name.
 */
#include "pellumar/tidewright/runtimes/RuntimeFactory.h"

#include "pellumar/parakeetruntime/folder/ParakeetTdtV3.h"
#include "pellumar/tidewright/runtimes/Parakeet110MRuntime.h"
#include "pellumar/tidewright/runtimes/ParakeetV3Runtime.h"

namespace pellumar::TidewrightAudio::RuntimeFactory {

namespace runtimefactory {

// One build for both v3-family architectures; the folder's decoder must be the one the
// architecture names (durations for v3, none for the unified model).
Expected<std::shared_ptr<AsrRuntime>, RuntimeBuildFailure> v3Family(const QString& directory, const QString& cache,
                                                                    bool wantsRnnt, AsrCapabilities capabilities,
                                                                    const std::map<QString, QString>& pinnedFiles) {
  parakeetruntime::ParakeetTdtV3::Options options;
  options.pinnedFiles = pinnedFiles;
  options.directory = directory;
  options.cacheDirectory = cache;
  options.allowExperimentalLongAudio = true;
  auto model = parakeetruntime::ParakeetTdtV3::create(options);
  // The engine's failure is wrapped as it is, so rendering can still name its kind.
  if (!model) return unexpected(RuntimeBuildFailure(model.error()));
  // The decoder is known only once create has opened the folder. A mismatch either way is refused,
  // since the capabilities passed in describe the selected model and not what the folder holds.
  if ((*model)->decodesRNNT() != wantsRnnt) {
    return unexpected(RuntimeBuildFailure(TidewrightAudioError::invalidModelConfiguration(
        QStringLiteral("The model folder's decoder does not match the selected model"))));
  }
  return std::shared_ptr<AsrRuntime>(std::make_shared<ParakeetV3Runtime>(std::move(model).value(), capabilities));
}

}  // namespace runtimefactory

Expected<std::shared_ptr<AsrRuntime>, RuntimeBuildFailure> make(const RuntimeSelection& selection,
                                                                const QString& directory, ComputeUnits computeUnits,
                                                                const QString& cache,
                                                                const std::map<QString, QString>& pinnedFiles) {
  const QString& architecture = selection.architecture.rawValue;
  if (architecture == AsrArchitecture::parakeetV3().rawValue) {
    // 77 repeats v3Capabilities in RuntimeSelection.cpp, and 140 below repeats
    // unifiedCapabilities. The selection's own capabilities are not read for this family, so the
    // values in both files have to change together.
    return runtimefactory::v3Family(directory, cache, false, AsrCapabilities(77), pinnedFiles);
  }
  if (architecture == AsrArchitecture::parakeetUnifiedEn().rawValue) {
    return runtimefactory::v3Family(directory, cache, true, AsrCapabilities(140), pinnedFiles);
  }
  if (architecture == AsrArchitecture::parakeet110M().rawValue) {
    // This runtime takes the whole selection because its mode and capabilities vary with the
    // request; for the v3 family resolve returns fixed ones.
    auto runtime = Parakeet110MRuntime::make(directory, selection, computeUnits, cache);
    if (!runtime) return unexpected(runtime.error());
    return std::shared_ptr<AsrRuntime>(std::move(runtime).value());
  }
  return unexpected(RuntimeBuildFailure(
      TidewrightAudioError::withMessage(TidewrightAudioError::Case::unsupportedArchitecture, architecture)));
}

}  // namespace pellumar::TidewrightAudio::RuntimeFactory
