#pragma once

// The first-run screen in the settings window, over real view models whose permissions and
// languages the test sets: what the window tests and the pictures share.
#include <QQuickItem>
#include <QQuickWindow>
#include <memory>

#include "DesignSystem.h"
#include "VornTokens.h"
#include "app/BrandAssets.h"
#include "onboarding/OnboardingScreenModel.h"
#include "../OnboardingStubs.h"
#include "pellumar/core/language/LanguagePreferences.h"
#include "pellumar/core/settings/InMemorySettingsStore.h"
#include "pellumar/testing/fakes/FakeDisplayAccessibility.h"
#include "settings/SettingsViewModel.h"
#include "settingswindow/SettingsWindowController.h"
#include "shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app::testing {

// Prepared once per process, before the first window: the desktop's motion setting is the fake's.
inline platform::FakeDisplayAccessibility& displayAccessibility() {
  static platform::FakeDisplayAccessibility accessibility;
  static const bool prepared = [] {
    design::VornTokens::useDisplayAccessibility(&accessibility);
    design::VornTokens::useDataFolders(design::DesignSystem::dataFolders());
    BrandAssets::useFolders({QStringLiteral(PELLUMAR_RESOURCES)});
    return true;
  }();
  (void)prepared;
  return accessibility;
}

struct OnboardingWindowRig {
  explicit OnboardingWindowRig(QStringList system = {QStringLiteral("fr-FR")}) {
    displayAccessibility();
    settings = settingsModel(identity, standard, permissions);
    ShortcutSettingsModel::Delegate delegate;
    delegate.applyShortcut = [](ShortcutKind, const HotKeyConfiguration&) -> Status<HotKeyError> { return Done{}; };
    shortcuts = std::make_unique<ShortcutSettingsModel>(ShortcutSettingsModel::Initial{}, delegate);
    OnboardingFlow::Sources sources;
    sources.languageProfile = [this] { return settings->languageProfile(); };
    sources.microphoneAllowed = [this] { return settings->microphoneStatus() == PermissionStatus::allowed; };
    sources.accessibilityAllowed = [this] { return settings->accessibilityStatus() == PermissionStatus::allowed; };
    sources.shortcutsSettled = [this] { return !shortcuts->isCapturingAnyShortcut() && shortcuts->shortcutError().isEmpty(); };
    sources.cancelShortcutCapture = [this] { shortcuts->cancelShortcutCapture(); };
    screen = std::make_unique<OnboardingScreenModel>(OnboardingScreenModel::Services{
        sources, onboarding, *standard, *identity, *settings, systemLanguages(std::move(system))});
    QObject::connect(shortcuts.get(), &ShortcutSettingsModel::changed, screen.get(), [this] { screen->sourcesChanged(); });
    controller = std::make_unique<SettingsWindowController>(*standard, notifications);
    controller->root().setShortcuts(shortcuts.get());
    controller->useOnboarding(screen.get(), settings.get(), shortcuts.get());
    controller->setOnboardingPresented(true);
  }

  QQuickWindow* show() {
    controller->show(false);
    return controller->window();
  }
  QQuickItem* find(const char* name) const {
    auto* window = controller->window();
    return window ? window->findChild<QQuickItem*>(QString::fromLatin1(name)) : nullptr;
  }

  std::shared_ptr<InMemorySettingsStore> standard = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<InMemorySettingsStore> identity = std::make_shared<InMemorySettingsStore>();
  std::shared_ptr<StubPermissions> permissions = std::make_shared<StubPermissions>();
  OnboardingViewModel onboarding{true};
  SettingsNotifications notifications;
  std::unique_ptr<SettingsViewModel> settings;
  std::unique_ptr<ShortcutSettingsModel> shortcuts;
  std::unique_ptr<OnboardingScreenModel> screen;
  std::unique_ptr<SettingsWindowController> controller;
};

}  // namespace pellumar::app::testing
