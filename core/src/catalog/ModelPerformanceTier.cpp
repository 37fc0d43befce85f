#include "pellumar/core/catalog/ModelPerformanceTier.h"

#include <QCoreApplication>

namespace pellumar::ModelPerformanceTiers {

QString toString(ModelPerformanceTier tier) {
  switch (tier) {
    case ModelPerformanceTier::fast:
      return QStringLiteral("fast");
    case ModelPerformanceTier::balanced:
      return QStringLiteral("balanced");
    case ModelPerformanceTier::highAccuracy:
      return QStringLiteral("highAccuracy");
  }
  return {};
}

std::optional<ModelPerformanceTier> fromString(const QString& rawValue) {
  for (const auto tier : allCases) {
    if (toString(tier) == rawValue) return tier;
  }
  return std::nullopt;
}

QString displayName(ModelPerformanceTier tier) {
  switch (tier) {
    case ModelPerformanceTier::fast:
      return QCoreApplication::translate("ModelPerformanceTier", "Fast");
    case ModelPerformanceTier::balanced:
      return QCoreApplication::translate("ModelPerformanceTier", "Balanced");
    case ModelPerformanceTier::highAccuracy:
      return QCoreApplication::translate("ModelPerformanceTier", "High Accuracy");
  }
  return {};
}

}  // namespace pellumar::ModelPerformanceTiers
