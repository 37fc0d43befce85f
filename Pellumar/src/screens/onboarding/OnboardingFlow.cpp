/*
 * Runs the first-run steps over state that is mostly read live through the source hooks; what it
 * holds itself is the current step, a cached system model state, a retry counter and the language
 * confirmed for system speech. Moves store the step, and appearing restores and corrects it. The
 * engine offer yields one chosen engine, which the correction, the Continue button and the
 * preparation all share, so they agree on which engine is meant.
 */
#include "screens/onboarding/OnboardingFlow.h"

#include "screens/onboarding/OnboardingFlowPreferences.h"
#include "pellumar/core/text/TranscriptFormattingPreferences.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/onboarding/OnboardingSetup.h"

namespace pellumar::app {

using Step = OnboardingStep;
using OnboardingSteps::isAtOrAfter;

OnboardingFlow::OnboardingFlow(Sources sources, OnboardingViewModel& onboarding, SettingsStore& standard,
                               SettingsStore& identity)
    : sources_(std::move(sources)), onboarding_(onboarding), standard_(standard), identity_(identity) {}

// The order matters. The refresh looks at the restored step, and may replace an unavailable system
// model with the rules before the correction judges the formatting choice. A stored HUD step can
// thus stay, instead of falling back to formatting.
void OnboardingFlow::appear() {
  step_ = OnboardingFlowPreferences::savedStep(standard_);
  refreshFormattingAvailability();
  if (const auto corrected = correction()) step_ = *corrected;
}

// Tests run from the earliest requirement to the latest, so the first unmet one wins: at the HUD
// step with no microphone permission and no installed engine, the answer is permissions, not
// model.
std::optional<OnboardingStep> OnboardingFlow::correction() const {
  if (isAtOrAfter(step_, Step::shortcut) && !(sources_.microphoneAllowed() && sources_.accessibilityAllowed()))
    return Step::permissions;
  if (isAtOrAfter(step_, Step::formatting)) {
    const auto selected = sources_.selectedEngineID();
    const QString chosen = chosenEngineID();
    if (!selected || *selected != chosen || !sources_.installedEngineIDs().contains(chosen)) return Step::model;
  }
  if (isAtOrAfter(step_, Step::hud) && !canLeaveFormatting(sources_.selectedEnhancement())) return Step::formatting;
  return std::nullopt;
}

void OnboardingFlow::disappear() {
  sources_.cancelShortcutCapture();
  onboarding_.hideTest();
}

bool OnboardingFlow::canContinue() const {
  if (sources_.isBusy() || sources_.isListening()) return false;
  switch (step_) {
    case Step::permissions: return sources_.microphoneAllowed() && sources_.accessibilityAllowed();
    case Step::shortcut: return sources_.shortcutsSettled();
    case Step::model: return hasReadySpeechEngine();
    case Step::formatting: return canLeaveFormatting(sources_.selectedEnhancement());
    case Step::welcome:
    case Step::language:
    case Step::hud:
    case Step::test: return true;
  }
  return false;
}

// A shortcut capture must not outlive its step, so it ends before the step changes.
void OnboardingFlow::move(int delta) {
  sources_.cancelShortcutCapture();
  step_ = OnboardingSteps::moved(step_, delta);
  OnboardingFlowPreferences::saveStep(step_, standard_);
}

void OnboardingFlow::continueForward() {
  if (!canContinue()) return;
  if (step_ == Step::formatting) {
    // The Continue check used the cached system model state. Reading it again here catches a model
    // that has gone since; the refresh then selects the rules, which are always ready.
    refreshFormattingAvailability();
    if (!canLeaveFormatting(sources_.selectedEnhancement())) return;
    OnboardingFlowPreferences::saveSmartFormatting(identity_);
  }
  if (step_ == Step::test) return finish();
  move(+1);
}

void OnboardingFlow::finish() {
  OnboardingFlowPreferences::finish(standard_, identity_);
  onboarding_.hideTest();
  onboarding_.setPresented(false);
}

QStringList OnboardingFlow::offeredEngineIDs() const {
  const QString intended = OnboardingFlowPreferences::intendedEngineID(standard_);
  // An intended Parakeet Unified is passed on as the engine to retain even while another engine is
  // still selected.
  const std::optional<QString> retained =
      intended == EngineIdentifiers::parakeetUnified ? std::optional<QString>(intended) : sources_.selectedEngineID();
  const QStringList recommended = OnboardingSetup::offeredEngineIDs(
      sources_.languageProfile(), sources_.systemSpeechLanguages(),
      sources_.hardware().value_or(HardwareProfile(0, 0, QString(), 0)), retained);
  // What the Models page lists as usable here, whatever the state of the engines being built: the
  // same offer at a relaunch as after Back and Continue.
  return VoiceModelOffers::offered(sources_.usableEngines(), recommended);
}

// The saved intention wins over the manager's selection, and either counts only while it is
// offered. With A intended but not offered and B selected and offered, the answer is B; with
// neither, the first offer, or an empty string when the offer is empty.
QString OnboardingFlow::chosenEngineID() const {
  const QStringList offered = offeredEngineIDs();
  const QString intended = OnboardingFlowPreferences::intendedEngineID(standard_);
  if (!intended.isEmpty() && offered.contains(intended)) return intended;
  const auto selected = sources_.selectedEngineID();
  if (selected && offered.contains(*selected)) return *selected;
  return offered.value(0);
}

// A preparation made for another language does not count, nor does an engine without an
// availability entry.
bool OnboardingFlow::hasReadySpeechEngine() const {
  if (onboarding_.preparedProfile() != sources_.languageProfile()) return false;
  const QString chosen = chosenEngineID();
  const auto available = sources_.engineAvailable(chosen);
  if (!available) return false;
  return OnboardingSetup::isEngineReady(chosen, sources_.selectedEngineID(), onboarding_.preparedEngineID(),
                                        sources_.isDownloadingEngine(chosen), *available);
}

bool OnboardingFlow::isFormattingReady(VornPolishModelChoice choice) const {
  switch (choice) {
    case VornPolishModelChoice::vellocOndrel:
    case VornPolishModelChoice::vellocCavrel:
    // The local text model's card is ready once its download is installed and verified.
    case VornPolishModelChoice::qwen3_1_7b: return sources_.isFormattingInstalled(choice);
    // Reads the cached state, so the answer is as fresh as the last availability refresh.
    case VornPolishModelChoice::systemModel: return systemModel_ == LocalIntelligenceAvailability::available;
    case VornPolishModelChoice::rules: return true;
    case VornPolishModelChoice::vornPolishV22:
    case VornPolishModelChoice::vornPolishV22Lite:
    case VornPolishModelChoice::vornPolishV32:
    case VornPolishModelChoice::qwen35_2b: return false;
  }
  return false;
}

// Only the local text model may be left unready: queued, it lets the user go on, while a tagger
// that is not installed holds the step.
bool OnboardingFlow::canLeaveFormatting(VornPolishModelChoice choice) const {
  if (isFormattingReady(choice)) return true;
  if (choice != VornPolishModelChoice::qwen3_1_7b) return false;
  return sources_.downloadingEnhancement() == choice || sources_.queuedEnhancement() == choice ||
         sources_.formattingDownloadFailure(choice).has_value();
}

// Joins what the preparation depends on, so a change in any part gives a new key. The retry
// counter covers the case where nothing else changed: one retry turns a key ending in ":0" into
// one ending in ":1".
QString OnboardingFlow::preparationKey() const {
  const QString chosen = chosenEngineID();
  const auto selected = sources_.selectedEngineID();
  const auto flag = [](bool value) { return value ? QStringLiteral("true") : QStringLiteral("false"); };
  return QStringList{QString::number(OnboardingSteps::rawValue(step_)), sources_.languageProfile().id(), chosen,
                     selected.value_or(QString()), flag(sources_.installedEngineIDs().contains(chosen)),
                     flag(sources_.isDownloadingEngine(chosen)), QString::number(preparationRetry_)}
      .join(QLatin1Char(':'));
}

void OnboardingFlow::refreshFormattingAvailability() {
  systemModel_ = sources_.systemModelAvailability();
  // Before the formatting step only the cached state is updated; the user's formatting choice is
  // left alone.
  if (!isAtOrAfter(step_, Step::formatting)) return;
  const VornPolishModelChoice choice = sources_.selectedEnhancement();
  switch (choice) {
    case VornPolishModelChoice::vellocOndrel:
    case VornPolishModelChoice::vellocCavrel:
    // The local text model is one of the step's own cards: chosen, it stays chosen, downloaded or
    // not, whenever the application comes to the front again.
    case VornPolishModelChoice::qwen3_1_7b:
    case VornPolishModelChoice::rules: return;
    case VornPolishModelChoice::systemModel:
      if (systemModel_ == LocalIntelligenceAvailability::available) return;
      break;
    // Choices that are not kept above, and a system model that is not available, fall back to the
    // rules.
    default: break;
  }
  sources_.selectEnhancement(VornPolishModelChoice::rules);
  OnboardingFlowPreferences::saveSmartFormatting(identity_);
}

// The intention is saved first, so that an offered engine is already the chosen one when the
// manager's selection changes. Raising the counter last gives a new preparation key even when the
// same card is pressed again.
void OnboardingFlow::chooseEngine(const QString& engineID, bool downloadIfNeeded) {
  OnboardingFlowPreferences::saveIntendedEngineID(engineID, standard_);
  // Remembers the language of this press, in memory only: after a language change or a relaunch
  // the model step needs a new press before it prepares system speech.
  if (engineID == EngineIdentifiers::systemSpeech) systemSpeechConfirmedProfile_ = sources_.languageProfile();
  onboarding_.invalidatePreparation();
  sources_.refreshEngineSelection();
  sources_.selectEngine(engineID, downloadIfNeeded);
  ++preparationRetry_;
}

void OnboardingFlow::modelStepAppeared() {
  sources_.refreshEngineSelection();
  const QString chosen = chosenEngineID();
  // Writes the resolved choice back, so an intention that is no longer offered is replaced by the
  // engine shown as chosen.
  OnboardingFlowPreferences::saveIntendedEngineID(chosen, standard_);
  if (sources_.selectedEngineID() == std::optional<QString>(chosen)) return;
  // The system speech engine is chosen only by the user's own press.
  if (chosen == EngineIdentifiers::systemSpeech) return;
  // An engine that is not installed waits for the user; appearing on the step starts no download.
  if (sources_.installedEngineIDs().contains(chosen)) chooseEngine(chosen, false);
}

void OnboardingFlow::chooseFormatting(VornPolishModelChoice choice) {
  sources_.selectEnhancement(choice);
  // A press on a card is the user choosing how text is formatted, right here.
  TranscriptFormattingPreferences::save(TranscriptFormattingMode::smart, identity_);
}

void OnboardingFlow::downloadFormatting(VornPolishModelChoice choice) {
  chooseFormatting(choice);
  sources_.downloadEnhancement(choice);
}

// Prepares the chosen engine only when it is selected, installed and not downloading. Leaving
// early on another step, or for unconfirmed system speech, keeps an existing preparation; failing
// the engine checks discards it.
void OnboardingFlow::runPreparation(std::stop_token cancellation, std::function<void()> done) {
  // `done` is the caller's own, optional by design: a preparation started for its effect alone has none.
  const auto finished = [&done] {
    if (done) done();
  };
  if (step_ != Step::model && step_ != Step::test) return finished();
  const QString chosen = chosenEngineID();
  const LanguageProfile profile = sources_.languageProfile();
  // Only the model step asks for this confirmation; the test step prepares system speech without
  // it.
  if (step_ == Step::model && chosen == EngineIdentifiers::systemSpeech && systemSpeechConfirmedProfile_ != profile)
    return finished();
  const auto selected = sources_.selectedEngineID();
  if (selected && *selected == chosen && sources_.installedEngineIDs().contains(chosen) &&
      !sources_.isDownloadingEngine(chosen)) {
    // Ownership of the callback passes on here, so the local helper, which refers to it, must not
    // be called afterwards.
    onboarding_.prepare(chosen, profile, std::move(cancellation), std::move(done));
    return;
  }
  onboarding_.invalidatePreparation();
  finished();
}

}  // namespace pellumar::app
