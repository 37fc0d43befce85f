#pragma once

#include <QString>
#include <optional>

namespace pellumar {

// The keys that make an application paste the clipboard. Terminals take Control-Shift-V, since
// Control-V is a key of their own there; xterm and its kin paste their selection with
// Shift-Insert (the clipboard only when told to, which is why they get typed text by default).
enum class PasteShortcut { controlV, controlShiftV, shiftInsert };

// What the inserter knows of other applications, by their identity: the reverse-domain ids of
// the other platform's bundles and, on this desktop, a window's class (WM_CLASS) or its
// .desktop id, lower-cased: reverse-DNS ids are matched by prefix, window classes whole. Which
// applications are terminals is DictationHostKinds' to say.
namespace InsertionHosts {

inline constexpr double standardRestoreDelay = 0.4;
// Hosts known to read the clipboard late after the paste keys.
inline constexpr double slowRestoreDelay = 1.0;

// Remote-desktop and virtual-machine viewers, and terminals that paste only their selection.
bool prefersTyping(const std::optional<QString>& applicationId);
double restoreDelay(const std::optional<QString>& applicationId, bool isElectron);
// Terminals (their text goes in as dictated, and a secure field is never set through them).
bool isTerminal(const std::optional<QString>& applicationId);
PasteShortcut pasteShortcut(const std::optional<QString>& applicationId);
// Whether the application installed in `applicationDirectory` (the folder of its executable, or
// a bundle folder) is built on Electron.
bool isElectron(const std::optional<QString>& applicationDirectory);

}  // namespace InsertionHosts

}  // namespace pellumar
