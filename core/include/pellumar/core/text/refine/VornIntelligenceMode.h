#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The level of the rule-based enhancement that runs after instant refine: none, formatting only, or
// formatting that also reads the text before the caret. Stored by its raw value.
enum class VornIntelligenceMode { off, format, contextAware };

namespace VornIntelligenceModes {

QString toString(VornIntelligenceMode mode);
// Exactly the three raw values; anything else is no mode.
std::optional<VornIntelligenceMode> fromString(const QString& rawValue);

}  // namespace VornIntelligenceModes

}  // namespace pellumar
