#pragma once

#include <QString>
#include <cstdint>

namespace pellumar {

// What a rule pass made of a text. When the pass's guard refused its changes, `text` is the pass's
// input and `correctionCount` is 0; whenever `text` equals the input, the count is 0 too.
struct InstantRefineResult {
  QString text;
  std::int64_t correctionCount = 0;
  bool wasRejected = false;

  friend bool operator==(const InstantRefineResult&, const InstantRefineResult&) = default;
};

}  // namespace pellumar
