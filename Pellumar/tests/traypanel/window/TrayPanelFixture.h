/*
 * Builds a whole tray panel controller over a temporary history, with each action replaced by a
 * counter or a list that a test can read afterwards. Callers may hand in their own tab services,
 * and the constructor fills in just the pasteboard, timer maker and clock that are missing.
 * Dictations go straight into the vault, so the model has to be reloaded before the panel shows
 * them.
 */
#pragma once

#include <QDateTime>
#include <memory>

#include "flow/state/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/traypanel/TrayPanelController.h"
#include "screens/traypanel/TrayPanelModel.h"
#include "traypanel/support/PanelDictations.h"
#include "traypanel/support/PanelServices.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"

namespace pellumar::app::testing {

// A tray panel over a private store holding a few dictations, and what its actions were asked.
struct TrayPanelFixture {
  explicit TrayPanelFixture(TrayPanelController::TabServices tabs = {}) {
    history.resolveVault([](auto) {});
    TrayPanelController::Actions actions;
    // The actions capture this, as do the model's callbacks, so the fixture must stay at the
    // address where it was built.
    actions.openSettings = [this] { ++settingsOpened; };
    actions.openSettingsSection = [this](const QString& section) { sectionsOpened << section; };
    actions.transcribeRecordings = [this](const QList<QUrl>& files) { transcribed << files; };
    actions.toggleRecording = [this] { ++recordingToggles; };
    actions.pasteLast = [this] { ++pastes; };
    actions.setShowsAtAllTimes = [this](bool on) { showsAtAllTimes << on; };
    if (!tabs.pasteboard) tabs.pasteboard = pasteboard;
    if (!tabs.makeTimer.isSet()) tabs.makeTimer = [] { return std::make_unique<MainLoopOneShotTimer>(); };
    if (!tabs.now.isSet()) tabs.now = [] { return QDateTime::currentDateTime(); };
    controller = std::make_unique<TrayPanelController>(model, state, std::move(actions), std::move(tabs));
  }

  // Returns false if any step of storing failed. The vault must have opened in the constructor, as
  // it is used here without a check.
  bool storeDictation(const QString& text, const QDateTime& startedAt, const QString& appName,
                      storage::DictationStatus outcome = storage::DictationStatus::inserted) {
    return storePanelDictation(*history.vault, text, startedAt, appName, outcome).has_value();
  }

  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  AppState state{standard, identity, nullptr, nullptr};
  TemporaryHistoryAccess history;
  // The model asks for this through its callback, so a test can switch the history off and reload.
  bool historyOn = true;
  int historyChanges = 0;
  TrayPanelModel model{panelModelServices(
                              history, [this] { return historyOn; }, [] { return QDateTime::currentDateTime(); },
                              [this] { ++historyChanges; }),
                          nullptr};
  std::shared_ptr<pellumar::testing::FakePasteboard> pasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  // Filled in the constructor's body, when the model and the state exist, and declared after them
  // so that it is destroyed first.
  std::unique_ptr<TrayPanelController> controller;
  int settingsOpened = 0;
  int recordingToggles = 0;
  int pastes = 0;
  QList<bool> showsAtAllTimes;
  QStringList sectionsOpened;
  QList<QUrl> transcribed;
};

}  // namespace pellumar::app::testing
