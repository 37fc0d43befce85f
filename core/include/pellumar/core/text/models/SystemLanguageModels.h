#pragma once

#include <QString>
#include <memory>

#include "pellumar/core/text/models/LocalLanguageModel.h"
#include "pellumar/core/text/models/LocalTextModelRunner.h"

namespace pellumar {

// The system's own text model in its three roles: a plain prompt model (voice editor,
// translation), the formatter chosen as the system text model, and the rewriter of the
// professional tone. This system has no operating-system model, so every role runs over the
// installed local text model, given as its runner (required, never null): a role is available
// exactly when the runner is, fails generate() with `unavailable` before the runner is asked
// otherwise, and keeps nothing between calls. The runner serves one generation at a time, so
// roles may be shared between threads freely.

// Prompt in, text out: no instructions, no grammar. The prompt carries its own instructions.
class LocalTextModel final : public LocalLanguageModel {
 public:
  explicit LocalTextModel(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  // The runner's answer as it gave it; its errors pass through unchanged.
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  // No prewarm of its own: its callers warm the formatter and the rewriter, which share the model.

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

// Cleans up a raw dictation with fixed instructions; answers through a FormattedDictation record.
class LocalTextModelFormatter final : public LocalLanguageModel {
 public:
  static const QString instructions;

  explicit LocalTextModelFormatter(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  // The record's text, unchanged (an empty text included); an answer that is not the record fails
  // with `unreadableResponse`, and the runner's own errors pass through unchanged.
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  // Loads the model when it is available; otherwise does nothing.
  void prewarm() const override;

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

// Rewrites a message in a professional tone with fixed instructions; answers through a
// RewrittenMessage record.
class LocalToneRewriter final : public LocalLanguageModel {
 public:
  static const QString instructions;

  explicit LocalToneRewriter(std::shared_ptr<const LocalTextModelRunner> runner);

  LocalIntelligenceAvailability availability() const override;
  // As LocalTextModelFormatter::generate, with its own instructions and record.
  Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                     std::stop_token stop) const override;
  void prewarm() const override;

 private:
  std::shared_ptr<const LocalTextModelRunner> runner_;
};

}  // namespace pellumar
