#pragma once

#include <QDateTime>
#include <functional>

#include "screens/insights/InsightsViewModel.h"

namespace pellumar::app::testing {

// The insights model's services over a history at a clock the test gives, with each report
// computed at once on the caller's thread; its answer still reaches the model as a queued call.
inline InsightsViewModel::Services insightsModelServices(DictationHistoryAccess& history,
                                                         std::function<QDateTime()> now) {
  InsightsViewModel::Services services{history};
  services.now = std::move(now);
  services.background = [](std::function<void()> work) { work(); };
  return services;
}

}  // namespace pellumar::app::testing
