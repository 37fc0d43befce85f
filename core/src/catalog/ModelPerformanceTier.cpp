/*
 * Converts performance tiers to and from their raw text through one shared table, and gives each a
 * translated name for display.
 */
#include "pellumar/core/catalog/ModelPerformanceTier.h"

#include "pellumar/core/base/EnumTable.h"

#include <QCoreApplication>

namespace pellumar::ModelPerformanceTiers {

namespace {

// Changing a text here changes what toString writes and what fromString recognises, while the
// displayed names stay the same.
constexpr auto rawValues = makeEnumTable<ModelPerformanceTier>({
    {ModelPerformanceTier::fast, "fast"},
    {ModelPerformanceTier::balanced, "balanced"},
    {ModelPerformanceTier::highAccuracy, "highAccuracy"},
});

}  // namespace

QString toString(ModelPerformanceTier tier) { return rawValues.toString(tier); }

std::optional<ModelPerformanceTier> fromString(const QString& rawValue) { return rawValues.fromString(rawValue); }

QString displayName(ModelPerformanceTier tier) {
  switch (tier) {
    case ModelPerformanceTier::fast:
      return QCoreApplication::translate("ModelPerformanceTier", "Fast");
    case ModelPerformanceTier::balanced:
      return QCoreApplication::translate("ModelPerformanceTier", "Balanced");
    case ModelPerformanceTier::highAccuracy:
      return QCoreApplication::translate("ModelPerformanceTier", "High Accuracy");
  }
  // Reached only by a value that matches none of the cases above.
  return {};
}

}  // namespace pellumar::ModelPerformanceTiers
