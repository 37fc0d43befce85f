#pragma once

#include <QString>
#include <functional>
#include <map>
#include <memory>
#include <optional>

#include "pellumar/core/catalog/PinnedModelSet.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/text/formatting/tagger/FormattingTagger.h"
#include "pellumar/runtime/formatting/tagger/VellocFormattingTagger.h"

// The formatting half of the installed-model catalogue: for a formatting choice, what it needs,
// whether it is there and what formats with it.
namespace pellumar::app::InstalledSpeechEngines {

// The formatting bundles the application knows by choice: the built-in pins, or a test build's own.
using FormattingBundles = std::map<VornPolishModelChoice, PinnedModelSet>;
// Why this computer has no runner for a bundle's model (the ONNX runner of the taggers, the
// text-model runtime of the rest); none when it has one.
using RunnerMissingReason = std::function<std::optional<QString>(const PinnedModelSet&)>;

// What serves a formatting choice.
enum class FormattingKind {
  polishModel,      // a fine-tuned polish bundle in its own folder
  textModel,        // a Qwen text model in its own folder
  tagger,           // a per-word formatting tagger bundle
  systemFormatter,  // the system's own formatter: nothing to download
  rulesOnly,        // no model at all
};

struct FormattingSource {
  VornPolishModelChoice choice;
  FormattingKind kind;
  // The pinned bundle to download; none for the system formatter and the rules.
  std::optional<PinnedModelSet> bundle;
  // The bundle's folder in the models folder; none without a models folder or a bundle.
  std::optional<QString> folder;
  // Why the choice cannot format a dictation as it stands; none when it can.
  std::optional<QString> missingReason;

  bool isReady() const { return !missingReason.has_value(); }
};

// These are the application's one look-up of formatting models: the Models, Formatting and first-run
// screens decide readiness by them, and the formatting pass takes its tagger from them, so no
// screen calls ready what formatting does not use.

// The bundle a choice downloads; none for the system formatter and the rules.
std::optional<PinnedModelSet> formattingBundle(VornPolishModelChoice choice, const FormattingBundles& bundles);
// What serves the choice in this models folder and, when it cannot, why. This desktop has no
// operating-system text model: the system formatter formats with the local Qwen3 1.7B model, and
// is ready exactly when that model is.
FormattingSource formattingSource(VornPolishModelChoice choice, const FormattingBundles& bundles,
                                  const std::optional<QString>& modelsDirectory,
                                  const RunnerMissingReason& runnerMissing);
// Whether the choice's bundle is downloaded and complete (every file at its pinned size): the
// bundle choices only; the system formatter and the rules never count as installed.
bool isFormattingInstalled(VornPolishModelChoice choice, const FormattingBundles& bundles,
                           const std::optional<QString>& modelsDirectory);
// The shared tagger of a tagger choice whose bundle is installed, from `cache` (null where this
// computer has no ONNX runner); null for any other choice, a bundle not installed or no folder.
std::shared_ptr<const FormattingTagger> formattingTagger(VornPolishModelChoice choice, const FormattingBundles& bundles,
                                                         const std::optional<QString>& modelsDirectory,
                                                         VellocFormattingTagger::TaggerCache* cache);

}  // namespace pellumar::app::InstalledSpeechEngines
