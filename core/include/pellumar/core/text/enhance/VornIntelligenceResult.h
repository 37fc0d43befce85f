#pragma once

#include <QString>

namespace pellumar {

// What the rule-based enhancement made of a text. When its meaning guard refused, `text` is the
// input after the written-forms step and `wasRejected` is set.
struct VornIntelligenceResult {
  QString text;
  bool wasRejected = false;
  // The steps' reports joined by ", ", or the refusal notice.
  QString changeDescription;

  friend bool operator==(const VornIntelligenceResult&, const VornIntelligenceResult&) = default;
};

}  // namespace pellumar
