#include "flow/dictation/transcript/TranscriptProcessing.h"

#include <QMetaObject>
#include <QPointer>
#include <QRegularExpression>

#include "flow/dictation/shared/DictationPerformanceEvents.h"
#include "pellumar/core/catalog/VornPolishModelChoice.h"
#include "pellumar/core/catalog/VornPolishPreferences.h"
#include "pellumar/core/dictation/DictationPerformanceTrace.h"
#include "pellumar/core/engine/EngineIdentifiers.h"
#include "pellumar/core/insertion/FieldContinuation.h"
#include "pellumar/core/insertion/ProjectFileNames.h"
#include "pellumar/core/learning/DictionaryRepair.h"
#include "pellumar/core/text/CommonWords.h"
#include "pellumar/core/text/DictationWordCounter.h"
#include "pellumar/core/text/FormattingChangeCounter.h"
#include "pellumar/core/text/edit/VoiceEditor.h"
#include "pellumar/core/text/formatting/VerbatimEscape.h"
#include "pellumar/core/text/refine/TranscriptRefinement.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"
#include "pellumar/core/text/translate/DictationTranslator.h"

namespace pellumar::app {

namespace {

void markStage(const ActiveDictationBehavior& behavior, DictationPerformanceTrace::Stage stage) {
  if (behavior.performanceTrace) behavior.performanceTrace->mark(stage, DictationPerformanceTrace::uptimeNanoseconds());
}

InstantRefineMode refineModeOf(const ActiveDictationBehavior& behavior) {
  return behavior.formattingMode == TranscriptFormattingMode::off ? InstantRefineMode::off : InstantRefineMode::clean;
}

QString trimmedOfSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == QLatin1Char(' ') || c == QLatin1Char('\t'); };
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

}  // namespace

TranscriptProcessing::TranscriptProcessing(const SettingsStore& defaults,
                                           std::shared_ptr<const LanguageRecognizer> recognizer,
                                           std::shared_ptr<const DictationTextModels> textModels)
    : defaults_(defaults), recognizer_(std::move(recognizer)), textModels_(std::move(textModels)) {}

ProcessedTranscription TranscriptProcessing::refined(const TranscriptionResult& result,
                                                     const ActiveDictationBehavior& behavior,
                                                     const std::optional<CorrectionApplication>& corrections,
                                                     const LanguageRecognizer* recognizer) {
  return ProcessedTranscription::combining(result, refinement(result, behavior, recognizer), corrections);
}

InstantRefineResult TranscriptProcessing::refinement(const TranscriptionResult& result,
                                                     const ActiveDictationBehavior& behavior,
                                                     const LanguageRecognizer* recognizer) {
  return TranscriptRefinement::refine(result.finalTranscript, refineModeOf(behavior),
                                      behavior.languageProfile.inputLanguageCode, behavior.voiceCommandsEnabled, {},
                                      recognizer);
}

void TranscriptProcessing::refineInBackground(const TranscriptionResult& result, const ActiveDictationBehavior& behavior,
                                              QObject* context, std::function<void(InstantRefineResult)> done) {
  if (!refinement_)
    refinement_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.transcriptRefinement"));
  QPointer<QObject> answerTo(context);
  // Only values cross to the queue: the text, what the refinement reads of the behaviour (copied
  // here, so a later change of the dictation's behaviour never reaches it) and the recognizer,
  // shared so that it outlives the work whatever is torn down meanwhile.
  refinement_->post([recognizer = recognizer_, text = result.finalTranscript, mode = refineModeOf(behavior),
                     languageCode = behavior.languageProfile.inputLanguageCode,
                     voiceCommands = behavior.voiceCommandsEnabled, answerTo, done = std::move(done)]() mutable {
    InstantRefineResult refined = TranscriptRefinement::refine(text, mode, languageCode, voiceCommands, {}, recognizer.get());
    // Posted to the application, which outlives every context: whether the context still exists
    // is asked on its own thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [answerTo, refined = std::move(refined), done = std::move(done)]() mutable {
          if (answerTo) done(std::move(refined));
        },
        Qt::QueuedConnection);
  });
}

