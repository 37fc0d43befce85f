#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <optional>

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/trigger/HotKeyConfiguration.h"
#include "pellumar/platform/desktop/GnomeCustomShortcut.h"
#include "pellumar/platform/portal/GlobalShortcutsPortal.h"

namespace pellumar::app {

// Which desktop's keyboard settings the guidance speaks of (XDG_CURRENT_DESKTOP).
enum class ShortcutDesktop { gnome, kde, sway, other };

// Where the desktop lets no application take a shortcut of its own, how the user starts a
// dictation anyway: the command that opens our dictation link, and how to bind it in this
// desktop's keyboard settings (a GNOME custom shortcut, which we can add when asked; a KDE
// shortcut; a sway `bindsym` line). Where the desktop's GlobalShortcuts portal is there, it says
// that the desktop binds the shortcut itself. Shown on the Shortcuts page and in the first run's
// shortcut step. Main thread.
class DesktopShortcutGuidance final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool shown READ shown NOTIFY changed)
  // "command" (bind the command by hand) or "portal" (the desktop binds it).
  Q_PROPERTY(QString mode READ mode NOTIFY changed)
  Q_PROPERTY(QString title READ title NOTIFY changed)
  Q_PROPERTY(QString summary READ summary NOTIFY changed)
  Q_PROPERTY(QString command READ command CONSTANT)
  Q_PROPERTY(QString stepsTitle READ stepsTitle NOTIFY changed)
  Q_PROPERTY(QStringList steps READ steps NOTIFY changed)
  // The line to copy into the desktop's configuration (sway), or empty.
  Q_PROPERTY(QString configurationLine READ configurationLine NOTIFY changed)
  Q_PROPERTY(bool offersGnomeShortcut READ offersGnomeShortcut NOTIFY changed)
  Q_PROPERTY(QString gnomeButtonLabel READ gnomeButtonLabel NOTIFY changed)
  Q_PROPERTY(QString gnomeStatus READ gnomeStatus NOTIFY changed)
  Q_PROPERTY(bool gnomeStatusIsError READ gnomeStatusIsError NOTIFY changed)

 public:
  static inline const QString gnomeShortcutName = QStringLiteral("Pellumar dictation");

  struct Hooks {
    // GNOME's custom shortcut that runs the command, if the user has one.
    RequiredHook<std::optional<platform::DesktopCommandShortcut>(const QString& command)> findGnomeShortcut{
        "DesktopShortcutGuidance.Hooks.findGnomeShortcut"};
    // Adds or updates it; the settings path it is kept under. Nothing only when no one answers
    // (an unset hook), which counts as not written.
    RequiredHook<std::optional<Expected<QString, platform::GnomeShortcutError>>(const platform::DesktopCommandShortcut&)>
        writeGnomeShortcut{"DesktopShortcutGuidance.Hooks.writeGnomeShortcut"};
    // Whether GNOME's keyboard settings are there to write into.
    RequiredHook<bool()> canWriteGnomeShortcut{"DesktopShortcutGuidance.Hooks.canWriteGnomeShortcut"};
  };

  struct Desktop {
    // An X11 session: the application's own shortcuts work and no guidance is shown.
    bool applicationShortcutsWork = false;
    ShortcutDesktop desktop = ShortcutDesktop::other;
  };

  // The desktop named by XDG_CURRENT_DESKTOP's value ("ubuntu:GNOME", "KDE", "sway").
  static ShortcutDesktop desktopNamed(const QString& currentDesktop);

  DesktopShortcutGuidance(Desktop desktop, HotKeyConfiguration dictation, Hooks hooks, QObject* parent = nullptr);

  bool shown() const { return !desktop_.applicationShortcutsWork; }
  QString mode() const;
  QString title() const;
  QString summary() const;
  QString command() const;
  QString stepsTitle() const;
  QStringList steps() const;
  QString configurationLine() const;
  bool offersGnomeShortcut() const;
  QString gnomeButtonLabel() const;
  QString gnomeStatus() const { return gnomeStatus_; }
  bool gnomeStatusIsError() const { return gnomeStatusIsError_; }

  // The portal's answer, once it came.
  void setShortcutsPortal(platform::GlobalShortcutsAvailability availability);
  // The dictation shortcut changed: the keys offered follow it.
  void setDictationShortcut(const HotKeyConfiguration& dictation);
  // The button: adds the GNOME custom shortcut, or updates the one there.
  Q_INVOKABLE void writeGnomeShortcut();

 signals:
  void changed();

 private:
  void readGnomeShortcut();

  Desktop desktop_;
  HotKeyConfiguration dictation_;
  Hooks hooks_;
  platform::GlobalShortcutsAvailability portal_ = platform::GlobalShortcutsAvailability::unknown;
  std::optional<platform::DesktopCommandShortcut> gnomeShortcut_;
  QString gnomeStatus_;
  bool gnomeStatusIsError_ = false;
};

}  // namespace pellumar::app
