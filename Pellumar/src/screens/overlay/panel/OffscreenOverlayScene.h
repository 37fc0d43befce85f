#pragma once

#include <QEvent>
#include <QImage>
#include <QObject>
#include <QPointF>
#include <QSize>
#include <QString>
#include <QTimer>
#include <QUrl>
#include <memory>

class QOffscreenSurface;
class QOpenGLContext;
class QQmlComponent;
class QQmlEngine;
class QQuickItem;
class QQuickRenderControl;
class QQuickWindow;

namespace pellumar::app {

// The overlay's Qt Quick scene drawn into pictures rather than into a window of Qt's, for a
// surface of our own (the layer surface). It draws with the scene graph the application runs:
// the software renderer straight into the picture, or OpenGL into a texture of its own context
// that is then read back. Main thread.
class OffscreenOverlayScene final : public QObject {
  Q_OBJECT

 public:
  // `model` and `content` are the root's required properties, as the window's panel gives them.
  OffscreenOverlayScene(const QUrl& root, QObject* model, QObject* content);
  ~OffscreenOverlayScene() override;

  // Whether pictures can be drawn (the root loaded and the renderer started); why not otherwise.
  bool isReady() const { return ready_; }
  QString whyNotReady() const { return whyNot_; }
  QQuickWindow& window() { return *window_; }

  // The scene at `size` (logical pixels) drawn at `pixelRatio` device pixels each.
  QImage render(QSize size, qreal pixelRatio);
  // A pointer event at `position` (logical pixels from the scene's top-left), as a window would
  // get it. `held` is every button down after the event.
  void sendPointer(QEvent::Type type, QPointF position, Qt::MouseButton button, Qt::MouseButtons held);
  // The keyboard came to the scene's surface or left it: the focused item takes the keys meanwhile.
  void setKeyboardFocus(bool has);
  // A key as a window would get it while it has the keyboard.
  void sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text, bool autoRepeat);

 signals:
  // The scene changed: the next picture would differ. Told once per turn of the event loop.
  void changed();

 private:
  bool startOpenGL();
  QImage renderOpenGL(QSize pixels, qreal pixelRatio);

  std::unique_ptr<QQuickRenderControl> control_;
  std::unique_ptr<QQuickWindow> window_;
  std::unique_ptr<QQmlEngine> engine_;
  std::unique_ptr<QQmlComponent> component_;
  std::unique_ptr<QQuickItem> root_;
  std::unique_ptr<QOpenGLContext> context_;
  std::unique_ptr<QOffscreenSurface> surface_;
  bool software_ = false;
  bool ready_ = false;
  QString whyNot_;
  QImage softwareTarget_;
  unsigned texture_ = 0;
  unsigned framebuffer_ = 0;
  QSize textureSize_;
  qreal targetRatio_ = 0;
  QTimer changedSoon_;
};

}  // namespace pellumar::app
