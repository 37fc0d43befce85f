#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlEngine>
#include <QString>
#include <QtQml/qqmlregistration.h>

class QQmlEngine;
class QQuickItem;

namespace pellumar::design {

// The hover help of a control, attached to it as the style's tool tip is:
//   VornToolTip.text: qsTr("Copy")   VornToolTip.visible: hovered   VornToolTip.delay: 600
// Every control of a window shares one VornToolTipPopup per engine (the design system's raised,
// rounded tip), made the first time a tip shows, so a list of a thousand rows makes no popup.
class VornToolTipAttached : public QObject {
  Q_OBJECT
  QML_ANONYMOUS

  Q_PROPERTY(QString text READ text WRITE setText NOTIFY textChanged)
  Q_PROPERTY(bool visible READ isVisible WRITE setVisible NOTIFY visibleChanged)
  Q_PROPERTY(int delay READ delay WRITE setDelay NOTIFY delayChanged)
  // The shared tip while it shows this control's text, else null (for tests and pictures).
  Q_PROPERTY(QObject* popup READ popup NOTIFY visibleChanged)

 public:
  explicit VornToolTipAttached(QObject* owner);
  ~VornToolTipAttached() override;

  QString text() const { return text_; }
  void setText(const QString& text);
  bool isVisible() const { return visible_; }
  void setVisible(bool visible);
  int delay() const { return delay_; }
  void setDelay(int milliseconds);
  QObject* popup() const;

 signals:
  void textChanged();
  void visibleChanged();
  void delayChanged();

 private:
  // The control's engine, kept at the first setting while the control is whole.
  QQmlEngine* engine() const;
  // The engine's one tip, made on first use; null without an engine or when it cannot be made.
  QObject* sharedPopup() const;
  bool showsThis() const;
  void showOrHide();

  QQuickItem* owner_ = nullptr;
  mutable QPointer<QQmlEngine> engine_;
  QString text_;
  bool visible_ = false;
  int delay_ = 600;
};

class VornToolTip : public QObject {
  Q_OBJECT
  QML_ELEMENT
  QML_UNCREATABLE("VornToolTip is attached to a control: VornToolTip.text, .visible, .delay")
  QML_ATTACHED(VornToolTipAttached)

 public:
  static VornToolTipAttached* qmlAttachedProperties(QObject* object) { return new VornToolTipAttached(object); }
};

}  // namespace pellumar::design
