#pragma once

#include <memory>

#include "screens/insightspage/InsightsScreen.h"

namespace pellumar::app {

class InsightsViewModel;

// The Insights page over the application's insights view model: the page reads the model's
// report, range and error, hands ranges and refreshes to it, and redraws when it republishes.
// Its privacy sheet switches the model's retention. A breakdown row opens History through
// `openDictations`; application icons come from `icons`.
std::unique_ptr<InsightsScreen> insightsScreenFor(InsightsViewModel& model, SettingsStore& standardStore,
                                                  InsightsScreen::OpenDictations openDictations = {},
                                                  std::shared_ptr<AppIconCache> icons = {});

}  // namespace pellumar::app
