/*
 * Builds the data behind the formatting step: a list of cards, and separately the footer under a
 * card. The cards depend on two facts about the computer, while a footer follows only from the
 * download and support state passed in, so it can be recomputed as a download moves without
 * rebuilding the list. Sentences written here are translated in one context; a failure or
 * unsupported reason is shown as given.
 */
#include "screens/onboarding/OnboardingFormattingCards.h"

#include <QCoreApplication>

#include "screens/onboarding/OnboardingEngineCards.h"

namespace pellumar::app::OnboardingFormattingCards {

namespace {
// The context name is part of the lookup key, so the translation files must use OnboardingScreen
// too; a text without a translation comes back unchanged.
QString text(const char* source) { return QCoreApplication::translate("OnboardingScreen", source); }
using Choice = VornPolishModelChoice;
}  // namespace

QString onboardingName(VornPolishModelChoice choice) {
  switch (choice) {
    case Choice::vornPolishV22: return text("Velloc Yarrik 0.9");
    case Choice::vornPolishV22Lite: return text("Velloc Yarrik 1.0");
    case Choice::vornPolishV32: return text("Velloc Morrin 1.0");
    case Choice::qwen3_1_7b: return text("Qwen3 1.7B");
    case Choice::qwen35_2b: return text("Qwen 3.5");
    case Choice::vellocOndrel: return text("Velloc Ondrel");
    case Choice::vellocCavrel: return text("Velloc Cavrel");
    case Choice::systemModel: return text("System model");
    case Choice::rules: return text("Pellumar Rules");
  }
  // Reached only by a value outside the cases above. With no default in the switch, a compiler
  // that checks enum switches can point out a new enumerator that has no name yet.
  return {};
}

// The first three cards are unconditional and the two tests after them are independent, so the
// result holds three to five cards. With localTextModelRuns true and systemModel not available
// there are four, and Qwen3 1.7B is the last.
std::vector<Card> cards(LocalIntelligenceAvailability systemModel, bool localTextModelRuns) {
  const QString pellumar = QStringLiteral("Pellumar");
  std::vector<Card> cards{
      {Choice::rules, QStringLiteral("bolt.fill"), std::nullopt, onboardingName(Choice::rules), pellumar,
       text("Recommended"), QStringLiteral("accent"),
       text("Fastest. Fillers out, numbers, dates and prices written properly. No model in memory.")},
      {Choice::vellocOndrel, QStringLiteral("wand.and.stars"), ModelBrand::ondrel, onboardingName(Choice::vellocOndrel),
       pellumar, std::nullopt, QStringLiteral("neutral"),
       text("Adds punctuation and capitalization to English dictation and removes fillers.")},
      {Choice::vellocCavrel, QStringLiteral("wand.and.stars"), ModelBrand::cavrel, onboardingName(Choice::vellocCavrel),
       pellumar, std::nullopt, QStringLiteral("neutral"), text("Keeps more of your words when polishing longer English dictation.")},
  };
  // This desktop has no operating-system text model: the local text model takes its place, offered
  // for download where a runner for it exists.
  if (localTextModelRuns) {
    cards.push_back({Choice::qwen3_1_7b, QStringLiteral("wand.and.stars"), ModelBrand::qwen,
                     onboardingName(Choice::qwen3_1_7b), QStringLiteral("Qwen"), std::nullopt, QStringLiteral("neutral"),
                     text("An optional text model that runs offline on this computer: Polished then writes spoken "
                          "lists as lists, and the rules do the rest. Download it now or later in Models.")});
  }
  if (systemModel == LocalIntelligenceAvailability::available) {
    // The installed local text model's formatter, rewriting the whole dictation.
    cards.push_back({Choice::systemModel, QStringLiteral("wand.and.stars"), ModelBrand::qwen,
                     onboardingName(Choice::systemModel), text("This computer"), text("Installed"),
                     QStringLiteral("success"),
                     text("Uses the downloaded text model to rewrite the whole dictation as clean written text. "
                          "Slower; nothing more to download.")});
  }
  return cards;
}

// The first matching test wins, so the order of the tests is the rule. An installed choice that
// still carries a failure shows Ready, and one that has both a failure and an unsupported reason
// shows the failure.
OnboardingCardFooter footer(const FooterInputs& in) {
  using Kind = OnboardingCardFooter::Kind;
  if (in.choice == Choice::rules || in.choice == Choice::systemModel)
    return {Kind::ready, text("Ready"), std::nullopt};
  // Stands before the download tests, so a choice that formatting does not use gets this footer
  // even while it downloads or once it is installed.
  if (!in.formattingUsesChoice) return {Kind::unsupported, text("Formatting doesn't use this model on this computer yet."), std::nullopt};
  // An empty optional equals no choice, so this is false when nothing is downloading. A missing
  // progress becomes 0.0, which gives this footer a number from the start; the waiting footer has
  // none.
  if (in.downloading == in.choice)
    return {Kind::downloadStatus, in.isVerifying ? text("Verifying…") : text("Downloading…"), in.progress.value_or(0.0)};
  if (in.queued == in.choice) return {Kind::downloadStatus, text("Waiting for another download…"), std::nullopt};
  if (in.isReady) return {Kind::ready, text("Ready"), std::nullopt};
  if (in.failure) return {Kind::failed, *in.failure, std::nullopt};
  if (!in.unsupportedReason.isEmpty()) return {Kind::unsupported, in.unsupportedReason, std::nullopt};
  // What remains is a supported choice that is neither installed, queued, downloading nor failed.
  // bundleBytes can be empty and is passed on as it is.
  return {Kind::download, OnboardingEngineCards::downloadLabel(in.bundleBytes), std::nullopt};
}

}  // namespace pellumar::app::OnboardingFormattingCards
