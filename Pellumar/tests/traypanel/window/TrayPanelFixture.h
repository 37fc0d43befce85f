#pragma once

#include <QDateTime>
#include <memory>

#include "app/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "traypanel/MenuBarPanelController.h"
#include "traypanel/MenuBarPanelModel.h"
#include "traypanel/support/PanelDictations.h"

namespace pellumar::app::testing {

// A tray panel over a private store holding a few dictations, and what its actions were asked.
struct TrayPanelFixture {
  TrayPanelFixture() {
    history.resolveVault([](auto) {});
    MenuBarPanelController::Actions actions;
    actions.openSettings = [this] { ++settingsOpened; };
    actions.openSettingsSection = [this](const QString& section) { sectionsOpened << section; };
    actions.transcribeRecordings = [this](const QList<QUrl>& files) { transcribed << files; };
    actions.toggleRecording = [this] { ++recordingToggles; };
    controller = std::make_unique<MenuBarPanelController>(model, state, std::move(actions));
  }

  bool storeDictation(const QString& text, const QDateTime& startedAt, const QString& appName,
                      storage::DictationStatus outcome = storage::DictationStatus::inserted) {
    return storePanelDictation(*history.vault, text, startedAt, appName, outcome).has_value();
  }

  InMemorySettingsStore standard;
  InMemorySettingsStore identity;
  AppState state{standard, identity, nullptr, nullptr};
  TemporaryHistoryAccess history;
  MenuBarPanelModel model{{history, [] { return true; }, [] { return QDateTime::currentDateTime(); }, {}}, nullptr};
  std::unique_ptr<MenuBarPanelController> controller;
  int settingsOpened = 0;
  int recordingToggles = 0;
  QStringList sectionsOpened;
  QList<QUrl> transcribed;
};

}  // namespace pellumar::app::testing
