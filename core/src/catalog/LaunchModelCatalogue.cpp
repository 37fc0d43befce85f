#include "pellumar/core/catalog/LaunchModelCatalogue.h"

namespace pellumar::LaunchModelCatalogue {

std::optional<VerifiedModel> Catalogue::modelWithFilename(const QString& filename) const {
  for (const auto& model : models) {
    if (model.filename == filename) return model;
  }
  return std::nullopt;
}

}  // namespace pellumar::LaunchModelCatalogue
