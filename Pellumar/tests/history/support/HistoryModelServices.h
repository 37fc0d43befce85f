#pragma once

#include <QDateTime>

#include "screens/history/HistoryViewModel.h"
#include "screens/historypage/HistoryPageModel.h"
#include "pellumar/testing/InertHooks.h"

namespace pellumar::app::testing {

// The history model's services over a store, for a test that exercises none of the rest: no
// retry, no privacy listener, never dictating, no sound-alike repair, the system's clock. A test
// sets what it exercises over these.
inline HistoryViewModel::Services historyModelServices(SettingsStore& defaults, HistoryVaultProvider provider) {
  HistoryViewModel::Services services{defaults};
  services.vaultProvider = std::move(provider);
  pellumar::testing::setInert(services.retryRecord, services.privacyChanged, services.isDictationActive,
                              services.repairsSoundAlikes, services.spelling);
  services.now = [] { return QDateTime::currentDateTime(); };
  return services;
}

// The History page's services for a test that does not look at the consent card's audio fact:
// the audio history keeps nothing, and the day headings read the system's clock.
inline HistoryPageModel::Services historyPageServices(
    SettingsStore& standardStore, platform::Pasteboard* pasteboard,
    std::shared_ptr<const platform::DesktopApplications> applications = {}) {
  HistoryPageModel::Services services{standardStore, pasteboard, std::move(applications)};
  pellumar::testing::setInert(services.audioHistoryKeepsRecordings);
  services.now = [] { return QDateTime::currentDateTime(); };
  return services;
}

}  // namespace pellumar::app::testing
