/*
 * Describes the model behind each formatting choice: its kind, its pinned bundle if it has one,
 * the bundle's folder, and why it cannot be used yet. A choice with a bundle is judged by its
 * files in the models folder, while the system formatter takes the reason its caller passes in.
 */
#include "pellumar/app/engine/InstalledSpeechEngines.h"

#include <QCoreApplication>

#include "flow/textmodel/VornPolishLanguageModel.h"

namespace pellumar::app::InstalledSpeechEngines {

namespace installedFormatting {

using C = VornPolishModelChoice;

FormattingKind kindOf(VornPolishModelChoice choice) {
  // The switch has no default, so a compiler that checks enum switches can point out a new choice
  // left without a kind. The return after it covers a value outside the enumerators.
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
    case C::appleIntelligence:
      return FormattingKind::systemFormatter;
    case C::rules:
      return FormattingKind::rulesOnly;
  }
  return FormattingKind::rulesOnly;
}

QString text(const char* source) { return QCoreApplication::translate("InstalledSpeechEngines", source); }

// Why a downloaded model cannot be used yet; none when every file is there.
std::optional<QString> bundleMissingReason(FormattingKind kind, const PinnedModelSet& bundle,
                                           const std::optional<QString>& modelsDirectory) {
  // The order of these tests decides the wording. Without a folder nothing can be looked up; an
  // installed bundle then needs no reason, pinned or not; only after that does pinning separate
  // files that can be downloaded from files that cannot.
  if (!modelsDirectory) return text("The models folder cannot be found, so no downloaded model can be used.");
  if (bundle.isInstalled(*modelsDirectory)) return std::nullopt;
  // The polish model's own words, as its runner says them.
  if (!bundle.isPinned() && kind == FormattingKind::polishModel) return VornPolishLanguageModel::unpublishedReason;
  if (!bundle.isPinned())
    return text("Its files are not on this computer, and no verified copy of them is published to download.");
  return text("Its files are not downloaded yet.");
}

}  // namespace installedFormatting

std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice) {
  return PinnedModelSets::formattingBundle(choice);
}

FormattingSource formattingSource(VornPolishModelChoice choice, const std::optional<QString>& modelsDirectory,
                                  const std::optional<QString>& systemFormatterReason) {
  FormattingSource source{choice, installedFormatting::kindOf(choice), formattingBundle(choice), std::nullopt,
                          std::nullopt};
  if (source.bundle) {
    // Without a models folder this stays empty, and the reason set next says that the folder
    // cannot be found.
    if (modelsDirectory) source.folder = source.bundle->folder(*modelsDirectory);
    source.missingReason = installedFormatting::bundleMissingReason(source.kind, *source.bundle, modelsDirectory);
  } else if (source.kind == FormattingKind::systemFormatter) {
    // Passed on unchanged: an empty optional from the caller means the system formatter has
    // nothing against it.
    source.missingReason = systemFormatterReason;
  }
  return source;
}

bool isFormattingInstalled(VornPolishModelChoice choice, const std::optional<QString>& modelsDirectory) {
  const auto bundle = formattingBundle(choice);
  // False for a choice without a bundle, even one that needs no download, so this answers only
  // whether model files are in place.
  return bundle && modelsDirectory && bundle->isInstalled(*modelsDirectory);
}

}  // namespace pellumar::app::InstalledSpeechEngines
