#pragma once

#include <QString>
#include <optional>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// One generation asked of the installed local text model: the role's fixed instructions (the system
// message; empty for none), the user's prompt, the answer's token limit, and optionally a grammar
// (GBNF) that the answer must match, for roles whose answer is a record.
struct TextGenerationRequest {
  QString instructions;
  QString prompt;
  int maximumResponseTokens = 0;
  std::optional<QString> grammar;
};

// The installed local text model as every role sees it. It runs one generation at a time for all
// roles together, loads on first use and unloads when idle; safe to share between threads.
class LocalTextModelRunner {
 public:
  virtual ~LocalTextModelRunner() = default;

  // `available` when a verified text-model file is installed, else `modelNotReady`.
  virtual LocalIntelligenceAvailability availability() const = 0;
  // Greedy answer to `request`. Blocks the calling thread; stops within a token once `stop` is
  // stopped (the answer so far is dropped, the error is `timedOut`). Fails with `unavailable`
  // before any work when no model is installed, with `emptyResponse` when the answer has no
  // text, and with `cutOff` when it reached the token limit before the model ended it.
  virtual Expected<QString, LocalIntelligenceError> generate(const TextGenerationRequest& request,
                                                             std::stop_token stop) const = 0;
  // Loads the model ahead of first use; never fails outward.
  virtual void prewarm() const = 0;
};

}  // namespace pellumar
