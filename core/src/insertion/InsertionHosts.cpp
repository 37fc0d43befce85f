#include "pellumar/core/insertion/InsertionHosts.h"

#include <QDir>
#include <QFileInfo>
#include <array>

#include "insertion/HostIdentifiers.h"
#include "pellumar/core/insertion/DictationHostKind.h"

namespace pellumar::InsertionHosts {

namespace {

using HostIdentifiers::equalsAny;
using HostIdentifiers::startsWithAny;

// Remote-desktop and virtual-machine viewers take synthetic keys but not a paste of our clipboard.
constexpr std::array typingPrefixes = {
    "com.microsoft.rdc", "com.apple.screensharing", "com.parallels.", "com.vmware.", "com.utmapp.",
    "com.citrix.", "com.realvnc.", "com.philandro.anydesk", "com.teamviewer.", "com.p5sys.jump",
    "com.edovia.screens", "org.virtualbox.", "com.getutm.", "com.nomachine.", "com.parsec.", "org.remmina.",
};
// Window classes of the same kinds of viewer on this desktop.
constexpr std::array typingClasses = {
    "remmina", "xfreerdp", "wlfreerdp", "vncviewer", "tigervnc", "realvnc", "realvnc-vncviewer",
    "virtualbox machine", "virt-viewer", "remote-viewer", "vmware", "vmware-view", "anydesk", "teamviewer",
    "nxplayer", "nxplayer.bin", "parsecd",
};

constexpr std::array slowPrefixes = {
    "com.google.chrome", "com.brave.browser", "com.microsoft.edgemac", "company.thebrowser.",
    "com.vivaldi.vivaldi", "com.operasoftware.opera", "org.chromium.chromium", "ai.perplexity.comet",
    "com.openai.atlas",
};
// Chromium-based browsers (with their release channels) and the Electron code editors, by window class.
constexpr std::array slowClasses = {
    "google-chrome", "google-chrome-beta", "google-chrome-unstable", "chromium", "chromium-browser",
    "brave-browser", "brave-browser-beta", "brave-browser-nightly", "microsoft-edge", "microsoft-edge-beta",
    "microsoft-edge-dev", "vivaldi", "vivaldi-stable", "vivaldi-snapshot", "opera", "code", "vscodium", "cursor",
};

// Terminals whose paste key inserts the primary selection, not the clipboard (Shift-Insert), by
// window class; every other terminal is whatever DictationHostKinds takes for one.
constexpr std::array selectionPasteTerminals = {"xterm", "uxterm", "rxvt", "urxvt", "st-256color"};

std::optional<QString> lowered(const std::optional<QString>& applicationId) {
  if (!applicationId) return std::nullopt;
  return applicationId->toLower();
}

bool pastesTheSelection(const QString& loweredId) { return equalsAny(loweredId, selectionPasteTerminals); }

}  // namespace

bool prefersTyping(const std::optional<QString>& applicationId) {
  const auto id = lowered(applicationId);
  if (!id) return false;
  return startsWithAny(*id, typingPrefixes) || equalsAny(*id, typingClasses) || pastesTheSelection(*id);
}

double restoreDelay(const std::optional<QString>& applicationId, bool isElectron) {
  if (isElectron) return slowRestoreDelay;
  const auto id = lowered(applicationId);
  const bool slow = id && (startsWithAny(*id, slowPrefixes) || equalsAny(*id, slowClasses));
  return slow ? slowRestoreDelay : standardRestoreDelay;
}

bool isTerminal(const std::optional<QString>& applicationId) {
  return DictationHostKinds::kind(applicationId) == DictationHostKind::terminal;
}

PasteShortcut pasteShortcut(const std::optional<QString>& applicationId) {
  const auto id = lowered(applicationId);
  if (id && pastesTheSelection(*id)) return PasteShortcut::shiftInsert;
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
