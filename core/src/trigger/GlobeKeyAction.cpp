#include "pellumar/core/trigger/GlobeKeyAction.h"

#include <cmath>

namespace pellumar::GlobeKeyActions {

std::optional<GlobeKeyAction> fromPreferenceValue(const std::optional<QVariant>& value) {
  if (!value) return std::nullopt;
  const auto type = value->typeId();
  if (type != QMetaType::Int && type != QMetaType::LongLong && type != QMetaType::UInt &&
      type != QMetaType::ULongLong && type != QMetaType::Double && type != QMetaType::Bool) {
    return std::nullopt;
  }
  const double number = value->toDouble();
  // NaN fails the floor comparison, 2.5 is refused and true becomes 1.
  if (std::floor(number) != number || number < 0 || number > 3) return std::nullopt;
  return static_cast<GlobeKeyAction>(static_cast<int>(number));
}

}  // namespace pellumar::GlobeKeyActions
