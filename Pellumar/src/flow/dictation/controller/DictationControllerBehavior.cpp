// The behaviour a dictation is frozen with at its start, and what the focused field and its window
// add to it while it records.
#include "flow/dictation/controller/DictationController.h"

#include "flow/dictation/target/SnippetApplications.h"
#include "flow/dictation/transcript/RecognizerContext.h"
#include "pellumar/core/engine/EngineDescriptor.h"
#include "pellumar/core/engine/EngineError.h"
#include "pellumar/core/engine/SelectedEnginePreferences.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/text/commands/LocalVoiceCommandPreferences.h"
#include "pellumar/core/text/tone/TranscriptTonePreferences.h"

namespace pellumar::app {

// Behaviour -------------------------------------------------------------------------------------

std::optional<ActiveDictationBehavior> DictationController::resolvedDictationBehavior(
    const std::optional<QString>& bundleIdentifier, const std::optional<QString>& appName) {
  ActiveDictationBehavior behavior = ActiveDictationBehavior::global(services_.defaults);
  const LanguageProfile& profile = behavior.languageProfile;
  const auto registry = services_.engines.engineRegistry();
  const auto engine = registry ? registry->resolve(profile, SelectedEnginePreferences::load(profile, services_.defaults))
                               : EngineRegistry::Engine();
  if (!engine) {
    // Nothing to dictate with until a model is on this computer.
    showError(EngineError::noEngineAvailable().localizedDescription(), false, ErrorRemedy::openModels);
    return std::nullopt;
  }
  const EngineDescriptor descriptor = engine->descriptor();
  if (!profile.isCompatible(engine->languageCapability())) {
    showError(EngineError::engineUnavailable(descriptor.id).localizedDescription(), false, ErrorRemedy::openModels);
    return std::nullopt;
  }
  behavior.modelID = descriptor.id;
  behavior.voiceCommandsEnabled = LocalVoiceCommandPreferences::isEnabled(services_.defaults);
  // The preferred words come later, from the store's queue (readPreferredVocabulary).
  const auto category = hooks_.categorize(bundleIdentifier, appName);
  behavior.context = RecognizerContext::combined(behavior.formattingContext, behavior.preferredVocabulary);
  behavior.toneContext = ActiveDictationBehavior::toneContextFor(category);
  // The tone the Formatting page chose for this kind of application, read as the dictation starts.
  const ToneContext toneContext = ToneContexts::fromString(behavior.toneContext).value_or(ToneContext::other);
  behavior.tone = TranscriptTones::toString(TranscriptTonePreferences::load(toneContext, services_.defaults));
  behavior.hasExplicitTone = TranscriptTonePreferences::hasExplicitChoice(toneContext, services_.defaults);
  behavior.destination = services_.fields.destinationForHost(bundleIdentifier);
  behavior.allowsParagraphs = ActiveDictationBehavior::allowsParagraphsFor(category);
  behavior.snippetBundleID = bundleIdentifier;
  return behavior;
}

void DictationController::readPreferredVocabulary(std::function<void()> then) {
  const int generation = ++preferredVocabularyGeneration_;
  // A store that is closed and that this dictation will not open has no words to give.
  if (!services_.history.isOpen() && !historyEnabled()) {
    then();
    return;
  }
  const CorrectionLanguageScope scope = CorrectionLanguageScopes::forProfile(activeDictationBehavior_.languageProfile);
  QPointer<DictationController> self(this);
  // Read on the store's queue, behind whatever holds it (an export, a long recording being
  // sealed): the start goes on meanwhile and the words join the context once they are here.
  services_.history.onStore(
      [preferred = hooks_.preferredVocabulary, scope](DictationHistoryAccess::OpenedStore opened) {
        return opened ? preferred(**opened, scope) : QStringList();
      },
      [self, generation, then = std::move(then)](QStringList words) {
        if (!self) return;
        if (self->preferredVocabularyGeneration_ == generation) self->applyPreferredVocabulary(words);
        if (then) then();
      });
}

void DictationController::applyPreferredVocabulary(const QStringList& words) {
  auto& behavior = activeDictationBehavior_;
  behavior.preferredVocabulary = words;
  behavior.context = RecognizerContext::combined(
      behavior.formattingContext, behavior.preferredVocabulary + behavior.dictationContext.recognizerHints());
}

void DictationController::readFocusedField(const std::optional<QString>& bundleIdentifier) {
  const int generation = ++focusedFieldGeneration_;
  const auto processIdentifier = dictationTargetProcessIdentifier_;
  auto completion = FieldReadCompletion::create();
  focusedFieldReadCompletion_ = completion;
  QPointer<DictationController> self(this);
  services_.fields.readFocusedField(processIdentifier, bundleIdentifier, [self, generation, processIdentifier,
                                                                          completion](FocusedFieldSnapshot snapshot) {
    if (self && self->focusedFieldGeneration_ == generation) {
      auto& behavior = self->activeDictationBehavior_;
      behavior.destination = snapshot.destination;
      if (!behavior.forcesVoiceEdit) behavior.selectedText = snapshot.selectedText;
      // Once commit on pause has typed text, the caret's old surroundings are out of date.
      if (self->hooks_.liveInsertedStableTranscript().isEmpty()) behavior.textBeforeCursor = snapshot.textBeforeCursor;
      const int contextGeneration = ++self->dictationContextGeneration_;
      self->services_.fields.gatherWindowContext(processIdentifier, snapshot.destination,
                                                 [self, contextGeneration](DictationContext context) {
                                                   if (self && self->dictationContextGeneration_ == contextGeneration)
                                                     self->applyDictationContext(context);
                                                 });
    }
    completion->resolve(std::monostate{});
  });
  // The snippets kept for the application in front expand in its windows, whatever name their
  // desktop entry was chosen by.
  SnippetApplications::matchWindow(services_.fields, activeDictationBehavior_.snippets, bundleIdentifier,
                                   [self, generation, window = bundleIdentifier.value_or(QString())](QStringList matched) {
                                     if (!self || self->focusedFieldGeneration_ != generation) return;
                                     auto& behavior = self->activeDictationBehavior_;
                                     behavior.snippets = SnippetApplications::forWindow(behavior.snippets, window, matched);
                                   });
}

void DictationController::applyDictationContext(const DictationContext& context) {
  auto& behavior = activeDictationBehavior_;
  behavior.context =
      RecognizerContext::combined(behavior.formattingContext, behavior.preferredVocabulary + context.recognizerHints());
  if (!behavior.hasExplicitTone && behavior.destination == DictationDestination::prose && context.threadTone)
    behavior.tone = TranscriptTones::toString(*context.threadTone);
  behavior.dictationContext = context;
}

void DictationController::abandonFocusedFieldRead() {
  ++focusedFieldGeneration_;
  ++dictationContextGeneration_;
}

void DictationController::resetActiveDictationBehavior() {
  ++focusedFieldGeneration_;
  // A window-context gathering still under way belongs to the dictation that just ended: without
  // this it would write that dictation's names and tone into the next one.
  ++dictationContextGeneration_;
  activeDictationBehavior_ = ActiveDictationBehavior::global(services_.defaults);
  services_.state.setLanguageProfile(LanguagePreferences::load(services_.defaults));
  dictationTargetProcessIdentifier_.reset();
}

}  // namespace pellumar::app
