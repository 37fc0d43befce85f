#include "pellumar/core/catalog/LaunchModelCatalogue.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"

// The catalogue of the programs a user runs: only what the built-in catalogue pins, whatever the
// environment says. The test hosts link the test catalogue's reader in its place
// (testing/src/catalog/), so this file is all a user's program has of a launch catalogue.
namespace pellumar::LaunchModelCatalogue {

bool acceptsTestCatalogue() { return false; }

Catalogue forLaunch(const QMap<QString, QString>&, QString*) {
  return Catalogue{VerifiedModelCatalog::allModels(), 0, std::nullopt, {}, {}};
}

}  // namespace pellumar::LaunchModelCatalogue
