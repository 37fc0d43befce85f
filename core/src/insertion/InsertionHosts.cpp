#include "pellumar/core/insertion/InsertionHosts.h"

#include <QDir>
#include <QFileInfo>
#include <initializer_list>

namespace pellumar::InsertionHosts {

namespace {

// Remote-desktop and virtual-machine viewers take synthetic keys but not a paste of our clipboard.
constexpr std::initializer_list<const char*> typingPrefixes = {
    "com.microsoft.rdc", "com.apple.screensharing", "com.parallels.", "com.vmware.", "com.utmapp.",
    "com.citrix.", "com.realvnc.", "com.philandro.anydesk", "com.teamviewer.", "com.p5sys.jump",
    "com.edovia.screens", "org.virtualbox.", "com.getutm.", "com.nomachine.", "com.parsec.",
    // Window classes and desktop ids of the same kinds of viewer on this desktop.
    "org.remmina.", "remmina", "xfreerdp", "wlfreerdp", "vncviewer", "tigervnc", "realvnc",
    "virtualbox machine", "virt-viewer", "remote-viewer", "vmware", "anydesk", "teamviewer",
    "nxplayer", "parsecd",
    // Terminals whose paste key inserts the primary selection, not the clipboard.
    "xterm", "uxterm", "rxvt", "urxvt", "st-256color",
};

constexpr std::initializer_list<const char*> slowPrefixes = {
    "com.google.chrome", "com.brave.browser", "com.microsoft.edgemac", "company.thebrowser.",
    "com.vivaldi.vivaldi", "com.operasoftware.opera", "org.chromium.chromium", "ai.perplexity.comet",
    "com.openai.atlas",
    // Chromium-based browsers and the Electron code editors, by window class.
    "google-chrome", "chromium", "brave-browser", "microsoft-edge", "vivaldi", "opera", "code", "vscodium",
    "cursor",
};

constexpr std::initializer_list<const char*> terminalPrefixes = {
    "xterm", "uxterm", "rxvt", "urxvt", "st-256color", "gnome-terminal", "org.gnome.terminal", "org.gnome.console",
    "kgx", "konsole", "org.kde.konsole", "alacritty", "kitty", "tilix", "com.gexperts.tilix", "terminator",
    "xfce4-terminal", "mate-terminal", "lxterminal", "qterminal", "org.wezfurlong.wezterm", "wezterm",
    "foot", "com.apple.terminal", "com.googlecode.iterm2", "dev.warp.warp", "net.kovidgoyal.kitty",
    "org.alacritty",
};

// Terminals that paste their selection with Shift-Insert.
constexpr std::initializer_list<const char*> selectionPasteTerminals = {"xterm", "uxterm", "rxvt", "urxvt",
                                                                         "st-256color"};

bool startsWithAny(const std::optional<QString>& applicationId, std::initializer_list<const char*> prefixes) {
  if (!applicationId) return false;
  const QString lowered = applicationId->toLower();
  for (const char* prefix : prefixes) {
    if (lowered.startsWith(QLatin1String(prefix))) return true;
  }
  return false;
}

}  // namespace

bool prefersTyping(const std::optional<QString>& applicationId) { return startsWithAny(applicationId, typingPrefixes); }

double restoreDelay(const std::optional<QString>& applicationId, bool isElectron) {
  if (isElectron) return slowRestoreDelay;
  return startsWithAny(applicationId, slowPrefixes) ? slowRestoreDelay : standardRestoreDelay;
}

bool isTerminal(const std::optional<QString>& applicationId) { return startsWithAny(applicationId, terminalPrefixes); }

PasteShortcut pasteShortcut(const std::optional<QString>& applicationId) {
  if (startsWithAny(applicationId, selectionPasteTerminals)) return PasteShortcut::shiftInsert;
  if (isTerminal(applicationId)) return PasteShortcut::controlShiftV;
  return PasteShortcut::controlV;
}

bool isElectron(const std::optional<QString>& applicationDirectory) {
  if (!applicationDirectory || applicationDirectory->isEmpty()) return false;
  const QDir folder(*applicationDirectory);
  // A bundle of the other platform, and the resources an Electron build ships beside its executable.
  for (const char* marker : {"Contents/Frameworks/Electron Framework.framework", "resources/electron.asar",
                             "resources/default_app.asar", "resources/app.asar"}) {
    if (QFileInfo::exists(folder.filePath(QLatin1String(marker)))) return true;
  }
  return false;
}

}  // namespace pellumar::InsertionHosts
