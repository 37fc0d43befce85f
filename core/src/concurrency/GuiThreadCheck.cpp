#include "pellumar/core/concurrency/GuiThreadCheck.h"

#include <QCoreApplication>
#include <QThread>

namespace pellumar {

bool isOnGuiThread() {
  const QCoreApplication* application = QCoreApplication::instance();
  // Asked by class name: the core module links no graphical library.
  return application && application->inherits("QGuiApplication") && QThread::currentThread() == application->thread();
}

}  // namespace pellumar
