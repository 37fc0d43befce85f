#include "pellumar/core/text/models/SystemLanguageModels.h"

namespace pellumar {

LocalIntelligenceAvailability SystemLanguageModel::availability() const { return LocalIntelligenceAvailability::unsupportedOS; }

Expected<QString, LocalIntelligenceError> SystemLanguageModel::generate(const QString&, int, std::stop_token) const {
  return unexpected(LocalIntelligenceError::unavailable(availability()));
}

}  // namespace pellumar
