#pragma once

#include <QString>
#include <array>
#include <optional>

namespace pellumar {

// The speed/accuracy class of a speech model.
enum class ModelPerformanceTier { fast, balanced, highAccuracy };

namespace ModelPerformanceTiers {

inline constexpr std::array<ModelPerformanceTier, 3> allCases{
    ModelPerformanceTier::fast, ModelPerformanceTier::balanced, ModelPerformanceTier::highAccuracy};

QString toString(ModelPerformanceTier tier);
// Nothing for a raw value that is not one of the three.
std::optional<ModelPerformanceTier> fromString(const QString& rawValue);
QString displayName(ModelPerformanceTier tier);

}  // namespace ModelPerformanceTiers

}  // namespace pellumar
