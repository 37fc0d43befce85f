/*
 * Keeps the tagger bundles, the source of the models folder and the shared cache, and resolves a
 * choice to its tagger afresh at each call. No tagger is stored here; they come from the cache.
 */
#include "flow/textmodel/FormattingTaggers.h"

#include "flow/textmodel/InstalledFormattingModels.h"

namespace pellumar::app {

FormattingTaggers::FormattingTaggers(std::map<VornPolishModelChoice, PinnedModelSet> bundles,
                                     std::function<std::optional<QString>()> modelsFolder,
                                     std::shared_ptr<VellocFormattingTagger::TaggerCache> cache)
    : modelsFolder_(std::move(modelsFolder)), cache_(std::move(cache)) {
  for (auto& [choice, bundle] : bundles)
    if (VornPolishModelChoices::isFormattingTagger(choice)) bundles_.emplace(choice, std::move(bundle));
}

// modelsFolder_ is called even for a choice that is no tagger, so it must hold a callable: an
// empty std::function would throw.
std::shared_ptr<const FormattingTagger> FormattingTaggers::tagger(VornPolishModelChoice choice) const {
  // The look-up the screens decide readiness by, so that what they show installed is what runs.
  return InstalledSpeechEngines::formattingTagger(choice, bundles_, modelsFolder_(), cache_.get());
}

void FormattingTaggers::releaseAll() const {
  if (cache_) cache_->releaseAll();
}

}  // namespace pellumar::app
