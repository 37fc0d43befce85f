#include <QApplication>

#include <whisper.h>

#include "pellumar/app/StatusItem.h"
#include "pellumar/app/TerminationSignals.h"
#include "pellumar/core/Log.h"

PELLUMAR_LOG_CATEGORY(appLog, "Application")

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Pellumar"));
  QApplication::setApplicationVersion(QStringLiteral(PELLUMAR_VERSION));
  // A tray application: closing a window must not end it.
  QApplication::setQuitOnLastWindowClosed(false);

  pellumar::app::TerminationSignals terminationSignals;
  QObject::connect(&terminationSignals, &pellumar::app::TerminationSignals::terminationRequested, &app, [](int signalNumber) {
    qCInfo(appLog, "Termination requested by signal %d", signalNumber);
    QCoreApplication::quit();
  });

  pellumar::app::StatusItem statusItem;
  QObject::connect(&statusItem, &pellumar::app::StatusItem::quitRequested, &app, &QCoreApplication::quit);
  statusItem.show();

  qCInfo(appLog, "Pellumar %s started (whisper.cpp %s)", PELLUMAR_VERSION, whisper_version());
  const int status = app.exec();
  qCInfo(appLog, "Pellumar quit");
  return status;
}
