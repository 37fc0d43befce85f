#include "pellumar/core/catalog/LaunchModelCatalogue.h"

#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#if PELLUMAR_ACCEPTS_TEST_CATALOGUE
#include "pellumar/core/catalog/TestCatalogueReader.h"
#endif

namespace pellumar::LaunchModelCatalogue {

bool acceptsTestCatalogue() { return PELLUMAR_ACCEPTS_TEST_CATALOGUE != 0; }

std::optional<VerifiedModel> Catalogue::modelWithFilename(const QString& filename) const {
  for (const auto& model : models) {
    if (model.filename == filename) return model;
  }
  return std::nullopt;
}

Catalogue forLaunch([[maybe_unused]] const QMap<QString, QString>& environment, [[maybe_unused]] QString* refusal) {
  Catalogue catalogue{VerifiedModelCatalog::allModels(), 0, std::nullopt};
#if PELLUMAR_ACCEPTS_TEST_CATALOGUE
  const QString path = environment.value(testCatalogueVariable);
  if (path.isEmpty()) return catalogue;
  auto entries = readTestCatalogue(path);
  if (!entries) {
    if (refusal) *refusal = entries.error().message;
    return catalogue;
  }
  auto hub = readTestModelHub(path);
  if (!hub) {
    if (refusal) *refusal = hub.error().message;
    return catalogue;
  }
  catalogue.testEntryCount = entries->size();
  catalogue.models.insert(catalogue.models.end(), entries->begin(), entries->end());
  catalogue.testHub = *hub;
#endif
  return catalogue;
}

}  // namespace pellumar::LaunchModelCatalogue
