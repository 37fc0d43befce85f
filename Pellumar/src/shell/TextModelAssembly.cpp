// The local text model: one runner for the whole application, made by the platform's hook over the
// look-up of the installed model file, and every text model of the application over it.
#include "shell/PellumarApplication.h"

#include "pellumar/platform/time/BootTimeClock.h"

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
  auto deadline = std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polish"),
                                                  std::make_shared<platform::BootTimeClock>());
  textModels_ = std::make_shared<const DictationTextModels>(std::move(runner), std::move(deadline),
                                                            formattingTaggers(platform, folder));
  textModelWarmUp_ = std::make_shared<TextModelWarmUp>(textModels_);
}

}  // namespace pellumar::app
