#include "flow/textmodel/FormattingTaggers.h"

namespace pellumar::app {

FormattingTaggers::FormattingTaggers(std::map<VornPolishModelChoice, PinnedModelSet> bundles,
                                     std::function<std::optional<QString>()> modelsFolder,
                                     std::shared_ptr<VellocFormattingTagger::TaggerCache> cache)
    : modelsFolder_(std::move(modelsFolder)), cache_(std::move(cache)) {
  for (auto& [choice, bundle] : bundles)
    if (VornPolishModelChoices::isFormattingTagger(choice)) bundles_.emplace(choice, std::move(bundle));
}

std::shared_ptr<const FormattingTagger> FormattingTaggers::tagger(VornPolishModelChoice choice) const {
  if (!cache_) return nullptr;
  const auto bundle = bundles_.find(choice);
  if (bundle == bundles_.end()) return nullptr;
  const auto folder = modelsFolder_();
  // The same size-only test the Models page makes, so that what it shows installed is what runs.
  if (!folder || !bundle->second.isInstalled(*folder)) return nullptr;
  return cache_->taggerForFolder(bundle->second.folder(*folder));
}

void FormattingTaggers::releaseAll() const {
  if (cache_) cache_->releaseAll();
}

}  // namespace pellumar::app
