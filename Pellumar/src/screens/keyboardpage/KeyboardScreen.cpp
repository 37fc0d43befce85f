/*
 * Builds the page's cards on two models that it holds or passes on by reference, so both must
 * outlive it. Showing the page reloads the links card, and hiding it cancels a running shortcut
 * capture.
 */
#include "screens/keyboardpage/KeyboardScreen.h"

#include "pellumar/platform/desktop/DesktopSession.h"
#include "screens/shortcuts/ShortcutSettingsModel.h"

namespace pellumar::app {

// The session kind is read once here, so the languages card keeps the same wording for the life of
// the page.
KeyboardScreen::KeyboardScreen(ShortcutSettingsModel& shortcuts, SettingsViewModel& settings,
                               DictationLinksCard::Services links, QObject* parent)
    : QObject(parent),
      shortcuts_(shortcuts),
      activationKey_(shortcuts, settings),
      languages_(settings, platform::currentDesktopSession() == platform::DesktopSessionKind::wayland
                               ? LanguagesCard::Shortcuts::desktopShortcuts
                               : LanguagesCard::Shortcuts::application),
      links_(std::move(links)) {}

QObject* KeyboardScreen::shortcutsObject() const { return &shortcuts_; }

void KeyboardScreen::appeared() { links_.reload(); }

void KeyboardScreen::disappeared() { shortcuts_.cancelShortcutCapture(); }

}  // namespace pellumar::app
