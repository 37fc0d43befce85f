#include "screens/settingswindow/SettingsWindowController.h"

#include <QGuiApplication>
#include <QQmlApplicationEngine>
#include <QScreen>
#include <QTimer>

#include "DesignSystem.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"

PELLUMAR_LOG_CATEGORY(settingsWindowLog, "SettingsWindow")

namespace pellumar::app {

namespace {
QSize frameSize(QSize content, const QMargins& margins) {
  return {content.width() + margins.left() + margins.right(), content.height() + margins.top() + margins.bottom()};
}

// The screen the window is on, else the primary one; none on a display without screens.
QScreen* screenOf(const QWindow* window) {
  if (window && window->screen()) return window->screen();
  return QGuiApplication::primaryScreen();
}

void runAsTask(QObject* context, const RequiredHook<void()>& step) {
  QTimer::singleShot(0, context, [&step] { step(); });
}
}  // namespace

SettingsWindowController::SettingsWindowController(SettingsStore& standardStore, SettingsNotifications& notifications,
                                                   Hooks hooks, QObject* parent)
    : QObject(parent),
      notifications_(notifications),
      hooks_(std::move(hooks)),
      root_(std::make_unique<SettingsRootModel>(
          standardStore, notifications,
          std::make_unique<ModelMismatchToast>(std::make_unique<MainLoopOneShotTimer>(),
                                               std::make_unique<MainLoopOneShotTimer>()))) {
  // Delivered on the main loop, after whatever made the window visible has finished.
  connect(
      &presence_, &WindowPresence::isOnScreenChanged, this,
      [this](bool onScreen) {
        if (!onScreen) return;
        if (centresWhenMapped_) {
          // The first placement could not know the frame the window manager adds; now it does.
          centresWhenMapped_ = false;
          fit(frameSize(SettingsWindowFit::preferredContentSize, window_->frameMargins()), true);
        }
        if (dictationDataIsStale_) reloadDictationData();
      },
      Qt::QueuedConnection);
}

SettingsWindowController::~SettingsWindowController() {
  // The window belongs to the engine; it goes first, while the models it shows still exist. A
  // window hides while it is destroyed: that is no close to report, and by then the window is only
  // half an object.
  presence_.track(nullptr);
  if (window_) disconnect(window_, nullptr, this, nullptr);
  engine_.reset();
}

bool SettingsWindowController::buildWindow() {
  if (window_) return true;
  if (engine_) return false;  // loading failed once; the log said why
  engine_ = std::make_unique<QQmlApplicationEngine>();
  design::DesignSystem::addImportPath(*engine_);
  // Set before the window loads, which would otherwise hand the engine the window's own.
  engine_->setIncubationController(&incubation_);
  engine_->setInitialProperties({
      {QStringLiteral("root"), QVariant::fromValue(static_cast<QObject*>(root_.get()))},
      {QStringLiteral("windowLayout"), QVariant::fromValue(static_cast<QObject*>(&layout_))},
      {QStringLiteral("presence"), QVariant::fromValue(static_cast<QObject*>(&presence_))},
      {QStringLiteral("modelsPage"), QVariant::fromValue(static_cast<QObject*>(modelsPage_.get()))},
      {QStringLiteral("dictationPage"), QVariant::fromValue(static_cast<QObject*>(dictationPage_.get()))},
      {QStringLiteral("onboarding"), QVariant::fromValue(onboarding_.data())},
      {QStringLiteral("settings"), QVariant::fromValue(settings_.data())},
      {QStringLiteral("shortcuts"), QVariant::fromValue(shortcuts_.data())},
  });
  connect(engine_.get(), &QQmlApplicationEngine::warnings, this, [](const QList<QQmlError>& warnings) {
    for (const auto& warning : warnings) qCWarning(settingsWindowLog, "%s", qUtf8Printable(warning.toString()));
  });
  engine_->load(QUrl(windowSource));
  const auto objects = engine_->rootObjects();
  window_ = objects.isEmpty() ? nullptr : qobject_cast<QQuickWindow*>(objects.first());
  if (!window_) {
    qCWarning(settingsWindowLog, "The settings window could not be built from %s", qUtf8Printable(windowSource));
    return false;
  }
  window_->setTitle(windowTitle);
  presence_.track(window_);
  connect(window_, &QWindow::visibleChanged, this, [this](bool visible) {
    if (!visible) windowWillClose();
  });
  connect(window_, &QWindow::screenChanged, this, [this] { windowDidChangeScreen(); });
  root_->windowAppeared();
  return true;
}

void SettingsWindowController::useModelManager(ModelManagerViewModel& manager, SettingsStore& defaults,
                                               SettingsViewModel* settings) {
  useModelsPage(ModelsPageModel::forModelManager(manager, defaults, settings));
  if (settings) useFormattingPage(FormattingPageModel::forModelManager(manager, defaults, *settings));
}

void SettingsWindowController::useFormattingPage(std::unique_ptr<FormattingPageModel> page) {
  root_->setFormatting(page.get());
  formattingPage_ = std::move(page);
}

void SettingsWindowController::useOverviewPage(std::unique_ptr<OverviewScreen> page) {
  if (page) {
    page->setNavigate([root = root_.get()](OverviewDestination destination) {
      root->navigate(SettingsSections::toString(destination));
    });
  }
  root_->setOverview(page.get());
  overviewPage_ = std::move(page);
}

void SettingsWindowController::useHistoryPage(std::unique_ptr<HistoryPageModel> page) {
  root_->setHistoryPage(page.get());
  historyPage_ = std::move(page);
}

void SettingsWindowController::useAudioHistoryPage(std::unique_ptr<AudioHistoryPageModel> page) {
  root_->setAudioHistoryPage(page.get());
  audioHistoryPage_ = std::move(page);
}

void SettingsWindowController::show(bool animatedForLaunch) {
  hooks_.beginWatchingPermissions();
  reloadDictationData();
  // The Audio tab stays built while the window is hidden: what was recorded meanwhile is read now.
  if (audioHistoryPage_ && window_) audioHistoryPage_->audio().refresh();
  if (!buildWindow()) return;
  updateMinimumWindowSize();
  if (!hasCenteredWindow_) {
    fit(frameSize(SettingsWindowFit::preferredContentSize, window_->frameMargins()), true);
    hasCenteredWindow_ = true;
    centresWhenMapped_ = true;
  }
  presentLaunch(animatedForLaunch);
}

void SettingsWindowController::openSection(const QString& sectionName) {
  show(false);
  notifications_.postShowSettingsSection(sectionName);
}

void SettingsWindowController::reloadDictationData() {
  dictationDataIsStale_ = false;
  runAsTask(this, hooks_.refreshHistory);
  runAsTask(this, hooks_.refreshInsights);
  runAsTask(this, hooks_.refreshVoiceProfile);
}

void SettingsWindowController::dictationDataChanged() {
  if (presence_.isOnScreen()) {
    reloadDictationData();
  } else {
    dictationDataIsStale_ = true;
  }
}

void SettingsWindowController::setOnboardingPresented(bool presented) {
  if (presented == root_->onboardingPresented()) return;
  root_->setOnboardingPresented(presented);
  if (!window_) return;
  updateMinimumWindowSize();
  fit(window_->frameGeometry().size(), false);
}

void SettingsWindowController::updateMinimumWindowSize() {
  if (!window_) return;
  QScreen* screen = screenOf(window_);
  if (!screen) return;
  const QSize minimum = SettingsWindowFit::minimumContentSize(screen->availableGeometry(), window_->frameMargins(),
                                                              root_->onboardingPresented());
  layout_.setMinimumContentSize(minimum);
  // Qt's Wayland client holds a window at its minimum size whatever the compositor configures, and
  // a tiling compositor (sway) then crops the surface at the tile's edge: there the page scrolls in
  // the size the compositor gives instead, and the minimum stays the layout's only.
  window_->setMinimumSize(QGuiApplication::platformName().startsWith(QLatin1String("wayland")) ? QSize(0, 0) : minimum);
}

void SettingsWindowController::fit(QSize preferredFrameSize, bool center) {
  if (!window_ || window_->windowStates().testFlag(Qt::WindowFullScreen)) return;
  QScreen* screen = screenOf(window_);
  if (!screen) return;
  updateMinimumWindowSize();
  const QMargins margins = window_->frameMargins();
  SettingsWindowFit::FitRequest request;
  request.currentFrame = window_->frameGeometry();
  request.frameMargins = margins;
  request.preferredFrameSize = preferredFrameSize;
  request.minimumContentSize = layout_.minimumContentSize();
  request.availableGeometry = screen->availableGeometry();
  request.center = center;
  const auto frame = SettingsWindowFit::fittedFrame(request);
  if (!frame) return;
  // Placed by its content, from the frame margins just read: Qt on X11 hands a frame position to
  // the window manager as the content's when the window has static gravity (Qt's choice), which
  // put the title bar above the screen's top edge (a frame at y = -10 for a fit to y = 12).
  window_->setPosition(frame->topLeft() + QPoint(margins.left(), margins.top()));
  window_->resize(frame->width() - margins.left() - margins.right(), frame->height() - margins.top() - margins.bottom());
}

void SettingsWindowController::windowWillClose() {
  finishLaunch();
  hooks_.hideOnboardingTest();
  // A recording heard on the Audio tab ends with the window, as it does when the tab is left.
  if (audioHistoryPage_) audioHistoryPage_->disappeared();
  // So does a microphone check: left running it would hold the microphone and refuse dictations.
  if (dictationPage_) dictationPage_->audio().disappeared();
  hooks_.cancelShortcutCapture();
  hooks_.endWatchingPermissions();
}

void SettingsWindowController::windowDidChangeScreen() {
  if (!window_) return;
  updateMinimumWindowSize();
  fit(window_->frameGeometry().size(), false);
}

void SettingsWindowController::presentLaunch(bool animated) {
  finishLaunch();
  const bool animates = animated && !window_->property("reduceMotion").toBool();
  if (animates) window_->setOpacity(0);
  // Shown again from the tray, a minimised window comes back rather than staying in the taskbar.
  if (window_->windowStates().testFlag(Qt::WindowMinimized))
    window_->setWindowStates(window_->windowStates() & ~Qt::WindowMinimized);
  window_->show();
  window_->raise();
  window_->requestActivate();
  if (animates) QMetaObject::invokeMethod(window_, "playLaunch");
}

void SettingsWindowController::finishLaunch() {
  if (!window_) return;
  QMetaObject::invokeMethod(window_, "finishLaunch");
}

}  // namespace pellumar::app