QString TranscriptProcessing::applyingContext(const QString& text, const ActiveDictationBehavior& behavior) {
  QString repaired = text;
  const QStringList& names = behavior.dictationContext.names;
  if (!names.isEmpty()) {
    // The names seen in the window are this dictation's own Dictionary words: their case, spacing
    // and one-letter slips are repaired; without recognised words nothing is replaced by sound.
    QList<DictionaryTerm> terms;
    terms.reserve(names.size());
    for (const QString& name : names) {
      DictionaryTerm term;
      term.id = QUuid::createUuid();
      term.text = name;
      term.languageScope = CorrectionLanguageScope::all;
      term.createdAt = QDateTime::currentDateTimeUtc();
      terms.append(term);
    }
    repaired = DictionaryRepair::apply(repaired, terms, CorrectionLanguageScope::all, CommonWords::english(), std::nullopt,
                                       {}, {}, {}, {});
  }
  const auto& fileNames = behavior.dictationContext.fileNames;
  return fileNames.isEmpty() ? repaired : ProjectFileNames::repair(repaired, fileNames);
}

QStringList TranscriptProcessing::protectedTerms(const ActiveDictationBehavior& behavior) {
  static const QRegularExpression whitespace(QStringLiteral("\\s"), QRegularExpression::UseUnicodePropertiesOption);
  QStringList terms;
  for (const QString& entry : behavior.preferredVocabulary) {
    // An empty entry holds no white space either, and is kept like any single word.
    if (entry.contains(whitespace)) continue;
    const QString lowered = entry.toLower();
    if (!terms.contains(lowered)) terms.append(lowered);
  }
  return terms;
}

FormattingPass::Request TranscriptProcessing::formattingRequest(const QString& transcript,
                                                                const ActiveDictationBehavior& behavior,
                                                                const QString& modelID) const {
  const VornPolishModelChoice choice = VornPolishPreferences::loadChoice(defaults_);
  FormattingPass::Request request;
  request.transcript = applyingContext(transcript, behavior);
  request.mode = behavior.formattingMode;
  request.languageCode = behavior.languageProfile.inputLanguageCode;
  request.destination = behavior.destination;
  // The chosen text model or installed tagger, when the application has one for the choice.
  request.model = textModels_ ? textModels_->dictationFormattingModel(choice) : nullptr;
  request.tagger = textModels_ && FormattingTaggers::servesLanguage(request.languageCode)
                       ? textModels_->dictationFormattingTagger(choice)
                       : nullptr;
  if (!behavior.formattingContext.isEmpty()) request.context = behavior.formattingContext;
  request.allowsParagraphs = behavior.allowsParagraphs;
  request.tone = TranscriptTones::fromString(behavior.tone).value_or(TranscriptTone::neutral);
  request.toneContext = ToneContexts::fromString(behavior.toneContext).value_or(ToneContext::other);
  request.splitsLongText = true;
  // English is left to a text model only when one that can answer now is handed to the pass. A
  // saved text model that cannot run here (or whose file is gone) falls back to the rules, as the
  // Formatting page shows it: without this the Polished level would get neither the model nor the
  // English clean-up rules.
  const bool textModelChosen =
      choice != VornPolishModelChoice::rules && !VornPolishModelChoices::isFormattingTagger(choice);
  const bool modelAnswers =
      request.model && request.model->availability() == LocalIntelligenceAvailability::available;
  request.englishFormatter = textModelChosen && modelAnswers ? FormattingPass::EnglishFormatter::vornPolish
                                                             : FormattingPass::EnglishFormatter::cleanupRules;
  request.makesCountedLists = true;
  request.writesPlainWords = EngineIdentifiers::writesPlainWords(modelID);
  request.protectedTerms = ProtectedTermSet(protectedTerms(behavior));
  return request;
}

ProcessedTranscription TranscriptProcessing::enhanceForMode(const ProcessedTranscription& processed,
                                                            const ActiveDictationBehavior& behavior) {
  Enhanced result = enhanced(processed, behavior);
  if (result.notice) completionNotice_ = std::move(result.notice);
  return std::move(result.processed);
}

