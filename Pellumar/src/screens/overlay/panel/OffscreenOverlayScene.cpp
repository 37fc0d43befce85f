#include "screens/overlay/panel/OffscreenOverlayScene.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLExtraFunctions>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickGraphicsDevice>
#include <QQuickItem>
#include <QQuickRenderControl>
#include <QQuickRenderTarget>
#include <QQuickWindow>
#include <QSGRendererInterface>
#include <cmath>

#include "DesignSystem.h"

namespace pellumar::app {

namespace offscreenscene {

// A window that was never shown has no screen's ratio of its own: the target says it, else the
// scene would be drawn at one device pixel a point into the corner of a larger picture.
QQuickRenderTarget drawnAt(QQuickRenderTarget target, qreal pixelRatio) {
  target.setDevicePixelRatio(pixelRatio);
  return target;
}

}  // namespace offscreenscene

using offscreenscene::drawnAt;

OffscreenOverlayScene::OffscreenOverlayScene(const QUrl& root, QObject* model, QObject* content)
    : control_(std::make_unique<QQuickRenderControl>()),
      window_(std::make_unique<QQuickWindow>(control_.get())),
      engine_(std::make_unique<QQmlEngine>()) {
  window_->setColor(Qt::transparent);
  changedSoon_.setSingleShot(true);
  changedSoon_.setInterval(0);
  connect(&changedSoon_, &QTimer::timeout, this, &OffscreenOverlayScene::changed);
  const auto changing = [this] {
    if (!changedSoon_.isActive()) changedSoon_.start();
  };
  connect(control_.get(), &QQuickRenderControl::renderRequested, this, changing);
  connect(control_.get(), &QQuickRenderControl::sceneChanged, this, changing);

  // The renderer the application's scene graph runs: software draws into a picture itself;
  // otherwise OpenGL, with a context of ours so that its texture can be read back.
  software_ = window_->rendererInterface()->graphicsApi() == QSGRendererInterface::Software;
  if (!software_ && !startOpenGL()) return;

  design::DesignSystem::addImportPath(*engine_);
  design::DesignSystem::drawInDarkAppearance(*engine_);
  component_ = std::make_unique<QQmlComponent>(engine_.get(), root);
  auto* made = component_->createWithInitialProperties(
      {{QStringLiteral("overlay"), QVariant::fromValue(model)}, {QStringLiteral("view"), QVariant::fromValue(content)}});
  root_.reset(qobject_cast<QQuickItem*>(made));
  if (!root_) {
    delete made;
    whyNot_ = component_->errorString();
    return;
  }
  root_->setParentItem(window_->contentItem());
  ready_ = true;
}

OffscreenOverlayScene::~OffscreenOverlayScene() {
  // The scene goes before its window, and the texture with the context that made it.
  root_.reset();
  component_.reset();
  if (context_ && surface_ && context_->makeCurrent(surface_.get())) {
    auto* gl = context_->extraFunctions();
    if (framebuffer_) gl->glDeleteFramebuffers(1, &framebuffer_);
    if (texture_) gl->glDeleteTextures(1, &texture_);
    context_->doneCurrent();
  }
  window_.reset();
  control_.reset();
}

bool OffscreenOverlayScene::startOpenGL() {
  context_ = std::make_unique<QOpenGLContext>();
  if (!context_->create()) {
    whyNot_ = QStringLiteral("no OpenGL context for the overlay's scene");
    return false;
  }
  surface_ = std::make_unique<QOffscreenSurface>();
  surface_->setFormat(context_->format());
  surface_->create();
  // The scene graph makes a surface of the window's format for the context: they must agree.
  window_->setFormat(context_->format());
  window_->setGraphicsDevice(QQuickGraphicsDevice::fromOpenGLContext(context_.get()));
  if (!context_->makeCurrent(surface_.get()) || !control_->initialize()) {
    whyNot_ = QStringLiteral("the overlay's scene could not start OpenGL");
    return false;
  }
  return true;
}

QImage OffscreenOverlayScene::render(QSize size, qreal pixelRatio) {
  if (!ready_ || size.isEmpty()) return {};
  const QSize pixels(int(std::lround(size.width() * pixelRatio)), int(std::lround(size.height() * pixelRatio)));
  window_->resize(size);
  window_->contentItem()->setSize(size);
  root_->setSize(size);
  if (software_) {
    // The software renderer repaints only what changed since its last picture: the picture is
    // made anew (and cleared) only when its size changes.
    if (softwareTarget_.size() != pixels || targetRatio_ != pixelRatio) {
      targetRatio_ = pixelRatio;
      softwareTarget_ = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
      softwareTarget_.setDevicePixelRatio(pixelRatio);
      softwareTarget_.fill(Qt::transparent);
      window_->setRenderTarget(drawnAt(QQuickRenderTarget::fromPaintDevice(&softwareTarget_), pixelRatio));
    }
    control_->polishItems();
    control_->beginFrame();
    control_->sync();
    control_->render();
    control_->endFrame();
    return softwareTarget_;
  }
  return renderOpenGL(pixels, pixelRatio);
}

QImage OffscreenOverlayScene::renderOpenGL(QSize pixels, qreal pixelRatio) {
  if (!context_->makeCurrent(surface_.get())) return {};
  auto* gl = context_->extraFunctions();
  if (textureSize_ != pixels || targetRatio_ != pixelRatio) {
    targetRatio_ = pixelRatio;
    if (!texture_) gl->glGenTextures(1, &texture_);
    gl->glBindTexture(GL_TEXTURE_2D, texture_);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl->glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    gl->glTexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, pixels.width(), pixels.height(), 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
    gl->glBindTexture(GL_TEXTURE_2D, 0);
    textureSize_ = pixels;
    window_->setRenderTarget(drawnAt(QQuickRenderTarget::fromOpenGLTexture(texture_, pixels), pixelRatio));
  }
  control_->polishItems();
  control_->beginFrame();
  control_->sync();
  control_->render();
  control_->endFrame();
  // The scene graph may leave another surface current.
  if (!context_->makeCurrent(surface_.get())) return {};
  if (!framebuffer_) gl->glGenFramebuffers(1, &framebuffer_);
  gl->glBindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl->glFramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, texture_, 0);
  QImage picture(pixels, QImage::Format_RGBA8888_Premultiplied);
  gl->glReadPixels(0, 0, pixels.width(), pixels.height(), GL_RGBA, GL_UNSIGNED_BYTE, picture.bits());
  gl->glBindFramebuffer(GL_FRAMEBUFFER, context_->defaultFramebufferObject());
  // OpenGL's rows start at the bottom.
  picture = picture.mirrored();
  picture.setDevicePixelRatio(pixelRatio);
  return picture;
}

void OffscreenOverlayScene::sendPointer(QEvent::Type type, QPointF position, Qt::MouseButton button,
                                        Qt::MouseButtons held) {
  if (!ready_) return;
  if (type == QEvent::Leave) {
    QEvent leave(QEvent::Leave);
    QCoreApplication::sendEvent(window_.get(), &leave);
    return;
  }
  QMouseEvent event(type, position, position, position, button, held, Qt::NoModifier);
  QCoreApplication::sendEvent(window_.get(), &event);
}

void OffscreenOverlayScene::setKeyboardFocus(bool has) {
  if (!ready_) return;
  QFocusEvent event(has ? QEvent::FocusIn : QEvent::FocusOut, Qt::ActiveWindowFocusReason);
  QCoreApplication::sendEvent(window_.get(), &event);
}

void OffscreenOverlayScene::sendKey(QEvent::Type type, int key, Qt::KeyboardModifiers modifiers, const QString& text,
                                    bool autoRepeat) {
  if (!ready_) return;
  QKeyEvent event(type, key, modifiers, text, autoRepeat);
  QCoreApplication::sendEvent(window_.get(), &event);
}

}  // namespace pellumar::app
