/*
 * Owns the tray panel's window and turns tray clicks and panel buttons into shows, closes and
 * application actions. The window is created on the first show and then reused, while its QML
 * content is loaded by a show and dropped by a queued call after a close. A watch on the window's
 * activation closes the panel when it is lost and notes the time, which toggle() reads to tell
 * that same click from a new one. Actions that leave the panel go through runClosed(), and state
 * changes reach the QML through one shared signal.
 */
#include "traypanel/MenuBarPanelController.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QQmlEngine>
#include <QQuickView>
#include <QScreen>

#include "DesignSystem.h"
#include "pellumar/core/base/Log.h"
#include "traypanel/MenuBarPanelPlacement.h"
#include "traypanel/StatusItemDropFilter.h"

PELLUMAR_LOG_CATEGORY(trayPanelLog, "TrayPanel")

namespace pellumar::app {

MenuBarPanelController::MenuBarPanelController(MenuBarPanelModel& model, const AppState& state, Actions actions,
                                               QObject* parent)
    : QObject(parent), model_(model), state_(state), actions_(std::move(actions)) {
  // Both signals feed the one notifier that the QML properties share, so a change of either kind
  // makes the view read them again.
  connect(&state_, &AppState::changed, this, &MenuBarPanelController::dictationStateChanged);
  connect(&state_, &AppState::phaseChanged, this, &MenuBarPanelController::dictationStateChanged);
}

// The watch's lambda reads view_, which is destroyed after this body, so it has to be disconnected
// first.
MenuBarPanelController::~MenuBarPanelController() { stopWatchingOutside(); }

void MenuBarPanelController::buildView() {
  if (view_) return;
  view_ = std::make_unique<QQuickView>();
  design::DesignSystem::addImportPath(*view_->engine());
  view_->setFlags(Qt::Tool | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  view_->setColor(Qt::transparent);
  view_->setResizeMode(QQuickView::SizeRootObjectToView);
  view_->resize(MenuBarPanelPlacement::panelSize);
  view_->setTitle(QStringLiteral("Pellumar"));
  connect(view_->engine(), &QQmlEngine::warnings, this, [](const QList<QQmlError>& warnings) {
    for (const auto& warning : warnings) qCWarning(trayPanelLog, "%s", qUtf8Printable(warning.toString()));
  });
}

void MenuBarPanelController::toggle(const QRect& trayIcon, const QPoint& pointer) {
  if (isVisible()) {
    close();
    return;
  }
  // The timer is invalid until the first close by deactivation. A click 120 ms after such a close
  // is ignored; one at 300 ms opens the panel.
  if (closedByDeactivation_.isValid() && closedByDeactivation_.elapsed() < clickAfterDeactivationMs) return;
  show(trayIcon, pointer);
}

void MenuBarPanelController::show(const QRect& trayIcon, const QPoint& pointer) {
  buildView();
  // Initial properties apply only when the root object is created, so they must be set before
  // setSource().
  view_->setInitialProperties({
      {QStringLiteral("model"), QVariant::fromValue(static_cast<QObject*>(&model_))},
      {QStringLiteral("panel"), QVariant::fromValue(static_cast<QObject*>(this))},
  });
  // Fresh content on every show: selections, scroll positions and feedback start anew.
  view_->setSource(QUrl(viewSource));
  // On a failed load nothing is shown, no watch starts and the model is not reloaded.
  if (view_->status() != QQuickView::Ready) {
    qCWarning(trayPanelLog, "The tray panel could not be built from %s", qUtf8Printable(viewSource));
    return;
  }
  // Without a usable icon rectangle the pointer picks the screen. An anchor that lies on no screen
  // falls back to the primary one.
  const QPoint anchor = trayIcon.isEmpty() ? pointer : trayIcon.center();
  QScreen* screen = QGuiApplication::screenAt(anchor);
  if (!screen) screen = QGuiApplication::primaryScreen();
  const QRect available = screen ? screen->availableGeometry() : QRect();
  view_->setPosition(MenuBarPanelPlacement::origin(trayIcon, pointer, available));
  view_->show();
  view_->raise();
  view_->requestActivate();
  watchOutside();
  model_.reload();
}

void MenuBarPanelController::watchOutside() {
  // A click elsewhere takes the activation from the panel; that closes it. The watch of an
  // earlier show goes first, so there is only ever one.
  stopWatchingOutside();
  outsideWatch_ = connect(view_.get(), &QWindow::activeChanged, this, [this] {
    // The signal also comes when the panel gains activation; only a loss while it is visible
    // counts.
    if (!view_ || view_->isActive() || !view_->isVisible()) return;
    // Started here and not in close(), so that only closes by deactivation hold back the next
    // click. The close itself is queued, so the window is not hidden inside its own signal.
    closedByDeactivation_.start();
    QMetaObject::invokeMethod(this, [this] { close(); }, Qt::QueuedConnection);
  });
}

void MenuBarPanelController::stopWatchingOutside() {
  if (outsideWatch_) disconnect(outsideWatch_);
  outsideWatch_ = {};
}

void MenuBarPanelController::close() {
  // This comes before hide(), which itself takes the activation away: a deliberate close must not
  // be recorded as a click elsewhere.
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

bool MenuBarPanelController::isVisible() const { return view_ && view_->isVisible(); }

QString MenuBarPanelController::phase() const {
  switch (state_.phase().kind) {
    case DictationPhase::Kind::idle: return QStringLiteral("idle");
    case DictationPhase::Kind::listening: return QStringLiteral("listening");
    case DictationPhase::Kind::transcribing: return QStringLiteral("transcribing");
    case DictationPhase::Kind::reviewing: return QStringLiteral("reviewing");
    case DictationPhase::Kind::inserting: return QStringLiteral("inserting");
    case DictationPhase::Kind::success: return QStringLiteral("success");
    case DictationPhase::Kind::error: return QStringLiteral("error");
  }
  return {};
}

QString MenuBarPanelController::statusText(const DictationPhase& phase, bool preparingSpeechEngine) {
  switch (phase.kind) {
    case DictationPhase::Kind::idle: return {};
    case DictationPhase::Kind::listening: return tr("Listening\u2026");
    case DictationPhase::Kind::transcribing:
      return preparingSpeechEngine ? tr("Getting ready\u2026") : tr("Transcribing\u2026");
    case DictationPhase::Kind::reviewing: return tr("Waiting for your review");
    case DictationPhase::Kind::inserting: return tr("Inserting\u2026");
    case DictationPhase::Kind::success: return tr("Done");
    // An error shows its own message as it stands; the other kinds use fixed, translated texts.
    case DictationPhase::Kind::error: return phase.message;
  }
  return {};
}

QString MenuBarPanelController::statusText() const {
  return statusText(state_.phase(), state_.isPreparingSpeechEngine());
}

QString MenuBarPanelController::lastTranscript() const { return state_.lastTranscript(); }

bool MenuBarPanelController::showsAtAllTimes() const { return state_.showsPellumarAtAllTimes(); }

// Uses the same filter as dropRecordings(), so one supported file among several URLs is enough for
// both.
bool MenuBarPanelController::acceptsRecordings(const QList<QUrl>& urls) const {
  return !StatusItemDropFilter::recordings(urls).isEmpty();
}

bool MenuBarPanelController::dropRecordings(const QList<QUrl>& urls) {
  const QList<QUrl> accepted = StatusItemDropFilter::recordings(urls);
  if (accepted.isEmpty()) return false;
  runClosed([this, accepted] {
    if (actions_.transcribeRecordings) actions_.transcribeRecordings(accepted);
  });
  return true;
}

// The action runs in the same call, right after the panel is hidden. The content is still alive
// then, because close() only queues its removal, so QML handlers may call this. An action that was
// not set still closes the panel.
void MenuBarPanelController::runClosed(const std::function<void()>& action) {
  close();
  if (action) action();
}

void MenuBarPanelController::toggleRecording() { runClosed(actions_.toggleRecording); }
void MenuBarPanelController::pasteLast() { runClosed(actions_.pasteLast); }
void MenuBarPanelController::openSettings() { runClosed(actions_.openSettings); }

void MenuBarPanelController::openModels() {
  runClosed([this] {
    if (actions_.openSettingsSection) actions_.openSettingsSection(QStringLiteral("Models"));
  });
}

void MenuBarPanelController::setShowsAtAllTimes(bool on) {
  // Asking for the value already in force skips the action but still emits below.
  if (on != state_.showsPellumarAtAllTimes() && actions_.setShowsAtAllTimes) actions_.setShowsAtAllTimes(on);
  // The switch shows the state's flag, whatever the action made of it.
  emit dictationStateChanged();
}

void MenuBarPanelController::copyText(const QString& text) {
  // An empty text leaves the clipboard as it was.
  if (text.isEmpty()) return;
  if (QClipboard* clipboard = QGuiApplication::clipboard()) clipboard->setText(text);
}

}  // namespace pellumar::app
