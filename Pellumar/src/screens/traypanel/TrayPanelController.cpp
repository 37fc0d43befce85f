#include "screens/traypanel/TrayPanelController.h"

#include <QCursor>
#include <QGuiApplication>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include "DesignSystem.h"
#include "pellumar/core/base/Log.h"
#include "screens/traypanel/TrayPanelPlacement.h"
#include "screens/traypanel/StatusItemDropFilter.h"

PELLUMAR_LOG_CATEGORY(trayPanelLog, "TrayPanel")

namespace pellumar::app {

TrayPanelController::TrayPanelController(TrayPanelModel& model, const AppState& state, Actions actions,
                                               TabServices tabs, QObject* parent)
    : QObject(parent), model_(model), state_(state), actions_(std::move(actions)), pasteboard_(tabs.pasteboard),
      desktop_(platform::makeFramelessWindowDesktop()), monitors_(std::move(tabs.monitors)) {
  if (!pasteboard_) pasteboard_ = platform::makePasteboard();
  nowTab_ = std::make_unique<TrayPanelNowTab>(
      model_, state_, TrayPanelNowTab::Services{tabs.models, tabs.settings, pasteboard_.get(), tabs.makeTimer(), tabs.onboarding});
  TrayPanelHistoryTab::Services history;
  history.standardStore = tabs.standardStore;
  history.pasteboard = pasteboard_.get();
  history.applications = tabs.applications;
  history.now = tabs.now;
  history.clearReset = tabs.makeTimer();
  historyTab_ = std::make_unique<TrayPanelHistoryTab>(model_, std::move(history));
  // A tab's view state lasts while it is on screen: switching away discards it.
  connect(&model_, &TrayPanelModel::tabChanged, this, [this] {
    if (model_.tab() == TrayPanelModel::nowTab) nowTab_->resetViewState();
    else historyTab_->resetViewState();
  });
}

TrayPanelController::~TrayPanelController() { stopWatchingOutside(); }

double TrayPanelController::cornerRadius() const { return TrayPanelPlacement::cornerRadius; }

void TrayPanelController::buildView() {
  if (view_) return;
  view_ = std::make_unique<QQuickView>();
  design::DesignSystem::addImportPath(*view_->engine());
  view_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  view_->setColor(Qt::transparent);
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->resize(TrayPanelPlacement::panelSize);
  view_->setTitle(QStringLiteral("Pellumar"));
  // Where nothing composites, the transparent pixels around the card's corners would be black.
  shape_ = std::make_unique<OverlayWindowShape>(*desktop_, [view = view_.get()] { return view->winId(); });
  shape_->setOutline(OverlayOutline{OverlayOutline::Shape::capsule, QRectF(QPointF(0, 0), TrayPanelPlacement::panelSize),
                                    TrayPanelPlacement::cornerRadius});
  connect(view_.get(), &QWindow::screenChanged, shape_.get(),
          [shape = shape_.get(), view = view_.get()] { shape->setDevicePixelRatio(view->devicePixelRatio()); });
  connect(view_->engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
    for (const auto& warning : warnings) qCWarning(trayPanelLog, "%s", qUtf8Printable(warning.toString()));
  });
}

void TrayPanelController::toggle(const QRect& trayIcon, const QPoint& pointer) {
  if (isVisible()) {
    close();
    return;
  }
  show(trayIcon, pointer);
}

void TrayPanelController::show(const QRect& trayIcon, const QPoint& pointer) {
  // The desktop reports a lost activation a while after it happened (an X11 focus-out waits for a
  // focus-in that may follow). A hidden window still counted as active would take that late report
  // of its earlier showing for this one's and close at once: such a panel is shown in a new window.
  if (view_ && view_->isActive()) {
    shape_.reset();
    view_.reset();
  }
  buildView();
  // Fresh view state for both tabs, as for a view built anew.
  nowTab_->resetViewState();
  historyTab_->resetViewState();
  view_->setInitialProperties({
      {QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(&model_))},
      {QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject*>(this))},
      {QStringLiteral("nowTab"), QVariant::fromValue(static_cast<QObject*>(nowTab_.get()))},
      {QStringLiteral("historyTab"), QVariant::fromValue(static_cast<QObject*>(historyTab_.get()))},
  });
  // Fresh content on every show: selections, scroll positions and feedback start anew.
  view_->setSource(QUrl(viewSource));
  if (view_->status() != QQuickView::Ready) {
    qCWarning(trayPanelLog, "The tray panel could not be built from %s", qUtf8Printable(viewSource));
    return;
  }
  const QPoint anchor = trayIcon.isEmpty() ? pointer : trayIcon.center();
  QScreen* screen = QGuiApplication::screenAt(anchor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  view_->setPosition(TrayPanelPlacement::origin(trayIcon, pointer, available));
  view_->show();
  shape_->setDevicePixelRatio(view_->devicePixelRatio());
  view_->raise();
  view_->requestActivate();
  trayArea_ = TrayPanelPlacement::trayArea(trayIcon, pointer);
  watchOutside();
  model_.reload();
}

