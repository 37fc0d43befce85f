#include "screens/overlay/panel/OverlayHUDPanel.h"

#include <QEasingCurve>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QQuickItem>
#include <QSurfaceFormat>

#include "DesignSystem.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"

PELLUMAR_LOG_CATEGORY(overlayPanelLog, "Overlay")

namespace pellumar::app {

OverlayHUDPanel::OverlayHUDPanel(QObject* model, QObject* content)
    : placeUntold_(QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
  setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint | Qt::WindowDoesNotAcceptFocus |
           Qt::NoDropShadowWindowHint);
  // Shown in front without taking the activation from the application the user works in.
  setProperty("_q_showWithoutActivating", true);
  QSurfaceFormat surface = format();
  surface.setAlphaBufferSize(8);
  setFormat(surface);
  setColor(Qt::transparent);
  setTitle(QString::fromLatin1(platform::overlayWindowTitle));
  setResizeMode(QQuickView::SizeRootObjectToView);
  setInitialProperties({{QStringLiteral("overlay"), QVariant::fromValue(model)},
                        {QStringLiteral("view"), QVariant::fromValue(content)}});
  // The design system's module lies under qrc:/qt/qml, which Qt 6.4 does not search by itself.
  design::DesignSystem::addImportPath(*engine());
  // The overlay is drawn dark whatever the desktop prefers.
  design::DesignSystem::drawInDarkAppearance(*engine());
  setSource(rootUrl);
  for (const auto& error : errors()) qCWarning(overlayPanelLog, "%s", qUtf8Printable(error.toString()));
  resize(initialWidth, initialHeight);

  frameAnimation_.setDuration(frameAnimationMilliseconds);
  frameAnimation_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&frameAnimation_, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& value) { setGeometry(value.toRect()); });
  // The window exists from now on, so that its id can be given states before it is first shown.
  create();
}

OverlayHUDPanel::~OverlayHUDPanel() = default;

QRectF OverlayHUDPanel::frame() const {
  // While a frame change animates, its end is the frame.
  if (frameAnimation_.state() == QAbstractAnimation::Running) return QRectF(frameAnimation_.endValue().toRect());
  if (placeUntold_ && askedPlace_) return QRectF(QRect(*askedPlace_, geometry().size()));
  return QRectF(geometry());
}

void OverlayHUDPanel::setFrame(const QRectF& frame, bool animated) {
  frameAnimation_.stop();
  const QRect target = frame.toAlignedRect();
  askedPlace_ = target.topLeft();
  if (!animated || !isVisible()) {
    setGeometry(target);
    return;
  }
  frameAnimation_.setStartValue(geometry());
  frameAnimation_.setEndValue(target);
  frameAnimation_.start();
}

bool OverlayHUDPanel::isOrderedIn() const { return isVisible(); }

void OverlayHUDPanel::orderFront() {
  if (!isVisible()) show();
  raise();
}

void OverlayHUDPanel::orderOut() {
  frameAnimation_.stop();
  exposed_ = false;
  hide();
}

void OverlayHUDPanel::setIgnoresMouseEvents(bool ignores) {
  if (flags().testFlag(Qt::WindowTransparentForInput) != ignores) setFlag(Qt::WindowTransparentForInput, ignores);
}

void OverlayHUDPanel::setAllowsKey(bool allows) {
  allowsKey_ = allows;
  if (flags().testFlag(Qt::WindowDoesNotAcceptFocus) == allows) setFlag(Qt::WindowDoesNotAcceptFocus, !allows);
}

void OverlayHUDPanel::makeKey() {
  if (allowsKey_) requestActivate();
}

bool OverlayHUDPanel::isKey() const { return isActive(); }

quintptr OverlayHUDPanel::nativeId() { return quintptr(winId()); }

void OverlayHUDPanel::exposeEvent(QExposeEvent* event) {
  QQuickView::exposeEvent(event);
  if (isExposed() && !exposed_) {
    exposed_ = true;
    emit mapped();
  }
}

}  // namespace pellumar::app
