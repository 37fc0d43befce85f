#pragma once

#include <QString>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"

namespace pellumar {

// A text model as the formatting, tone and editing passes see it. A holder that may have no model
// keeps a null pointer, never a special model. Implementations are safe to share between threads.
class LocalLanguageModel {
 public:
  virtual ~LocalLanguageModel() = default;

  // Whether generate() can answer now; worked out afresh on every read.
  virtual LocalIntelligenceAvailability availability() const = 0;
  // One answer to `prompt`, as the model gave it, at most `maximumResponseTokens` long. Blocks the
  // calling thread; callers bound it with AsyncDeadline, which stops `stop` when time is up. Fails
  // with `unavailable` before any model work when availability() is not `available`.
  virtual Expected<QString, LocalIntelligenceError> generate(const QString& prompt, int maximumResponseTokens,
                                                             std::stop_token stop) const = 0;
  // Loads or primes the model ahead of first use; never fails outward.
  virtual void prewarm() const {}
};

}  // namespace pellumar
