/*
 * Starts the tray application, or passes its links to a copy that is already running and exits
 * with 0. The order matters: the socket is tried as a client before this process listens on it,
 * the link handler exists before links are delivered, and the tray icon is shown before the event
 * loop starts. The objects wired together here are locals of main, so they live until the loop has
 * ended.
 */
#include <QApplication>

#include <whisper.h>

#include "shell/LoggingLinkControls.h"
#include "pellumar/app/shell/DictationLinkHandler.h"
#include "pellumar/app/shell/SingleInstance.h"
#include "pellumar/app/shell/StatusItem.h"
#include "pellumar/app/shell/TerminationSignals.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/settings/RemovedFeaturePreferences.h"
#include "pellumar/core/identity/RuntimeIdentity.h"
#include "pellumar/platform/files/BundleIdentity.h"
#include "pellumar/platform/settings/ProcessSettings.h"

PELLUMAR_LOG_CATEGORY(appLog, "Application")

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellumar"));
  QApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));
  // A tray application: closing a window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  // A second start hands its links to the running application and ends.
  const QStringList openedLinks = pellumar::app::linksInArguments(QCoreApplication::arguments());
  // The path comes from the bundle identifier, with a fixed fallback, so two starts that report
  // the same identifier look for the same socket.
  const QString instanceSocket = pellumar::app::SingleInstance::socketPath(
      pellumar::platform::mainBundleIdentifier().value_or(QStringLiteral("com.pellumar.app")));
  if (pellumar::app::SingleInstance::sendToRunningInstance(instanceSocket, openedLinks)) {
    qCInfo(appLog, "Pellumar is already running; handed it %lld link(s)", static_cast<long long>(openedLinks.size()));
    return 0;
  }
  pellumar::app::SingleInstance instance(instanceSocket);
  instance.listen();
  pellumar::app::LoggingLinkControls linkControls;
  pellumar::app::DictationLinkHandler linkHandler(linkControls, *pellumar::platform::ProcessSettings::shared().standardStore());
  QObject::connect(&instance, &pellumar::app::SingleInstance::linkReceived, &app,
                   [&linkHandler](const QString& link) { linkHandler.handleOpenedLink(link); });
  // No running copy took these links, so this process handles them itself, in argument order;
  // links from later starts arrive through the signal above.
  for (const auto& link : openedLinks) linkHandler.handleOpenedLink(link);

  // Settings that removed features left behind go at every launch; once gone, nothing is done.
  {
    const auto defaults = pellumar::RuntimeIdentity::userDefaults(pellumar::platform::ProcessSettings::shared());
    pellumar::RemovedFeaturePreferences::removeAgenticMode(*defaults);
    pellumar::RemovedFeaturePreferences::removeCommandAndWriteModes(*defaults);
  }

  pellumar::app::TerminationSignals terminationSignals;
  // Quitting the event loop, rather than exiting here, lets exec() return so that the closing log
  // line and the destructors in main still run.
  QObject::connect(&terminationSignals, &pellumar::app::TerminationSignals::terminationRequested, &app, [](int signalNumber) {
    qCInfo(appLog, "Termination requested by signal %d", signalNumber);
    QCoreApplication::quit();
  });

  pellumar::app::StatusItem statusItem;
  QObject::connect(&statusItem, &pellumar::app::StatusItem::quitRequested, &app, &QCoreApplication::quit);
  statusItem.show();

  qCInfo(appLog, "Pellumar %s started (whisper.cpp %s)", PELLUMAR_VERSION, whisper_version());
  linkHandler.handlePendingOpenedItems();
  const int status = app.exec();
  qCInfo(appLog, "Pellumar quit");
  return status;
}
