#include "LayoutRowRemovals.h"

#include <QCoreApplication>
#include <QEvent>
#include <QQuickItem>
#include <utility>

namespace pellumar::design {

namespace {

const QEvent::Type listAgain = static_cast<QEvent::Type>(QEvent::registerEventType());

}  // namespace

LayoutRowRemovals::LayoutRowRemovals(QObject* parent) : QObject(parent) {}

void LayoutRowRemovals::rowRemoved(QQuickItem* layout) {
  if (!layout || !layout->inherits("QQuickLayout")) return;
  if (!waiting_.contains(layout)) waiting_.append(layout);
  if (posted_) return;
  posted_ = true;
  // Above the deferred delete that frees the row, which is posted at normal priority.
  QCoreApplication::postEvent(this, new QEvent(listAgain), Qt::HighEventPriority);
}

bool LayoutRowRemovals::event(QEvent* event) {
  if (event->type() != listAgain) return QObject::event(event);
  posted_ = false;
  const auto layouts = std::exchange(waiting_, {});
  // A layout's polish lists its rows as they are now, then lays them out.
  for (const QPointer<QQuickItem>& layout : layouts)
    if (layout) layout->ensurePolished();
  return true;
}

}  // namespace pellumar::design
