#pragma once

// The tray icon as a user reaches it in the session's tray host (trayer), by xdotool.
#include <QString>
#include <QStringList>
#include <optional>

namespace pellumar::endtoend {

// How long the panel or the menu may take to open or close: the panel builds its content afresh
// on every show, which a machine busy with the rest of the suite makes slow. Each wait ends as
// soon as its condition holds.
inline constexpr int trayWaitMs = 30'000;

// Clicks the tray icon, which sits at the start of the tray host's strip, with `button`. Each click
// is one of its own: if the one before was less than the double-click interval ago, it waits for
// the rest of that interval first, for two clicks closer together reach the icon as a double click.
bool clickTrayIcon(const QString& button);

// The application's visible windows by their class, which the tray menu has too: its title is not
// one xdotool finds.
QStringList visibleApplicationWindows();

// Opens the tray menu with a right click on the icon and waits until it is on the screen; answers
// its windows (the application's windows that were not visible before), or nothing when none came.
// The menu shows only once the application has handled every event that reached it before the
// click, so it also tells that what came before has been acted on.
std::optional<QStringList> openTrayMenu();

// Closes the menu `openTrayMenu` answered with Escape (the menu holds the keyboard while it is
// open) and waits until its windows are gone.
bool closeTrayMenu(const QStringList& menu);

}  // namespace pellumar::endtoend
