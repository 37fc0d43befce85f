#pragma once

#include <QDateTime>
#include <memory>

#include "app/AppState.h"
#include "dictation/support/DictationTestDoubles.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "traypanel/MenuBarPanelController.h"
#include "traypanel/MenuBarPanelModel.h"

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

  bool storeDictation(const QString& text, const QDateTime& startedAt, const QString& appName) {
    storage::DictationVault& vault = *history.vault;
    const QUuid id = QUuid::createUuid();
    storage::DictationDraft draft{id, startedAt, QStringLiteral("en"), QStringLiteral("whisper-base"), std::nullopt,
                                  appName, storage::DictationCategory::other, vault.recoveryAudioPath(id)};
    return vault.begin(draft) && vault.markTranscribing(id, 30) &&
           vault.storeTranscript(id, text, text, startedAt.addSecs(30), 0, false, 1) &&
           vault.markInsertion(id, storage::DictationStatus::inserted);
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
