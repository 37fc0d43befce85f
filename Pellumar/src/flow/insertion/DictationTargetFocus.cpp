/*
 * Decides whether a dictation's target should be raised and whether by force, from facts about
 * this process that are queried at each call.
 */
#include "flow/insertion/DictationTargetFocus.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace pellumar::app::DictationTargetFocus {

ThisApplication ThisApplication::ofThisProcess(platform::TargetWindow& windows) {
  ThisApplication application;
  application.processIdentifier = QCoreApplication::applicationPid();
  application.isActive = [] {
    auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
    return gui && (gui->applicationState() == Qt::ApplicationActive || QGuiApplication::focusWindow() != nullptr);
  };
  application.isRunning = [&windows](qint64 processIdentifier) { return windows.application(processIdentifier).has_value(); };
  return application;
}

// If this application is process 100, target 100 gives none; a running 200 gives true while this
// application is active, otherwise the caller's `forceActivation`.
std::optional<bool> activation(std::optional<qint64> target, bool forceActivation, const ThisApplication& application) {
  if (!target || *target == application.processIdentifier || !application.isRunning(*target)) return std::nullopt;
  return forceActivation || application.isActive();
}

}  // namespace pellumar::app::DictationTargetFocus
