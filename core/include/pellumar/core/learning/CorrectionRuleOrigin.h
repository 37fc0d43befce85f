#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// How a replacement rule came to be: typed or imported by the user, accepted from learning, or
// accepted from corrections the user kept making in the review before insertion.
enum class CorrectionRuleOrigin { manual, learned, review };

namespace CorrectionRuleOrigins {

QString toString(CorrectionRuleOrigin origin);
// Exactly "manual", "learned" or "review"; nothing for any other text.
std::optional<CorrectionRuleOrigin> fromString(const QString& rawValue);

}  // namespace CorrectionRuleOrigins

}  // namespace pellumar
