#pragma once

#include <QString>
#include <memory>
#include <stop_token>

#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/tone/ToneContext.h"
#include "pellumar/core/text/tone/TranscriptTone.h"

namespace pellumar {

class AsyncDeadline;

// Restyles a finished dictation to a tone. Three tones are rule rewrites; the professional tone
// first asks the rewriter, keeps its answer only when ToneRewriteGuard accepts it, and otherwise
// falls back to the rules.
class ToneEngine {
 public:
  static constexpr qsizetype longestRewrittenWords = 300;
  static constexpr int rewriteResponseTokens = 400;

  // The rewriter is asked only when it is present and available and a racer is given to bound
  // its time; `timeoutSeconds` below 0.1 counts as 0.1.
  ToneEngine(std::shared_ptr<const LocalLanguageModel> rewriter, double timeoutSeconds,
             std::shared_ptr<AsyncDeadline> deadline = {});

  // Blocks while a rewrite runs (at most the time limit); never fails.
  QString apply(const QString& text, TranscriptTone tone, ToneContext context, std::stop_token stop = {}) const;

  // «Context: Work messages.» on one line, «Message: » and the text on the next.
  static QString prompt(const QString& text, ToneContext context);

 private:
  std::optional<QString> rewrite(const QString& text, ToneContext context, std::stop_token stop) const;

  std::shared_ptr<const LocalLanguageModel> rewriter_;
  double timeoutSeconds_;
  std::shared_ptr<AsyncDeadline> deadline_;
};

}  // namespace pellumar
