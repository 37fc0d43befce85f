#pragma once

#include <QObject>
#include <QString>

namespace pellumar::app {

// The one in-process announcer of overlay setting changes. Signals are emitted on the calling
// thread and reach receivers connected without a queue before the emit returns.
class OverlayNotifications final : public QObject {
  Q_OBJECT

 public:
  static inline const QString didChangeName = QStringLiteral("Pellumar.overlay.didChange");
  static inline const QString sizePreviewName = QStringLiteral("Pellumar.overlay.sizePreview");

  using QObject::QObject;

  void postDidChange();
  void postSizePreview();

 signals:
  // An overlay setting changed ("Pellumar.overlay.didChange").
  void didChange();
  // A new bar size was stored and should be shown for a moment ("Pellumar.overlay.sizePreview").
  void sizePreview();
};

}  // namespace pellumar::app
