#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/catalog/TestCatalogueReader.h"

#include <utility>

// The launch catalogue of the test hosts and test programs: the built-in catalogue followed by the
// test catalogue the environment names, so that the end-to-end tests can run the application on a
// model they generate. It takes the place of the built-in-only catalogue at link time.
namespace pellumar::LaunchModelCatalogue {

bool acceptsTestCatalogue() { return true; }

Catalogue forLaunch(const QMap<QString, QString>& environment, QString* refusal) {
  Catalogue catalogue{VerifiedModelCatalog::allModels(), 0, std::nullopt, {}, {}};
  const QString path = environment.value(testCatalogueVariable);
  if (path.isEmpty()) return catalogue;
  auto file = readTestCatalogueFile(path);
  if (!file) {
    if (refusal) *refusal = file.error().message;
    return catalogue;
  }
  catalogue.testEntryCount = file->models.size();
  catalogue.testFormattingFiles = std::move(file->formattingFiles);
  catalogue.testEngineFiles = std::move(file->engineFiles);
  catalogue.models.insert(catalogue.models.end(), file->models.begin(), file->models.end());
  catalogue.testHub = file->hub;
  return catalogue;
}

}  // namespace pellumar::LaunchModelCatalogue
