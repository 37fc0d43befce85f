// The local text model: one runner for the whole application, made by the platform's hook over the
// look-up of the installed model file, and every text model of the application over it.
#include "shell/PellumarApplication.h"

#include "flow/textmodel/VornPolishLanguageModel.h"
#include "pellumar/platform/time/BootTimeClock.h"
#include "pellumar/runtime/textmodel/VornPolishTextModelRunner.h"

namespace pellumar::app {

namespace textmodelassembly {

// The taggers of the tagger choices' bundles, on the ONNX runner when this computer has one; the
// Models page then counts them as models that run here, so it and the pass agree on readiness.
std::shared_ptr<const FormattingTaggers> formattingTaggers(ApplicationPlatform& platform,
                                                           std::function<std::optional<QString>()> folder) {
  auto& models = platform.models;
  std::shared_ptr<VellocFormattingTagger::TaggerCache> cache;
  if (platform.onnxRunner) {
    OnnxFormattingTaggerDependencies dependencies;
    dependencies.makeEnvironment = [location = *platform.onnxRunner] { return platform::makeOnnxRunnerEnvironment(location); };
    dependencies.memoryMode = [defaults = platform.identityDefaults] {
      return defaults ? MemoryModePreferences::load(*defaults) : MemoryMode::balanced;
    };
    dependencies.clock = std::make_shared<platform::BootTimeClock>();
    dependencies.verifications = models.verificationCache;
    cache = std::make_shared<VellocFormattingTagger::TaggerCache>(std::move(dependencies));
    for (const auto& [choice, set] : models.modelSets.formatting)
      if (VornPolishModelChoices::isFormattingTagger(choice)) models.localRunners.insert(set.id);
  }
  return std::make_shared<const FormattingTaggers>(models.modelSets.formatting, std::move(folder), std::move(cache));
}

}  // namespace textmodelassembly

using textmodelassembly::formattingTaggers;

void PellumarApplication::assembleTextModels(Platform& platform) {
  auto& models = platform.models;
  if (!models.verificationCache) models.verificationCache = std::make_shared<VerifiedModelCatalog::VerificationCache>();
  // The folder the Models page downloads into, read again at every load.
  auto folder = [locations = models.locations]() -> std::optional<QString> {
    if (!locations) return std::nullopt;
    auto found = VerifiedModelCatalog::modelsDirectory(*locations);
    return found ? std::optional<QString>(*found) : std::nullopt;
  };
  auto runner = platform.makeTextModelRunner(
      InstalledTextModelFiles::lookup(models.modelSets, folder, models.verificationCache));
  // The Models page offers the text model for download only where a runner can run it.
  if (runner) {
    if (const auto set = models.modelSets.formatting.find(InstalledTextModelFiles::textModelChoice);
        set != models.modelSets.formatting.end()) {
      models.localRunners.insert(set->second.id);
    }
  }
  // The models with folders of their own answer through the same runtime as the installed one, so
  // only one of them is ever in memory.
  DictationTextModels::FolderRunners folders;
  if (const auto* shared = dynamic_cast<const VornPolishTextModelRunner*>(runner.get())) {
    auto runnerOf = [&](PinnedModelBundle bundle) {
      VornPolishTextModelRunnerSettings settings{.prewarmInstructions = VornPolishLanguageModel::systemPrompt};
      settings.installedFolder = InstalledTextModelFiles::installedFolder(std::move(bundle), folder);
      return std::make_shared<VornPolishTextModelRunner>(std::move(settings), shared->runtime());
    };
    if (const auto set = models.modelSets.formatting.find(VornPolishModelChoice::qwen35_2b);
        set != models.modelSets.formatting.end()) {
      folders.enhancement = runnerOf(InstalledTextModelFiles::bundleOf(set->second));
      // The runtime runs its GGUF (llama.cpp knows its architecture), so its card offers it too.
      models.localRunners.insert(set->second.id);
    }
    folders.polish[VornPolishModelChoice::vornPolishV22] = runnerOf(VornPolishLanguageModel::V22());
    folders.polish[VornPolishModelChoice::vornPolishV22Lite] = runnerOf(VornPolishLanguageModel::V22Lite());
    folders.polish[VornPolishModelChoice::vornPolishV32] = runnerOf(VornPolishLanguageModel::V32());
  }
  auto deadline = std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polish"), platform.textModelClock());
  textModels_ = std::make_shared<const DictationTextModels>(std::move(runner), std::move(deadline), std::move(folders),
                                                            formattingTaggers(platform, folder));
  textModelWarmUp_ = std::make_shared<TextModelWarmUp>(textModels_);
}

}  // namespace pellumar::app
