/*
 * Runs a transcript through the steps its formatting mode calls for. The off mode applies voice
 * commands only; clean resolves spoken edits and refines the text by rules, keeping the outcome
 * only if the protected facts survive; smart then hands that text to the local model formatter.
 * Snippets are expanded last in each mode, so neither the refinement nor the model gets to reword
 * an expansion.
 */
#include "pellumar/core/text/TranscriptFormattingEngine.h"

#include <QDateTime>

#include "pellumar/core/text/commands/LocalVoiceCommandEngine.h"
#include "pellumar/core/text/guard/TranscriptSemanticGuard.h"
#include "pellumar/core/text/hinglish/BuiltInSlangLexicon.h"
#include "pellumar/core/text/refine/InstantRefineEngine.h"
#include "pellumar/core/text/refine/TranscriptRefinement.h"
#include "pellumar/core/text/snippets/SnippetEngine.h"

namespace pellumar {

namespace transcriptformatting {

// Date and time are taken at the moment of the call, so the same text can expand differently
// later.
QString withSnippets(const QString& text, const QList<VoiceSnippet>& snippets) {
  if (snippets.isEmpty()) return text;
  return SnippetEngine::preview(text, snippets, std::nullopt, QDateTime::currentDateTime()).text;
}

}  // namespace transcriptformatting

TranscriptFormattingEngine::TranscriptFormattingEngine(std::shared_ptr<const LocalLanguageModel> localModel,
                                                       std::shared_ptr<AsyncDeadline> deadline)
    : smartFormatter_(std::move(localModel), smartTimeoutSeconds, false, std::move(deadline)) {}

TranscriptFormattingResult TranscriptFormattingEngine::format(const QString& text, TranscriptFormattingMode mode,
                                                              const QString& languageCode, bool voiceCommandsEnabled,
                                                              const std::optional<QString>& context,
                                                              const QList<VoiceSnippet>& snippets,
                                                              std::stop_token stop) const {
  // Only the smart branch fills in localModelUsed and smartFallback; the other modes report these
  // starting values.
  TranscriptFormattingResult result{QString(), mode, false, false, std::nullopt};
  QString formatted;
  if (mode == TranscriptFormattingMode::off) {
    formatted = transcriptformatting::withSnippets(
        LocalVoiceCommandEngine::apply(text, languageCode, voiceCommandsEnabled).text, snippets);
  } else {
    // This version, before any spoken edit is resolved, is also what a rejected refinement falls
    // back to.
    const QString normalized = BuiltInSlangLexicon::normalizeColloquialPhrases(text);
    const QString candidateInput = TranscriptRefinement::resolvingSpokenEdits(normalized, InstantRefineMode::clean,
                                                                              languageCode, voiceCommandsEnabled);
    // The fact counts are compared with candidateInput and not with the caller's text, so a number
    // the speaker corrected away does not count as lost. The counts must be equal, so a fact that
    // the refinement adds rejects it as well.
    const InstantRefineResult refined = InstantRefineEngine::refine(candidateInput, InstantRefineMode::clean, languageCode);
    // Spoken commands, corrections and filler removal go with a refinement that lost a fact.
    const bool keepsFacts = !refined.wasRejected && TranscriptSemanticGuard::protectedCounts(candidateInput) ==
                                                        TranscriptSemanticGuard::protectedCounts(refined.text);
    formatted = keepsFacts ? refined.text : normalized;
    if (mode == TranscriptFormattingMode::smart) {
      // The stop token is moved into the formatter and must not be used after this call.
      const SmartFormattingResult smart = smartFormatter_.format(formatted, languageCode, context, std::move(stop));
      formatted = smart.text;
      result.localModelUsed = smart.modelUsed;
      result.smartFallback = smart.fallback;
    }
    formatted = transcriptformatting::withSnippets(formatted, snippets);
  }
  // The comparison is with the caller's input, so steps that cancel each other out, or that find
  // nothing to do, report no change.
  result.changed = formatted != text;
  result.text = result.changed ? formatted : text;
  return result;
}

}  // namespace pellumar