void TrayPanelController::watchOutside() {
  // The watches of an earlier show go first, so there is only ever one of each.
  stopWatchingOutside();
  activationWatch_ = connect(view_.get(), &QWindow::activeChanged, this, &TrayPanelController::activationChanged);
  if (!monitors_) return;
  QPointer<TrayPanelController> self(this);
  outsideClickMonitor_ = monitors_->addGlobalMonitor(outsideClickMask, [self](const platform::TappedEvent& event, double) {
    if (self) self->outsidePress(event);
  });
}

void TrayPanelController::stopWatchingOutside() {
  if (activationWatch_) disconnect(activationWatch_);
  activationWatch_ = {};
  if (outsideClickMonitor_ && monitors_) monitors_->removeMonitor(*outsideClickMonitor_);
  outsideClickMonitor_.reset();
}

void TrayPanelController::outsidePress(const platform::TappedEvent& event) {
  if (!isVisible()) return;
  // The monitor sees presses in the display's pixels; the windows are placed in the screens'
  // scaled ones.
  QPoint at = QCursor::pos();
  if (event.location) {
    const QScreen* screen = view_->screen();
    const qreal ratio = screen && screen->devicePixelRatio() > 0 ? screen->devicePixelRatio() : 1;
    at = QPoint(qRound(event.location->x() / ratio), qRound(event.location->y() / ratio));
  }
  if (view_->geometry().contains(at) || trayArea_.contains(at)) return;
  qCInfo(trayPanelLog, "A press at %d,%d outside the panel closes it", at.x(), at.y());
  // After the press has been handled wherever it landed.
  QPointer<TrayPanelController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (self) self->close();
      },
      Qt::QueuedConnection);
}

void TrayPanelController::activationChanged() {
  if (!view_ || view_->isActive() || !view_->isVisible()) return;
  // Decided once the activation has settled, so that the window that took it is known. A press
  // on the tray icon hands the activation to the icon's own window, which the window manager
  // never sees; that click toggles the panel itself.
  QPointer<TrayPanelController> self(this);
  QMetaObject::invokeMethod(
      this,
      [self] {
        if (!self || !self->isVisible() || self->view_->isActive()) return;
        const QWindow* focused = QGuiApplication::focusWindow();
        if (focused && focused->flags().testFlag(Qt::BypassWindowManagerHint)) return;
        qCInfo(trayPanelLog, "The panel lost the activation to %s and closes",
               focused ? qUtf8Printable(focused->objectName()) : "another application");
        self->close();
      },
      Qt::QueuedConnection);
}

void TrayPanelController::close() {
  stopWatchingOutside();
  if (!isVisible()) return;
  view_->hide();
  // The content goes once the event that closed the panel is done with it (Escape and the
  // buttons close from inside the content's own handlers); a show before then keeps its own.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (view_ && !view_->isVisible()) view_->setSource(QUrl());
      },
      Qt::QueuedConnection);
}

bool TrayPanelController::isVisible() const { return view_ && view_->isVisible(); }

bool TrayPanelController::acceptsRecordings(const QList<QUrl>& urls) const {
  return !StatusItemDropFilter::recordings(urls).isEmpty();
}

bool TrayPanelController::dropRecordings(const QList<QUrl>& urls) {
  const QList<QUrl> accepted = StatusItemDropFilter::recordings(urls);
  if (accepted.isEmpty()) return false;
  runClosed([this, accepted] { actions_.transcribeRecordings(accepted); });
  return true;
}

void TrayPanelController::runClosed(const std::function<void()>& action) {
  close();
  action();
}

void TrayPanelController::toggleRecording() {
  runClosed([this] { actions_.toggleRecording(); });
}
void TrayPanelController::pasteLast() {
  runClosed([this] { actions_.pasteLast(); });
}
void TrayPanelController::openSettings() {
  runClosed([this] { actions_.openSettings(); });
}

void TrayPanelController::openModels() {
  runClosed([this] { actions_.openSettingsSection(QStringLiteral("Models")); });
}

void TrayPanelController::setShowsAtAllTimes(bool on) {
  if (on != state_.showsPellumarAtAllTimes()) actions_.setShowsAtAllTimes(on);
}

}  // namespace pellumar::app
