/*
 * Polls an item's QML engine on a timer and emits done() at the first tick with nothing
 * incubating.
 */
#include "PageBuilding.h"

#include <QQmlEngine>
#include <QQmlIncubationController>

namespace pellumar::app {

PageBuilding::PageBuilding(QObject* parent) : QObject(parent) {
  check_.setInterval(16);
  connect(&check_, &QTimer::timeout, this, [this] {
    // A destroyed item, or one without an engine, counts as built, so the wait still ends.
    if (inProgress(item_)) return;
    // Stopping before the signal lets a slot of done() start a new wait.
    check_.stop();
    emit done();
  });
}

bool PageBuilding::inProgress(QObject* item) const {
  QQmlEngine* engine = item ? qmlEngine(item) : nullptr;
  const QQmlIncubationController* controller = engine ? engine->incubationController() : nullptr;
  return controller && controller->incubatingObjectCount() > 0;
}

void PageBuilding::waitFor(QObject* item) {
  item_ = item;
  check_.start();
}

void PageBuilding::stop() { check_.stop(); }

}  // namespace pellumar::app