void TranscriptProcessing::enhanceForModeInBackground(ProcessedTranscription processed, ActiveDictationBehavior behavior,
                                                      QObject* context,
                                                      std::function<void(ProcessedTranscription)> done) {
  if (!background_) background_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.textModelWork"));
  QPointer<QObject> answerTo(context);
  // Asked here, on the main thread, where the Models page's look at the files lives.
  std::optional<QString> why;
  if (unreadyReason_ && behavior.formattingMode == TranscriptFormattingMode::smart)
    why = unreadyReason_(VornPolishPreferences::loadChoice(defaults_));
  background_->post([this, alive = std::weak_ptr<bool>(alive_), answerTo, why, processed = std::move(processed),
                     behavior = std::move(behavior), done = std::move(done)]() mutable {
    Enhanced result = enhanced(processed, behavior);
    // Posted to the application, which outlives every context and this processing: whether both
    // still exist is asked on its own thread.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [this, alive, answerTo, why, result = std::move(result), done = std::move(done)]() mutable {
          // With the context gone, so is the dictation, and its text is dropped. The processing may
          // go before its context (its queue finishes this work as it goes): then there is no
          // notice to set, and nobody left to read one.
          if (!answerTo || alive.expired()) return;
          if (result.notice) completionNotice_ = std::move(result.notice);
          if (!result.fellBackToRules) {
            shownFallbackNotice_.reset();
          } else if (const QString fallback = rulesFallbackNotice(why);
                     fallback != shownFallbackNotice_ && !completionNotice_) {
            completionNotice_ = fallback;
            shownFallbackNotice_ = fallback;
          }
          done(std::move(result.processed));
        },
        Qt::QueuedConnection);
  });
}

QString TranscriptProcessing::rulesFallbackNotice(const std::optional<QString>& why) {
  const QString said = tr("Polished formatting used the rules: the text model could not be used.");
  return why ? said + QLatin1Char(' ') + *why : said;
}

TranscriptProcessing::Enhanced TranscriptProcessing::enhanced(const ProcessedTranscription& processed,
                                                              const ActiveDictationBehavior& behavior) const {
  const QString& transcript = processed.result.finalTranscript;
  const QString& selection = behavior.selectedText;
  if (transcript.isEmpty()) return {processed, std::nullopt};

  // A spoken edit of the selection. The edit-selection action makes anything said an instruction,
  // and with nothing usable said the selection goes back as it was; in a prose field a short
  // command about the selection is one too, and anything else is dictated over it.
  if (!selection.isEmpty()) {
    const auto instruction =
        VoiceEditInstruction::resolve(transcript, selection, behavior.destination, behavior.forcesVoiceEdit);
    if (instruction) return voiceEdited(processed, *instruction, selection);
    if (behavior.forcesVoiceEdit) return {processed.replacingFinalTranscript(selection, 0), std::nullopt};
  }

  if (const auto verbatim = VerbatimEscape::stripped(processed.result.rawTranscript))
    return {processed.replacingFinalTranscript(trimmedOfSpacesAndTabs(*verbatim), 0), std::nullopt};

  const int words = DictationWordCounter::count(transcript);
  markStage(behavior, DictationPerformanceTrace::Stage::formattingStarted);
  DictationPerformanceEvents::record("FormattingStarted", QStringLiteral("words=%1").arg(words));
  const FormattingPass::Request request = formattingRequest(transcript, behavior, processed.result.modelID);
  const VornPolishModelChoice choice = VornPolishPreferences::loadChoice(defaults_);
  // A text model was chosen for Polished and none could answer: the rules format it, and the user
  // is told why (the tagger choices and the rules never had a model to miss).
  const bool fellBackToRules = behavior.formattingMode == TranscriptFormattingMode::smart &&
                               choice != VornPolishModelChoice::rules &&
                               !VornPolishModelChoices::isFormattingTagger(choice) &&
                               request.englishFormatter == FormattingPass::EnglishFormatter::cleanupRules;
  const FormattingPass::Outcome outcome =
      FormattingPass(textModels_ ? textModels_->toneRewriter() : nullptr, textModels_ ? textModels_->deadline() : nullptr,
                     recognizer_.get())
          .run(request, {}, behavior.polishCache.get());
  markStage(behavior, DictationPerformanceTrace::Stage::formattingFinished);
  DictationPerformanceEvents::record(
      "FormattingFinished",
      QStringLiteral("words=%1 modelUsed=%2 rejected=%3 fallback=%4")
          .arg(words)
          .arg(outcome.modelUsed ? 1 : 0)
          .arg(outcome.rewriteRejected ? 1 : 0)
          .arg(outcome.modelFallback ? SmartFormattingFallbacks::toString(*outcome.modelFallback) : QStringLiteral("none")));

  // A continued sentence lower-cases its first word only when that is an everyday word: a name
  // keeps its capital.
  const QString text = outcome.isVerbatim
                           ? outcome.text
                           : FieldContinuation::apply(outcome.text, behavior.textBeforeCursor, [](const QString& word) {
                               return CommonWords::english().contains(word);
                             });
  ProcessedTranscription formatted =
      processed.replacingFinalTranscript(text, FormattingChangeCounter::changedSpanCount(transcript, text));

  std::optional<QString> notice;
  if (const QString english = translatedIfAsked(formatted.result.finalTranscript, processed, behavior, notice);
      english != formatted.result.finalTranscript) {
    formatted = formatted.replacingFinalTranscript(english, 0);
  }

  const QList<VoiceSnippet> snippets = behavior.snippets;
  const InstantRefineResult expanded =
      SnippetEngine::apply(formatted.result.finalTranscript, snippets, !snippets.isEmpty(), behavior.snippetBundleID);
  return {formatted.replacingFinalTranscript(expanded.text, 0), std::move(notice), fellBackToRules};
}

