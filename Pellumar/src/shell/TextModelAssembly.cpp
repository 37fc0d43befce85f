// The local text model: one runner for the whole application, made by the platform's hook over the
// look-up of the installed model file, and every text model of the application over it.
#include "shell/PellumarApplication.h"

#include "pellumar/platform/time/BootTimeClock.h"

namespace pellumar::app {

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
      InstalledTextModelFiles::lookup(models.modelSets, std::move(folder), models.verificationCache));
  // The Models page offers the text model for download only where a runner can run it.
  if (runner) {
    if (const auto set = models.modelSets.formatting.find(InstalledTextModelFiles::textModelChoice);
        set != models.modelSets.formatting.end()) {
      models.localRunners.insert(set->second.id);
    }
  }
  auto deadline = std::make_shared<AsyncDeadline>(QStringLiteral("com.pellumar.app.polish"),
                                                  std::make_shared<platform::BootTimeClock>());
  textModels_ = std::make_shared<const DictationTextModels>(std::move(runner), std::move(deadline));
  textModelWarmUp_ = std::make_shared<TextModelWarmUp>(textModels_);
}

}  // namespace pellumar::app
