// The tray icon's menu and the recording overlay.
#include "shell/PellumarApplication.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QPointer>

#include "DesignSystem.h"
#include "pellumar/core/base/Log.h"
#include "pellumar/platform/overlay/OverlayLayerSurface.h"
#include "pellumar/core/overlay/VornBarPreferences.h"
#include "screens/overlay/OverlayPreferences.h"
#include "screens/settingswindow/SettingsSection.h"

PELLUMAR_LOG_CATEGORY(overlayAssemblyLog, "Overlay")

namespace pellumar::app {

// Fills the menu's callbacks, readies the design system and then makes the status item, which
// stays hidden until configureTrayPanel shows it. The callbacks look up their controllers when
// they are called, so the menu can be made before objects such as the settings window exist.
void PellumarApplication::assembleMenus() {
  QPointer<PellumarApplication> self(this);
  StatusItem::Actions menu;
  menu.openSettings = [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->show(false);
  };
  menu.toggleRecording = [self] {
    if (self) self->controller_->toggleRecording();
  };
  menu.copyLastTranscript = [self] {
    if (self) self->copyLastTranscript();
  };
  menu.pasteLastTranscript = [self] {
    if (self) self->pasteLastTranscript();
  };
  menu.toggleEditSelection = [self] {
    if (self) self->controller_->toggleEditSelection();
  };
  menu.chooseRecordingsToTranscribe = [self] {
    if (self) self->chooseRecordingsToTranscribe();
  };
  menu.toggleShowsAtAllTimes = [self] {
    if (self) self->toggleShowsAtAllTimes();
  };
  menu.togglePanel = [self](const QRect& trayIcon, const QPoint& pointer) {
    if (self) self->toggleTrayPanel(trayIcon, pointer);
  };
  menu.menuWillShow = [self] {
    if (self) self->closeTrayPanel();
  };
  menu.toggleStatusMessage = [self] {
    if (!self) return;
    // The state toggles first and the item is then set from what the state reports, so the two
    // cannot disagree.
    self->state_->toggleStatusMessage(*self->identityDefaults_);
    self->statusItem_->setShowsStatusMessage(self->state_->showsStatusMessage());
  };
  menu.selectQuickLanguage = [self](int index) {
    if (self) self->languages_->selectQuickLanguage(index);
  };
  menu.quit = [self] {
    if (self) self->quit();
  };
  // These values can change while the menu is closed, without anything telling the status item, so
  // they are worked out again at each opening.
  menu.menuWillOpen = [self] {
    if (!self) return;
    self->todayUsage_->menuWillOpen();
    self->statusItem_->setAutoPasteUnavailableReason(self->autoPasteUnavailableReason());
    self->refreshLanguageItems();
  };
  displayAccessibility_ = platform::makeDesktopDisplayAccessibility();
  desktopAppearance_ = platform::makeDesktopAppearance();
  // Only raw pointers are handed over; the two members keep ownership and must be made before this
  // call.
  design::DesignSystem::prepare(displayAccessibility_.get(), desktopAppearance_.get());
  // The overlay follows the desktop's motion setting unless it has one of its own, so a change of
  // the desktop's is an overlay setting change too.
  connect(displayAccessibility_.get(), &platform::DisplayAccessibility::reduceMotionChanged, &overlayNotifications_,
          &OverlayNotifications::postDidChange);
  statusItem_ = std::make_unique<StatusItem>(std::move(menu));
}

// The new value is the opposite of the state's, not of the stored one. With the state at false,
// true is written to the preferences, set in the state and then read back from it for the status
// item.
void PellumarApplication::toggleShowsAtAllTimes() {
  const bool showsAtAllTimes = !state_->showsPellumarAtAllTimes();
  VornBarPreferences::setShowsAtAllTimes(showsAtAllTimes, *identityDefaults_);
  state_->setShowsPellumarAtAllTimes(showsAtAllTimes);
  statusItem_->setShowsAtAllTimes(state_->showsPellumarAtAllTimes());
}

// Everything the item displays is set before show, so it does not appear with empty titles or an
// unchecked language list.
void PellumarApplication::configureTrayPanel() {
  statusItem_->setShowsAtAllTimes(state_->showsPellumarAtAllTimes());
  statusItem_->setShowsStatusMessage(state_->showsStatusMessage());
  statusItem_->setAutoPasteUnavailableReason(autoPasteUnavailableReason());
  refreshStartStopTitle();
  refreshLanguageItems();
  statusItem_->show();
}

// The title depends on both the capture and the dictation shortcut's name, so it has to be
// refreshed when either changes.
void PellumarApplication::refreshStartStopTitle() {
  statusItem_->setStartStopTitle(StatusItem::startStopTitle(
      recorder_->isCaptureRunning(), shortcuts_->configuration(ShortcutKind::dictation).displayName()));
}

// Rebuilds the whole language list rather than moving the check mark. The names keep the order of
// the quick profiles, so an index means the same entry in both.
void PellumarApplication::refreshLanguageItems() {
  const auto quick = languages_->quickLanguageProfiles();
  const auto& current = state_->languageProfile();
  QStringList names;
  // Stays -1 when the current profile is not among the quick ones, and then no entry is marked.
  int checked = -1;
  for (std::size_t index = 0; index < quick.size(); ++index) {
    names << quick[index].displayName(std::nullopt);
    // Language and output mode must both match, since two entries may share a language. With three
    // entries of which only the second matches both, checked becomes 1; if several match, the last
    // one wins.
    if (quick[index].inputLanguageCode == current.inputLanguageCode && quick[index].outputMode == current.outputMode)
      checked = static_cast<int>(index);
  }
  statusItem_->setLanguages(tr("Language: %1").arg(current.displayName(std::nullopt)), names, checked);
}

void PellumarApplication::configureOverlay() {
  // The overlay is a window: a run without a GUI application (the command-line tests) has none.
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // overlayWiring_ stays null after this return, which is why its users test it first.
  if (!gui) return;
  QPointer<PellumarApplication> self(this);
  RecordingOverlay::Services services{*state_, *identityDefaults_, clock_};
  services.frontmostProcess = [self]() -> std::optional<qint64> {
    if (!self || !self->pipeline_) return std::nullopt;
    return self->pipeline_->target().windows().frontmostProcess();
  };
  services.restoreTargetFocus = [self](std::optional<qint64> target) {
    // The result of the focus change is ignored: the callback is empty.
    if (self && self->pipeline_) self->pipeline_->target().focusDictationTarget(target, true, [](bool) {});
  };
  // No screen of this desktop reports a camera housing.
  services.cameraHousings = noScreenCameraHousing;
  // On a compositor with the layer shell the overlay is a layer surface at the top; elsewhere (X11,
  // GNOME) a frameless window.
  services.layerSurface = []() -> std::unique_ptr<platform::OverlayLayerSurface> {
    // A failure to make the surface on Wayland is logged and falls through to the null below,
    // which selects the plain window.
    if (QGuiApplication::platformName().startsWith(QLatin1String("wayland"))) {
      auto made = platform::makeOverlayLayerSurface();
      if (made) return std::move(made.value());
      qCInfo(overlayAssemblyLog, "the overlay is a window: %s", qUtf8Printable(made.error()));
    }
    return nullptr;
  };
  OverlayWiring::Services wiring{*state_, *identityDefaults_, clock_, overlayNotifications_};
  // The overlay's services are moved away here, so each of them has to be set before this line.
  wiring.makeOverlay = OverlayWiring::recordingOverlays(std::move(services),
                                                        [self] { return self ? self->makeOverlayView() : nullptr; });
  wiring.reduceMotion = [self] {
    // The desktop's value is passed as the one to use when the overlay has no setting of its own.
    return self &&
           OverlayPreferences::loadReduceMotion(*self->identityDefaults_, self->displayAccessibility_->reduceMotion());
  };
  wiring.livePreviewSwitched = [self](bool enabled) {
    if (self) self->controller_->livePreviewSwitched(enabled);
  };
  // The peek at the last dictation gets its zones only on a screen with a camera housing.
  wiring.peekDesktop = NotchPeekController::thisDesktop(noScreenCameraHousing);
  // True keeps the peek shut: during a capture, while a shortcut is being recorded, and also once
  // the application is gone. Before shortcutSettings_ exists, only the capture counts.
  wiring.peekHeldShut = [self] {
    return !self || self->recorder_->isCaptureRunning() ||
           (self->shortcutSettings_ && self->shortcutSettings_->model().isCapturingAnyShortcut());
  };
  wiring.loadLastDictation = [self] {
    if (auto* last = self ? self->lastDictationActions() : nullptr) last->loadLastDictationFromHistory();
  };
  // The member is assigned before configureVornBar runs, so code that reaches the overlay through
  // overlayWiring_ already finds it.
  overlayWiring_ = std::make_unique<OverlayWiring>(std::move(wiring));
  overlayWiring_->configureVornBar();
  // One handler serves the three signals below. Connecting with this as context also ends the
  // connections when the application object is destroyed.
  const auto screensChanged = [self] {
    if (self && self->overlayWiring_) self->overlayWiring_->screenConfigurationChanged();
  };
  connect(gui, &QGuiApplication::screenAdded, this, screensChanged);
  connect(gui, &QGuiApplication::screenRemoved, this, screensChanged);
  connect(gui, &QGuiApplication::primaryScreenChanged, this, screensChanged);
}

void PellumarApplication::showHUDNotice(HUDNotice notice, double seconds) {
  // Only the overlay shows a notice: a run without one has nowhere to put it.
  if (overlayWiring_) overlayWiring_->showHUDNotice(std::move(notice), seconds);
}

// Null without an overlay wiring, before an overlay is made, or when the current presence is of
// another type; the cast accepts a null pointer, so one test covers the last two.
RecordingOverlay* PellumarApplication::overlay() {
  auto* presence = overlayWiring_ ? dynamic_cast<RecordingOverlayPresence*>(overlayWiring_->overlay()) : nullptr;
  return presence ? &presence->recordingOverlay() : nullptr;
}

// Builds the view that the overlay wiring asks for. Its actions resolve the pipeline, the review
// keys and the settings window at the moment of use, so a view that outlives one of them does
// nothing instead of reaching a deleted object.
std::unique_ptr<LivePreviewOverlayView> PellumarApplication::makeOverlayView(QObject* parent) {
  QPointer<PellumarApplication> self(this);
  LivePreviewOverlayView::Actions actions;
  actions.confirmReview = [self] {
    if (self && self->pipeline_) self->pipeline_->review().confirmReview();
  };
  actions.discardReview = [self] {
    if (self && self->pipeline_) self->pipeline_->review().discardReview();
  };
  actions.reviewKeysWatched = [self] {
    return self && self->reviewAndCancelKeys_ && self->reviewAndCancelKeys_->isWatching();
  };
  actions.copyLastDictation = [self] {
    auto* last = self ? self->lastDictationActions() : nullptr;
    return last && last->copyLastDictation();
  };
  actions.pasteLastDictation = [self] {
    auto* last = self ? self->lastDictationActions() : nullptr;
    // The conditional produces an optional of its own, which the reference keeps alive. The text
    // therefore stays valid for insertAgain even if closing the peek changes the state.
    const auto& dictation = self ? self->state_->lastDictation() : std::nullopt;
    if (!last || !dictation || dictation->text.isEmpty()) return;
    if (self->overlayWiring_) self->overlayWiring_->closeNotchPeek();
    last->insertAgain(dictation->text);
  };
  actions.openModels = [self] {
    if (self && self->settingsWindow_) self->settingsWindow_->openSection(SettingsSections::toString(SettingsSection::models));
  };
  // Without a display accessibility object the desktop counts as not reducing motion.
  const bool desktopReducesMotion = displayAccessibility_ && displayAccessibility_->reduceMotion();
  // The view gets the overlay's resolved choice and the desktop's own value side by side. With the
  // desktop reducing motion and the overlay set not to, they are false and true.
  const LivePreviewOverlayView::Inputs inputs{
      OverlayKind::livePreviewPill, OverlayPreferences::loadReduceMotion(*identityDefaults_, desktopReducesMotion),
      desktopReducesMotion};
  return std::make_unique<LivePreviewOverlayView>(*state_, *identityDefaults_, clock_, inputs, std::move(actions),
                                                  parent);
}

}  // namespace pellumar::app
