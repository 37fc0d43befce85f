#pragma once

#include <QList>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QtQml/qqmlregistration.h>



namespace pellumar::design {

// Has a layout list its rows again once a Repeater took one out, before the row is destroyed.
// Qt 6.4's layouts keep a removed row on their list until their own next polish; a relayout that
// reaches them from above before then (a window's earlier polish request, a width handed down
// through a scroll view) reads the row after it was freed. The removed row is destroyed later,
// by a deferred delete, so a listing done at high priority, before that delete, is in time.
class LayoutRowRemovals : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_SINGLETON

 public:
  explicit LayoutRowRemovals(QObject* parent = nullptr);

  // A row of `layout` is being taken out; any other item is left alone. Many rows taken out at
  // once make one listing per layout.
  Q_INVOKABLE void rowRemoved(QQuickItem* layout);

 protected:
  bool event(QEvent* event) override;

 private:
  QList<QPointer<QQuickItem>> waiting_;
  bool posted_ = false;
};

}  // namespace pellumar::design
