#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "flow/state/AppState.h"
#include "flow/state/HUDNotice.h"
#include "flow/dictation/recording/DictationClock.h"
#include "flow/state/OverlayKind.h"
#include "screens/overlay/OverlayNotifications.h"
#include "screens/overlay/panel/OverlayVisibility.h"
#include "screens/overlay/panel/RecordingOverlay.h"
#include "screens/overlay/peek/NotchPeekController.h"
#include "screens/overlay/view/LivePreviewOverlayView.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/core/settings/SettingsStore.h"

namespace pellumar::app {

// The application's one recording overlay and what brings it on and off the screen: the
// visibility rule applied to every change of the phase, the show-at-all-times choice, the notch
// peek and the notice; the delayed reveal of a hold start; the bar-size preview; the notices and
// their expiry; and the reactions to overlay settings and screen changes. Main thread; every
// timer runs on `clock`.
class OverlayWiring final : public QObject {
 public:
  static constexpr double sizePreviewSeconds = 1.5;

  // The overlay as the wiring drives it.
  class Overlay {
   public:
    virtual ~Overlay() = default;
    virtual OverlayKind kind() const = 0;
    virtual bool reduceMotion() const = 0;
    virtual bool isShowing() const = 0;
    virtual void show() = 0;
    virtual void hide() = 0;
    virtual void positionOverlay() = 0;
    // An overlay setting changed that needs no new overlay.
    virtual void preferencesChanged() {}
    // The overlay's window in Qt's screen coordinates.
    virtual QRectF frame() const { return {}; }
    // The screen the peek at the last dictation opened on, by its frame.
    virtual void setNotchPeekScreen(std::optional<OverlayRect>) {}
  };
  using OverlayFactory = std::function<std::unique_ptr<Overlay>(OverlayKind kind, bool reduceMotion)>;

  struct Services {
    AppState& state;
    // The identity's store, which holds the overlay and live-preview settings.
    const SettingsStore& defaults;
    DictationClock& clock;
    OverlayNotifications& notifications;
    RequiredHook<std::unique_ptr<Overlay>(OverlayKind kind, bool reduceMotion)> makeOverlay{
        "OverlayWiring.Services.makeOverlay"};
    // The overlay's motion choice now (its own setting, else the desktop's).
    RequiredHook<bool()> reduceMotion{"OverlayWiring.Services.reduceMotion"};
    // Live preview was switched on or off; the recording under way follows at once.
    RequiredHook<void(bool enabled)> livePreviewSwitched{"OverlayWiring.Services.livePreviewSwitched"};
    // Where the peek at the last dictation puts its zones (`NotchPeekController::thisDesktop`).
    NotchPeekController::Desktop peekDesktop{};
    // What besides the state keeps the peek shut: the recorder capturing, or the settings
    // capturing a shortcut, a hold key or a mouse button.
    RequiredHook<bool()> peekHeldShut{"OverlayWiring.Services.peekHeldShut"};
    // Fills the state's last dictation from the history, later.
    RequiredHook<void()> loadLastDictation{"OverlayWiring.Services.loadLastDictation"};
  };

  explicit OverlayWiring(Services services, QObject* parent = nullptr);
  ~OverlayWiring() override;

  // Builds the overlay and follows the state and the two overlay notifications from now on.
  void configureVornBar();
  // A new overlay in place of the current one.
  void makeOverlayController();
  // Applies the visibility rule to the state as it is now.
  void updateVornBarPresentation();

  // The hold key's start: while listening the overlay waits until then.
  void setHUDRevealNotBefore(std::optional<QDateTime> at);
  const std::optional<QDateTime>& hudRevealNotBefore() const { return revealNotBefore_; }
  // The hold locked into hands-free: no more waiting.
  void revealHUDNow();
  bool isRevealPending() const { return revealWork_ != nullptr; }

  // Shows `notice` for `seconds`. A newer notice replaces it and gets its own full time.
  void showHUDNotice(HUDNotice notice, double seconds);
  bool isNoticeExpiryPending() const { return noticeWork_ != nullptr; }

  void vornBarSizePreviewRequested();
  void endVornBarSizePreview();
  bool isSizePreviewShown() const { return sizePreviewShown_; }

  void overlayPreferencesChanged();
  void screenConfigurationChanged();

  // Null before configureVornBar().
  Overlay* overlay() { return overlay_.get(); }
  NotchPeekController* notchPeek() { return notchPeek_.get(); }
  // Closes the peek at the last dictation (a hold press, a notice, a paste from the peek).
  void closeNotchPeek();

  // Drives a RecordingOverlay built from `services` for each kind and motion choice.
  // Each overlay draws a content view of its own, made with it (its motion is fixed when built).
  using ContentFactory = std::function<std::unique_ptr<LivePreviewOverlayView>()>;
  static OverlayFactory recordingOverlays(RecordingOverlay::Services services, ContentFactory makeContent);

 private:
  struct Seen {
    DictationPhase::Kind phase = DictationPhase::Kind::idle;
    bool showsAtAllTimes = false;
    bool notchPeekVisible = false;
    bool hasNotice = false;
    friend bool operator==(const Seen&, const Seen&) = default;
  };
  Seen current() const;
  void stateChanged();
  void configureNotchPeek();
  void applyNotchPeekSetting();

  Services services_;
  std::unique_ptr<Overlay> overlay_;
  std::unique_ptr<NotchPeekController> notchPeek_;
  std::optional<Seen> seen_;
  std::optional<QDateTime> revealNotBefore_;
  std::unique_ptr<DictationClock::Scheduled> revealWork_;
  std::unique_ptr<DictationClock::Scheduled> noticeWork_;
  bool sizePreviewShown_ = false;
  std::unique_ptr<DictationClock::Scheduled> sizePreviewWork_;
};

// The overlay of a RecordingOverlay, as the wiring drives it.
class RecordingOverlayPresence final : public OverlayWiring::Overlay {
 public:
  // `content` is what the overlay's window draws; `overlay` must have been made over it.
  RecordingOverlayPresence(std::unique_ptr<LivePreviewOverlayView> content, std::unique_ptr<RecordingOverlay> overlay)
      : content_(std::move(content)), overlay_(std::move(overlay)) {}
  RecordingOverlay& recordingOverlay() { return *overlay_; }
  OverlayKind kind() const override { return overlay_->controller().kind(); }
  bool reduceMotion() const override { return overlay_->controller().reduceMotion(); }
  bool isShowing() const override { return overlay_->controller().isShowing(); }
  void show() override { overlay_->controller().show(); }
  void hide() override { overlay_->controller().hide(); }
  void positionOverlay() override { overlay_->controller().positionOverlay(); }
  QRectF frame() const override { return overlay_->window().frame(); }
  void setNotchPeekScreen(std::optional<OverlayRect> screenFrame) override {
    overlay_->controller().setNotchPeekScreen(screenFrame);
  }
  void preferencesChanged() override {
    if (content_) content_->settingsChanged();
  }

 private:
  // Declared first: the window that draws it goes before it.
  std::unique_ptr<LivePreviewOverlayView> content_;
  std::unique_ptr<RecordingOverlay> overlay_;
};

}  // namespace pellumar::app
