#include "screens/dictationpage/DictationScreen.h"

#include "screens/settings/SettingsViewModel.h"

namespace pellumar::app {

// Builds the page's cards from one set of services and passes the page's appearing and
// disappearing on to them; the settings model is held by reference and must outlive the page.
DictationScreen::DictationScreen(Services services, QObject* parent)
    : QObject(parent),
      settings_(services.settings),
      barAnimation_(services.defaults, services.overlayNotifications),
      audio_(services.settings, std::move(services.measure)),
      sounds_(services.defaults, services.sounds) {}

QObject* DictationScreen::settingsObject() const { return &settings_; }

void DictationScreen::appeared() {
  barAnimation_.reset();
  sounds_.reload();
  audio_.appeared();
}

void DictationScreen::disappeared() {
  barAnimation_.setOnScreen(false);
  audio_.disappeared();
}

}  // namespace pellumar::app
