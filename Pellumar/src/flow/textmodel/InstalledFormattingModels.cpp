#include "flow/textmodel/InstalledFormattingModels.h"

#include <QCoreApplication>

#include "flow/textmodel/VornPolishLanguageModel.h"

namespace pellumar::app::InstalledSpeechEngines {

namespace installedFormatting {

using C = VornPolishModelChoice;

FormattingKind kindOf(VornPolishModelChoice choice) {
  switch (choice) {
    case C::vornPolishV22:
    case C::vornPolishV22Lite:
    case C::vornPolishV32:
      return FormattingKind::polishModel;
    case C::qwen3_1_7b:
    case C::qwen35_2b:
      return FormattingKind::textModel;
    case C::vellocOndrel:
    case C::vellocCavrel:
      return FormattingKind::tagger;
    case C::systemModel:
      return FormattingKind::systemFormatter;
    case C::rules:
      return FormattingKind::rulesOnly;
  }
  return FormattingKind::rulesOnly;
}

QString text(const char* source) { return QCoreApplication::translate("InstalledSpeechEngines", source); }

// Why a downloaded model cannot format yet; none when every file is there and something runs it.
std::optional<QString> bundleMissingReason(FormattingKind kind, const PinnedModelSet& bundle,
                                           const std::optional<QString>& modelsDirectory,
                                           const RunnerMissingReason& runnerMissing) {
  if (!modelsDirectory) return text("The models folder cannot be found, so no downloaded model can be used.");
  // Files placed by hand count as long as they are complete (the tagger checks the digests it
  // has before it loads); only a runner is needed then.
  if (bundle.isInstalled(*modelsDirectory)) return runnerMissing(bundle);
  // The polish model's own words, as its runner says them.
  if (!bundle.isPinned() && kind == FormattingKind::polishModel) return VornPolishLanguageModel::unpublishedReason;
  if (!bundle.isPinned())
    return text("The chosen model is not on this computer, and no verified copy of it is published to download.");
  if (auto missing = runnerMissing(bundle)) return missing;
  return text("The chosen model is not downloaded yet.");
}

}  // namespace installedFormatting

std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice, const FormattingBundles& bundles) {
  const auto found = bundles.find(choice);
  return found == bundles.end() ? std::nullopt : std::optional<PinnedModelSet>(found->second);
}

FormattingSource formattingSource(VornPolishModelChoice choice, const FormattingBundles& bundles,
                                  const std::optional<QString>& modelsDirectory,
                                  const RunnerMissingReason& runnerMissing) {
  FormattingSource source{choice, installedFormatting::kindOf(choice), formattingBundle(choice, bundles), std::nullopt,
                          std::nullopt};
  if (source.bundle) {
    if (modelsDirectory) source.folder = source.bundle->folder(*modelsDirectory);
    source.missingReason =
        installedFormatting::bundleMissingReason(source.kind, *source.bundle, modelsDirectory, runnerMissing);
  } else if (source.kind == FormattingKind::systemFormatter) {
    const auto local = formattingSource(VornPolishModelChoice::qwen3_1_7b, bundles, modelsDirectory, runnerMissing);
    if (!local.bundle) {
      source.missingReason = installedFormatting::text("No text model runs on this computer.");
    } else if (local.missingReason) {
      source.missingReason =
          installedFormatting::text("This computer's text model is Qwen3 1.7B. %1").arg(*local.missingReason);
    }
  }
  return source;
}

bool isFormattingInstalled(VornPolishModelChoice choice, const FormattingBundles& bundles,
                           const std::optional<QString>& modelsDirectory) {
  const auto bundle = formattingBundle(choice, bundles);
  return bundle && modelsDirectory && bundle->isInstalled(*modelsDirectory);
}

std::shared_ptr<const FormattingTagger> formattingTagger(VornPolishModelChoice choice, const FormattingBundles& bundles,
                                                         const std::optional<QString>& modelsDirectory,
                                                         VellocFormattingTagger::TaggerCache* cache) {
  if (!cache || installedFormatting::kindOf(choice) != FormattingKind::tagger) return nullptr;
  if (!isFormattingInstalled(choice, bundles, modelsDirectory)) return nullptr;
  // The sizes alone decide that the bundle is installed; its digests, where the bundle has them,
  // are checked by the tagger before it loads, on its own queue, and remembered while the files
  // stay as they are. The built-in tagger bundles have no published digests: their files are used
  // unverified (as the README says), since refusing them would leave no tagger to use at all.
  const PinnedModelSet& bundle = bundles.at(choice);
  std::vector<PinnedModelBundle::File> pins;
  for (const auto& file : bundle.files) pins.push_back({file.name, file.sha256, file.sizeBytes});
  return cache->taggerForFolder(bundle.folder(*modelsDirectory), pins);
}

}  // namespace pellumar::app::InstalledSpeechEngines
