#pragma once

// What the end-to-end walks through the first run share, on X11 and on Wayland: the lines the
// application logs as the flow goes on, and the loopback hub the session's model is downloaded from.
#include <QRegularExpression>
#include <QString>
#include <QtGlobal>
#include <functional>
#include <optional>

namespace pellumar::testing {
class LoopbackHttpsServer;
}

namespace pellumar::endtoend {

// The engine step (and again the test step) has the chosen engine ready.
inline const QRegularExpression firstRunEnginePrepared(QStringLiteral("The first run's engine \\S+ is prepared"));
// The test step's box took the dictation's text.
inline const QRegularExpression firstRunTestTookText(
    QStringLiteral("The first-run test box took the dictation \\((\\d+) characters\\)"));

// The first run's steps by the numbers the flow saves as it moves to each.
enum class FirstRunStep : qint64 { welcome = 0, permissions = 1, shortcut = 2, language = 3, model = 4, formatting = 5, hud = 6, test = 8 };

// Waits until the flow has saved `step` as the one it shows: a key that moves the flow on is
// followed by this, never by a pause, so that a slow machine only takes longer.
bool firstRunReaches(FirstRunStep step);

// Waits up to 30 s for the first run's window to show at launch on the X server, then gives it the
// keyboard focus by xdotool, asking again until it has it (a window that has just mapped may not
// take it yet, and the window found is the one used: asked again, xdotool may no longer see it
// while it settles). Answers why not, or nothing once the window has the focus.
std::optional<QString> focusFirstRunWindow();

// Polls the condition every 100 ms until it holds or the time is up; answers it then.
bool pollUntil(const std::function<bool()>& condition, int timeoutMs);

// The session's test catalogue, rewritten so that its model downloads from `server`: the entry
// names the server's repository, and the hub block names the server and its certificate.
bool pointCatalogueAt(const pellumar::testing::LoopbackHttpsServer& server);

}  // namespace pellumar::endtoend
