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
  auto engineFiles = readTestEngineFiles(path);
  if (!engineFiles) {
    if (refusal) *refusal = engineFiles.error().message;
    return catalogue;
  }
  auto formattingFiles = readTestFormattingFiles(path);
  if (!formattingFiles) {
    if (refusal) *refusal = formattingFiles.error().message;
    return catalogue;
  }
  catalogue.testEntryCount = entries->size();
  catalogue.testFormattingFiles = std::move(*formattingFiles);
  catalogue.testEngineFiles = std::move(*engineFiles);
  catalogue.models.insert(catalogue.models.end(), entries->begin(), entries->end());
  catalogue.testHub = *hub;
  return catalogue;
}

}  // namespace pellumar::LaunchModelCatalogue
