#pragma once

#include <memory>

#include "pellumar/core/catalog/VerifiedEngineCatalog.h"
#include "pellumar/core/catalog/VerifiedModelCatalog.h"
#include "pellumar/testing/InertHooks.h"
#include "pellumar/testing/fakes/FakeFileLocations.h"
#include "pellumar/testing/fakes/FakePreferredLanguages.h"
#include "screens/models/ModelManagerViewModel.h"

namespace pellumar::app::modelstest {

// The model manager's callbacks for a test that exercises none of them: no selection is applied,
// a changed selection rebuilds nothing and no engines are built yet.
inline ModelManagerViewModel::Callbacks inertCallbacks() {
  ModelManagerViewModel::Callbacks callbacks;
  pellumar::testing::setInert(callbacks.selectionInvalidated, callbacks.engineRegistryProvider,
                              callbacks.prepareDownloadedEngine);
  return callbacks;
}

// The model manager's dependencies over the whole catalogue and a support folder of the test's,
// with a hub that nothing listens on, so that no test reaches the network.
inline ModelManagerViewModel::Dependencies offlineDependencies(std::shared_ptr<SettingsStore> defaults,
                                                              const QString& supportFolder) {
  ModelManagerViewModel::Dependencies dependencies;
  dependencies.defaults = std::move(defaults);
  dependencies.locations = std::make_shared<platform::FakeFileLocations>(supportFolder);
  dependencies.languages = std::make_shared<platform::FakePreferredLanguages>();
  ModelDownloadTransport transport;
  transport.hub = {QStringLiteral("127.0.0.1"), 9};
  dependencies.downloader = VerifiedModelDownloader(transport);
  dependencies.catalogue = {VerifiedModelCatalog::allModels(), VerifiedEngineCatalog::engines()};
  return dependencies;
}

}  // namespace pellumar::app::modelstest
