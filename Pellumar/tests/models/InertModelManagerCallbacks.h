#pragma once

#include "pellumar/testing/InertHooks.h"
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

}  // namespace pellumar::app::modelstest
