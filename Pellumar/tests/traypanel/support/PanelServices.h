/*
 * Puts together the services that the panel's model and its History tab are built from, so that
 * each test passes in just the store, clock, pasteboard and timer it wants to control. The
 * callbacks and owned objects are moved into the result, while the history and the pasteboard stay
 * with the caller and must outlive what is built on them.
 */
#pragma once

#include <QDateTime>
#include <functional>
#include <memory>

#include "pellumar/testing/InertHooks.h"
#include "screens/traypanel/TrayPanelHistoryTab.h"
#include "screens/traypanel/TrayPanelModel.h"

namespace pellumar::app::testing {

// What the panel's model reads of the application; a test that deletes nothing leaves out who
// follows a deletion.
inline TrayPanelModel::Services panelModelServices(DictationHistoryAccess& history, std::function<bool()> historyEnabled,
                                                      std::function<QDateTime()> now,
                                                      std::function<void()> historyChanged = nullptr) {
  TrayPanelModel::Services services{history};
  services.historyEnabled = std::move(historyEnabled);
  services.now = std::move(now);
  // An empty function would throw if it were called, so a caller that passes none gets an inert
  // hook in its place.
  if (historyChanged) services.historyChanged = std::move(historyChanged);
  else pellumar::testing::setInert(services.historyChanged);
  return services;
}

inline TrayPanelHistoryTab::Services historyTabServices(std::shared_ptr<const SettingsStore> standardStore,
                                                      platform::Pasteboard* pasteboard,
                                                      std::shared_ptr<const platform::DesktopApplications> applications,
                                                      std::function<QDateTime()> now, std::unique_ptr<OneShotTimer> clearReset) {
  TrayPanelHistoryTab::Services services;
  services.standardStore = std::move(standardStore);
  services.pasteboard = pasteboard;
  services.applications = std::move(applications);
  services.now = std::move(now);
  // The timer changes owner here. A test that wants to move its clock has to keep a raw pointer
  // from before the call.
  services.clearReset = std::move(clearReset);
  return services;
}

}  // namespace pellumar::app::testing
