#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QtQml/qqmlregistration.h>

namespace pellumar::app {

// Whether the QML engine of an item is still building objects a little each frame. A page whose
// loader is Ready may still have in the making what its own completion asked for (the rows of a
// list it filled as it appeared): the page column shows a page only once that is done too.
class PageBuilding : public QObject {
  Q_OBJECT
  QML_ELEMENT

 public:
  explicit PageBuilding(QObject* parent = nullptr);

  Q_INVOKABLE bool inProgress(QObject* item) const;
  // Announces `done` once the engine of `item` builds nothing more. It asks each frame, on the
  // wall clock: the engine says nothing when it is done.
  Q_INVOKABLE void waitFor(QObject* item);
  Q_INVOKABLE void stop();

 signals:
  void done();

 private:
  QTimer check_;
  QPointer<QObject> item_;
};

}  // namespace pellumar::app
