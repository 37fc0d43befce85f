/*
 * Works out the words, steps and button that help a user bind the dictation command in the
 * desktop's own settings. The texts are computed at each call from the desktop, the portal's
 * answer and the dictation shortcut, so a setter has just to store its value and emit changed().
 * An available portal overrides the steps for the desktop. The GNOME shortcut is the exception: it
 * is kept in a member, read at construction and again after a successful write.
 */
#include "screens/shortcuts/DesktopShortcutGuidance.h"

#include "screens/shortcuts/DesktopShortcutBinding.h"

namespace pellumar::app {

using platform::GlobalShortcutsAvailability;

// The value is a colon-separated list and the first known name wins: "ubuntu:GNOME" passes over
// "ubuntu" and gives gnome. Names are compared whole, whatever their case; an empty value gives
// other.
ShortcutDesktop DesktopShortcutGuidance::desktopNamed(const QString& currentDesktop) {
  const QStringList names = currentDesktop.split(QLatin1Char(':'), Qt::SkipEmptyParts);
  for (const QString& name : names) {
    if (name.compare(QLatin1String("GNOME"), Qt::CaseInsensitive) == 0) return ShortcutDesktop::gnome;
    if (name.compare(QLatin1String("KDE"), Qt::CaseInsensitive) == 0) return ShortcutDesktop::kde;
    if (name.compare(QLatin1String("sway"), Qt::CaseInsensitive) == 0) return ShortcutDesktop::sway;
  }
  return ShortcutDesktop::other;
}

DesktopShortcutGuidance::DesktopShortcutGuidance(Desktop desktop, HotKeyConfiguration dictation, Hooks hooks,
                                                 QObject* parent)
    : QObject(parent), desktop_(desktop), dictation_(std::move(dictation)), hooks_(std::move(hooks)) {
  // GNOME's settings are read just where the guidance is shown and speaks of GNOME; hooks_ is
  // already filled at this point.
  if (shown() && desktop_.desktop == ShortcutDesktop::gnome) readGnomeShortcut();
}

// Falls back to none when the settings cannot be written, so an earlier find does not linger in
// the button's label.
void DesktopShortcutGuidance::readGnomeShortcut() {
  gnomeShortcut_ = hooks_.canWriteGnomeShortcut() ? hooks_.findGnomeShortcut(DesktopShortcutBinding::toggleCommand)
                                                  : std::nullopt;
}

// Until the portal has answered, its state is unknown and counts as not available: the command
// guidance is shown first and gives way if the portal turns out to be there.
QString DesktopShortcutGuidance::mode() const {
  return portal_ == GlobalShortcutsAvailability::available ? QStringLiteral("portal") : QStringLiteral("command");
}

QString DesktopShortcutGuidance::title() const {
  return portal_ == GlobalShortcutsAvailability::available ? tr("Your desktop holds the shortcut")
                                                           : tr("Start a dictation from your desktop's shortcuts");
}

QString DesktopShortcutGuidance::summary() const {
  if (portal_ == GlobalShortcutsAvailability::available) {
    return tr("This desktop binds Pellumar's shortcut itself: it asks you for the keys once, and its keyboard "
              "settings change them later.");
  }
  return tr("This desktop does not let an application take a keyboard shortcut of its own. Give this command a "
            "shortcut in the desktop's keyboard settings; each press starts or stops a dictation.");
}

QString DesktopShortcutGuidance::command() const { return DesktopShortcutBinding::toggleCommand; }

QString DesktopShortcutGuidance::stepsTitle() const {
  if (portal_ == GlobalShortcutsAvailability::available) return {};
  switch (desktop_.desktop) {
    case ShortcutDesktop::gnome: return tr("In GNOME");
    case ShortcutDesktop::kde: return tr("In KDE Plasma");
    case ShortcutDesktop::sway: return tr("In sway");
    case ShortcutDesktop::other: return tr("In your desktop");
  }
  // Reached by no named case; it gives a value outside the enum an empty title.
  return {};
}

QStringList DesktopShortcutGuidance::steps() const {
  if (portal_ == GlobalShortcutsAvailability::available) return {};
  switch (desktop_.desktop) {
    case ShortcutDesktop::gnome:
      return {tr("Open Settings, then Keyboard, then View and Customize Shortcuts."),
              tr("Choose Custom Shortcuts, then Add Shortcut."),
              tr("Name it %1, enter the command above and press the keys you want.").arg(gnomeShortcutName)};
    case ShortcutDesktop::kde:
      return {tr("Open System Settings, then Keyboard, then Shortcuts."),
              tr("Choose Add New, then Command or Script."),
              tr("Enter the command above, then choose the keys you want.")};
    case ShortcutDesktop::sway:
      // Ends in a colon because the line from configurationLine() is what the step refers to.
      return {tr("Add this line to ~/.config/sway/config, then reload sway (Super+Shift+C):")};
    case ShortcutDesktop::other:
      return {tr("Open your desktop's keyboard settings and add a custom shortcut that runs the command above.")};
  }
  return {};
}

QString DesktopShortcutGuidance::configurationLine() const {
  if (portal_ == GlobalShortcutsAvailability::available || desktop_.desktop != ShortcutDesktop::sway) return {};
  // A shortcut that sway's form cannot express still leaves the user a line to copy, with
  // Ctrl+Alt+Space as its keys.
  return DesktopShortcutBinding::swayBindsym(dictation_)
      .value_or(QStringLiteral("bindsym Ctrl+Mod1+space exec %1").arg(DesktopShortcutBinding::toggleCommand));
}

bool DesktopShortcutGuidance::offersGnomeShortcut() const {
  // The hook is asked last, after the tests that need no call outside this class.
  return shown() && portal_ != GlobalShortcutsAvailability::available && desktop_.desktop == ShortcutDesktop::gnome &&
         hooks_.canWriteGnomeShortcut();
}

QString DesktopShortcutGuidance::gnomeButtonLabel() const {
  // Follows the shortcut last read, not the settings as they are now.
  return gnomeShortcut_ ? tr("Update the GNOME Shortcut") : tr("Add the Shortcut to GNOME");
}

void DesktopShortcutGuidance::setShortcutsPortal(GlobalShortcutsAvailability availability) {
  if (availability == portal_) return;
  portal_ = availability;
  emit changed();
}

// Updates what is offered, such as the sway line. A shortcut already written to GNOME keeps its
// keys until writeGnomeShortcut() runs again.
void DesktopShortcutGuidance::setDictationShortcut(const HotKeyConfiguration& dictation) {
  if (dictation == dictation_) return;
  dictation_ = dictation;
  emit changed();
}

void DesktopShortcutGuidance::writeGnomeShortcut() {
  // Tested again because QML can call this whether or not the button is shown, and the portal may
  // have become available since.
  if (!offersGnomeShortcut()) return;
  // Keys that have no GNOME form do not stop the write: the shortcut is added without them and the
  // status asks the user to choose them.
  const auto keys = DesktopShortcutBinding::gnomeAccelerator(dictation_);
  const auto answer =
      hooks_.writeGnomeShortcut({gnomeShortcutName, DesktopShortcutBinding::toggleCommand, keys.value_or(QString())});
  // The answer has two layers. An empty outer one means that no one answered, which leaves the
  // status as it was and emits nothing; the inner one holds either the settings path or an error.
  if (!answer) return;
  const auto& written = *answer;
  if (!written) {
    gnomeStatus_ = platform::userMessage(written.error());
    gnomeStatusIsError_ = true;
  } else {
    // Read back before changed() goes out, so that the button's label already reflects the new
    // entry.
    readGnomeShortcut();
    gnomeStatus_ = keys ? tr("Added to GNOME's keyboard shortcuts: %1 starts or stops a dictation.")
                              .arg(dictation_.displayName())
                        : tr("Added to GNOME's keyboard shortcuts without keys: choose them in Settings, then "
                             "Keyboard.");
    gnomeStatusIsError_ = false;
  }
  emit changed();
}

}  // namespace pellumar::app
