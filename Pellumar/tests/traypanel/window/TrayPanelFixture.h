#pragma once

#include <QDateTime>
#include <memory>

#include "shell/app/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/insertion/FakePasteboard.h"
#include "screens/traypanel/MenuBarPanelController.h"
#include "screens/traypanel/MenuBarPanelModel.h"
#include "traypanel/support/PanelDictations.h"

namespace pellumar::app::testing {

// A tray panel over a private store holding a few dictations, and what its actions were asked.
struct TrayPanelFixture {
  explicit TrayPanelFixture(MenuBarPanelController::TabServices tabs = {}) {
    history.resolveVault([](auto) {});
    MenuBarPanelController::Actions actions;
    actions.openSettings = [this] { ++settingsOpened; };
    actions.openSettingsSection = [this](const QString& section) { sectionsOpened << section; };
    actions.transcribeRecordings = [this](const QList<QUrl>& files) { transcribed << files; };
    actions.toggleRecording = [this] { ++recordingToggles; };
    if (!tabs.pasteboard) tabs.pasteboard = pasteboard;
    controller = std::make_unique<MenuBarPanelController>(model, state, std::move(actions), std::move(tabs));
  }

  bool storeDictation(const QString& text, const QDateTime& startedAt, const QString& appName,
                      storage::DictationStatus outcome = storage::DictationStatus::inserted) {
    return storePanelDictation(*history.vault, text, startedAt, appName, outcome).has_value();
  }

  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  AppState state{standard, identity, nullptr, nullptr};
  TemporaryHistoryAccess history;
  bool historyOn = true;
  MenuBarPanelModel model{{history, [this] { return historyOn; }, [] { return QDateTime::currentDateTime(); }, {}},
                          nullptr};
  std::shared_ptr<pellumar::testing::FakePasteboard> pasteboard = std::make_shared<pellumar::testing::FakePasteboard>();
  std::unique_ptr<MenuBarPanelController> controller;
  int settingsOpened = 0;
  int recordingToggles = 0;
  QStringList sectionsOpened;
  QList<QUrl> transcribed;
};

}  // namespace pellumar::app::testing