TranscriptProcessing::Enhanced TranscriptProcessing::voiceEdited(const ProcessedTranscription& processed,
                                                                 const VoiceEditInstruction& instruction,
                                                                 const QString& selection) const {
  // A selection past what the model can take whole is never cut to fit: it stays as it was.
  if (selection.size() > VoiceEditor::mostModelSelectionLength && VoiceEditor::asksModel(instruction, selection)) {
    DictationPerformanceEvents::record("VoiceEditFinished", QStringLiteral("kind=%1 outcome=tooLong")
                                                                .arg(VoiceEditInstructionKinds::toString(instruction.kind())));
    return {processed.replacingFinalTranscript(selection, 0), VoiceEditor::tooLongNotice()};
  }
  const VoiceEditor editor(textModels_ ? textModels_->promptModel() : nullptr, voiceEditTimeoutSeconds,
                           textModels_ ? textModels_->deadline() : nullptr);
  const VoiceEditResult result = editor.applyDetailed(instruction, selection);
  DictationPerformanceEvents::record("VoiceEditFinished",
                                     QStringLiteral("kind=%1 outcome=%2")
                                         .arg(VoiceEditInstructionKinds::toString(instruction.kind()))
                                         .arg(static_cast<int>(result.outcome.kind)));
  if (result.outcome.kind == VoiceEditOutcome::Kind::edited) {
    return {processed.replacingFinalTranscript(result.outcome.editedText, 0), std::nullopt};
  }
  return {processed.replacingFinalTranscript(selection, 0), VoiceEditor::notice(result.outcome, instruction.kind())};
}

QString TranscriptProcessing::translatedIfAsked(const QString& text, const ProcessedTranscription& processed,
                                                const ActiveDictationBehavior& behavior,
                                                std::optional<QString>& notice) const {
  if (!behavior.languageProfile.shouldTranslateToEnglish()) return text;
  if (EngineIdentifiers::translatesWhileDecoding(processed.result.modelID)) return text;
  if (text.trimmed().isEmpty()) return text;
  const auto model = textModels_ ? textModels_->promptModel() : nullptr;
  if (model && textModels_->deadline()) {
    const DictationTranslation translation =
        DictationTranslator(model, DictationTranslator::pieceTimeoutSeconds, textModels_->deadline()).translate(text);
    DictationPerformanceEvents::record("TranslationFinished",
                                       QStringLiteral("translated=%1").arg(translation.translated ? 1 : 0));
    if (translation.translated) return translation.text;
  }
  // The dictation is inserted and kept as spoken, and the user is told so.
  notice = translationFailedNotice();
  return text;
}

}  // namespace pellumar::app
