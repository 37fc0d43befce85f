#pragma once

#include <QString>
#include <stop_token>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/engine/LocalIntelligenceError.h"
#include "pellumar/core/text/models/LocalLanguageModel.h"

namespace pellumar {

// A text model that can also propose where the items of a dictated list begin and end. The
// formatting pass gives such a model the list stage only: it never polishes text with it.
class DictationStructureModel : public LocalLanguageModel {
 public:
  // The model's answer to `prompt` (a DictationStructure request) under DictationStructure's fixed
  // instructions, as it gave it. Blocks; stops when `stop` is stopped.
  virtual Expected<QString, LocalIntelligenceError> proposeStructure(const QString& prompt, int maximumResponseTokens,
                                                                     std::stop_token stop) const = 0;
};

}  // namespace pellumar
