/*
 * Rewrites a transcript in the chosen tone. Both casual tones go straight to ToneRules and neutral
 * hands the text back, while professional tries the local language model first. The model's answer
 * is used only if it arrives in time and ToneRewriteGuard accepts it; in every other case the
 * professional rules give the result.
 */
#include "pellumar/core/text/tone/ToneEngine.h"

#include <algorithm>

#include "pellumar/core/concurrency/GuiThreadCheck.h"
#include "pellumar/core/concurrency/AsyncDeadline.h"
#include "pellumar/core/text/tone/ToneRewriteGuard.h"
#include "pellumar/core/text/tone/ToneRules.h"
#include "text/formatting/SpacingText.h"

namespace pellumar {

ToneEngine::ToneEngine(std::shared_ptr<const LocalLanguageModel> rewriter, double timeoutSeconds,
                       std::shared_ptr<AsyncDeadline> deadline)
    : rewriter_(std::move(rewriter)), timeoutSeconds_(timeoutSeconds), deadline_(std::move(deadline)) {}

QString ToneEngine::prompt(const QString& text, ToneContext context) {
  return QStringLiteral("Context: ") + ToneContexts::englishTitle(context) + QStringLiteral(".\nMessage: ") + text;
}

QString ToneEngine::apply(const QString& text, TranscriptTone tone, ToneContext context, std::stop_token stop) const {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return text;
  switch (tone) {
    case TranscriptTone::veryCasual:
      return ToneRules::veryCasual(trimmed);
    case TranscriptTone::casual:
      return ToneRules::casual(trimmed);
    case TranscriptTone::neutral:
      // Neutral keeps even the surrounding white space, while the other tones work on the trimmed
      // text.
      return text;
    case TranscriptTone::professional:
      break;
  }
  // A null model or null deadline is allowed here and simply leads to the rules. The cheap checks
  // come first, so a long text never reaches the model.
  if (spacing::wordCount(trimmed) <= longestRewrittenWords && rewriter_ && deadline_ &&
      rewriter_->availability() == LocalIntelligenceAvailability::available) {
    if (const auto rewritten = rewrite(trimmed, context, stop); rewritten && ToneRewriteGuard::accepts(trimmed, *rewritten)) {
      return *rewritten;
    }
  }
  return ToneRules::professional(trimmed);
}

std::optional<QString> ToneEngine::rewrite(const QString& text, ToneContext context, std::stop_token stop) const {
  // The caller waits here for up to the time limit.
  PELLUMAR_ASSERT_OFF_GUI_THREAD();
  auto outcome = deadline_->run(
      std::max(timeoutSeconds_, 0.1),
      [rewriter = rewriter_, request = prompt(text, context)](std::stop_token modelStop) {
        return rewriter->generate(request, rewriteResponseTokens, modelStop);
      },
      std::move(stop));
  if (!outcome) return std::nullopt;
  return outcome.value().trimmed();
}

}  // namespace pellumar
