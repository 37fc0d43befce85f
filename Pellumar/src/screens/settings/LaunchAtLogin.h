#pragma once

#include <QString>

#include "pellumar/core/base/Expected.h"

namespace pellumar::app {

// Starting the application when the user logs in: an XDG autostart entry that names this
// executable, written atomically into the autostart folder, or removed.
class LaunchAtLogin {
 public:
  // `autostartFolder` is usually "$XDG_CONFIG_HOME/autostart"; `executable` the program to start.
  LaunchAtLogin(QString autostartFolder, QString executable);

  // The folder and executable of this user and process.
  static LaunchAtLogin forThisProcess();

  // Enabled while our entry is in the folder, not hidden and not switched off
  // (X-GNOME-Autostart-enabled=false).
  bool isEnabled() const;
  // Writes or removes the entry; the error is the text the settings show under the switch. An
  // entry that is already enabled is left as it is; a disabled one is replaced by one that is on.
  // A program path that an entry's Exec cannot name (a line break, a control character) is
  // refused, and nothing is written.
  Status<QString> setEnabled(bool enabled);

  QString entryPath() const;

 private:
  QString folder_;
  QString executable_;
};

}  // namespace pellumar::app
