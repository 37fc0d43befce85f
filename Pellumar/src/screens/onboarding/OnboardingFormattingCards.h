#pragma once

#include <QString>
#include <optional>
#include <vector>

#include "screens/models/ModelBrand.h"
#include "screens/onboarding/OnboardingCardFooter.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

// What the formatting step of the first run offers and what each card's footer shows.
namespace pellumar::app::OnboardingFormattingCards {

// The name the first run gives a formatting choice.
QString onboardingName(VornPolishModelChoice choice);

// One card as the step draws it; the footer is decided separately because it changes with downloads.
struct Card {
  VornPolishModelChoice choice;
  QString icon;
  std::optional<ModelBrand> brand;
  QString title;
  QString maker;
  std::optional<QString> badge;
  // "accent" or "success".
  QString badgeKind;
  QString detail;
};

// The rules, the two taggers, the local text model (Qwen3 1.7B) where this computer can run it, and
// the system model only while it is available.
std::vector<Card> cards(LocalIntelligenceAvailability systemModel, bool localTextModelRuns);

struct FooterInputs {
  VornPolishModelChoice choice = VornPolishModelChoice::rules;
  std::optional<VornPolishModelChoice> downloading;
  std::optional<VornPolishModelChoice> queued;
  bool isVerifying = false;
  std::optional<double> progress;
  bool isReady = false;
  // The pinned bundle's size; none for a choice without files.
  std::optional<qint64> bundleBytes;
  // Why this computer cannot run the choice, as the Models page says it; empty when it can.
  QString unsupportedReason;
  // The sentence of the choice's last failed download, until it is tried again.
  std::optional<QString> failure;
  // Whether the dictation's formatting would use the choice once installed.
  bool formattingUsesChoice = true;
};

// The rules and the system model are always "Ready"; a tagger shows its download under way, its
// wait behind another download, "Ready" once installed, why it cannot run here, or its download
// button: nothing is offered for download that the Models page calls not supported, and no tagger
// shows "Ready" (or is offered) while formatting does not use it.
OnboardingCardFooter footer(const FooterInputs& inputs);

}  // namespace pellumar::app::OnboardingFormattingCards
