/*
 * Decides which formatter the Polished level really uses and words it for the screen. The saved
 * choice is never altered here: `effectiveChoice` replaces one that cannot run with the rules, and
 * both forms of `explanation` build on its answer. `options` applies the same `canRun` test, so a
 * model offered in the list is one that would take effect.
 */
#include "screens/formatting/FormattingModelChoices.h"

#include <QCoreApplication>

#include "pellumar/core/catalog/ModelSize.h"

namespace pellumar::app::FormattingModelChoices {

namespace {

QString tr(const char* text) { return QCoreApplication::translate("FormattingModelChoices", text); }

// The system model counts as one more installed model here: it is the installed text model's
// formatter, offered only while that model is installed.
bool canRun(VornPolishModelChoice choice, const Installed& installed) {
  return (VornPolishModelChoices::isDownloadedModel(choice) || choice == VornPolishModelChoice::systemModel) &&
         installed.contains(choice);
}

}  // namespace

QString formattingDisplayName(VornPolishModelChoice choice) {
  switch (choice) {
    case VornPolishModelChoice::vornPolishV22: return tr("Velloc Yarrik 0.9 \u00B7 Legacy");
    case VornPolishModelChoice::vornPolishV22Lite: return tr("Velloc Yarrik 1.0 \u00B7 Legacy");
    case VornPolishModelChoice::vornPolishV32: return tr("Velloc Morrin 1.0 \u00B7 Legacy");
    case VornPolishModelChoice::qwen3_1_7b: return tr("Qwen3 1.7B");
    case VornPolishModelChoice::qwen35_2b: return tr("Qwen 3.5 2B");
    case VornPolishModelChoice::vellocOndrel: return tr("Velloc Ondrel");
    case VornPolishModelChoice::vellocCavrel: return tr("Velloc Cavrel");
    case VornPolishModelChoice::systemModel: return tr("System model");
    case VornPolishModelChoice::rules: return tr("Pellumar Rules");
  }
  // Reached just for a value outside the enumeration, which then shows an empty name.
  return {};
}

// A saved Velloc Ondrel that is not installed gives the rules, and gives Ondrel again once
// `installed` contains it. A saved `rules` comes out the same on either branch, so it needs no
// entry in `installed`.
VornPolishModelChoice effectiveChoice(VornPolishModelChoice saved, const Installed& installed) {
  return canRun(saved, installed) ? saved : VornPolishModelChoice::rules;
}

std::vector<VornPolishModelChoice> options(VornPolishModelChoice saved, const Installed& installed) {
  // The rules need no download, so the list is never empty and starts with them.
  std::vector<VornPolishModelChoice> list{VornPolishModelChoice::rules};
  for (const VornPolishModelChoice choice : VornPolishModelChoices::allCases) {
    if (!canRun(choice, installed)) continue;
    // An installed legacy model stays in the list while it is the saved choice, so that the picker
    // can show it; once another is chosen it is no longer offered.
    if (VornPolishModelChoices::isLegacy(choice) && choice != saved) continue;
    list.push_back(choice);
  }
  return list;
}

// Describes the formatter in effect, not the one saved: for a model that cannot run the text is
// that of the rules. They leave the switch by `break` and share the closing sentence.
QString explanation(VornPolishModelChoice saved, const Installed& installed) {
  switch (effectiveChoice(saved, installed)) {
    case VornPolishModelChoice::vornPolishV22:
      return tr("Polished uses Velloc Yarrik 0.9, a legacy model set up from the command line.");
    case VornPolishModelChoice::vornPolishV22Lite:
      return tr("Polished uses Velloc Yarrik 1.0, a legacy model available from the command line.");
    case VornPolishModelChoice::vornPolishV32:
      return tr("Polished uses Velloc Morrin 1.0, a legacy model set up from the command line.");
    case VornPolishModelChoice::qwen3_1_7b:
      return tr("Polished uses fresh Qwen3 1.7B to identify list structure. Email addresses and clear lists use fast "
                "rules. Runs offline.");
    case VornPolishModelChoice::qwen35_2b:
      return tr("Polished uses Qwen 3.5 2B, a legacy model available from the command line.");
    case VornPolishModelChoice::vellocOndrel:
      return tr("Polished uses the Velloc Ondrel tagger: it marks each word and never rewrites one. English.");
    case VornPolishModelChoice::vellocCavrel:
      return tr("Polished uses the Velloc Cavrel tagger: it marks each word and never rewrites one. English.");
    case VornPolishModelChoice::systemModel:
      return tr("Polished lets the text model on this computer, Qwen3 1.7B, rewrite the whole dictation as clean "
                "written text. Slower than its list finding; runs offline.");
    case VornPolishModelChoice::rules:
      break;
  }
  return tr("Polished uses Pellumar Rules: fillers out, numbers fixed, no model in memory. Fastest.");
}

QString textModelOffer(const Installed& installed, std::optional<qint64> bytes) {
  // No offer without a known size, as the sentence quotes it, nor once the model is installed.
  if (!bytes || installed.contains(VornPolishModelChoice::qwen3_1_7b)) return {};
  return tr("A text model, Qwen3 1.7B (%1), can be downloaded in Models. It runs offline on this computer: it "
            "finds spoken lists and writes them as lists, or rewrites the whole dictation.")
      .arg(ModelSize::gigabytes(*bytes));
}

// The reason is put in front just when the saved model was replaced. With Ondrel saved but not
// installed, the text is the reason, a space and then the sentence about the rules; with Ondrel
// running, the reason is left out even if one is given.
QString explanation(VornPolishModelChoice saved, const Installed& installed, const QString& unsupportedReason) {
  const QString effect = explanation(saved, installed);
  if (unsupportedReason.isEmpty() || effectiveChoice(saved, installed) == saved) return effect;
  return unsupportedReason + u' ' + effect;
}

}  // namespace pellumar::app::FormattingModelChoices
