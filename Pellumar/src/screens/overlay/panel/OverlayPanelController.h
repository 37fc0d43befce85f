#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/state/AppState.h"
#include "flow/dictation/recording/DictationClock.h"
#include "screens/overlay/CapsuleWidths.h"
#include "flow/state/OverlayKind.h"
#include "screens/overlay/OverlayPlacement.h"
#include "screens/overlay/panel/FocusedWindowQuery.h"
#include "screens/overlay/panel/OverlayPanelWindow.h"
#include "screens/overlay/panel/OverlayScreens.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/overlay/OverlayDesktop.h"

namespace pellumar {
class SettingsStore;
}

namespace pellumar::app {

// The recording overlay's window on the desktop: shown and hidden (with a moment for the view's
// exit), kept in front on the desktop in front, placed on the screen of the user's focused
// window for the phase and the overlay settings, letting clicks through while the user dictates
// and taking the keyboard only for a review. Main thread; everything deferred runs on `clock`
// and does nothing once the controller is gone.
class OverlayPanelController final : public QObject {
  Q_OBJECT

 public:
  static constexpr std::array<double, 4> reassertDelays{0.15, 0.4, 0.9, 1.6};
  static constexpr double orderOutDelay = 0.28;
  // After another application became active, its windows have settled by then.
  static constexpr double activationDelay = 0.12;

  // A width of a text in the overlay's fonts: the notice in 12.5 pt semibold, live words and the
  // listening hint in 12 pt medium, an error's message in 11.5 pt medium, the language badge in
  // 10 pt bold.
  enum class TextStyle { notice, liveWords, error, badge };

  struct Services {
    AppState& state;
    const SettingsStore& defaults;
    DictationClock& clock;
    OverlayPanelWindow& panel;
    platform::OverlayDesktop& desktop;
    FocusedWindowQuery& focus;
    RequiredHook<OverlayScreenSet()> screens{"OverlayPanelController.Services.screens"};
    // The process of the application in front now.
    RequiredHook<std::optional<qint64>()> frontmostProcess{"OverlayPanelController.Services.frontmostProcess"};
    RequiredHook<double(const QString& text, TextStyle style)> measure{"OverlayPanelController.Services.measure"};
    // Gives the keyboard back to the application a review took it from.
    RequiredHook<void(std::optional<qint64> processIdentifier)> restoreTargetFocus{
        "OverlayPanelController.Services.restoreTargetFocus"};
  };

  // The focused window's screen, by its frame, with the process that owned the window.
  struct FocusedScreen {
    qint64 processIdentifier = 0;
    OverlayRect screenFrame;
  };

  OverlayPanelController(Services services, OverlayKind kind, bool reduceMotion, QObject* parent = nullptr);
  ~OverlayPanelController() override;

  OverlayKind kind() const { return kind_; }
  bool reduceMotion() const { return reduceMotion_; }
  bool isShowing() const { return isShowing_; }
  // The overlay is wanted: placed for the phase and brought in front on the desktop in front.
  void show();
  // Unwanted: the panel leaves the screen `orderOutDelay` later unless shown again by then.
  void hide();
  // Places the panel for the phase and the settings on the chosen screen.
  void positionOverlay();
  // The screen the notch peek opened on.
  void setNotchPeekScreen(std::optional<OverlayRect> screenFrame) { notchPeekScreen_ = screenFrame; }
  // Takes the keyboard from the panel before the text goes to its target; whether the panel held it.
  bool releaseKeyboardFocus();
  // The window became visible to the window manager (it keeps the states asked for before).
  void panelMapped();

  const std::optional<FocusedScreen>& focusedScreen() const { return focusedScreen_; }
  int focusedScreenQuery() const { return focusedScreenQuery_; }
  const std::optional<OverlayRect>& positionedScreen() const { return positionedScreen_; }
  const std::optional<WidthRange>& liveWidthBounds() const { return liveWidthBounds_; }
  // Re-reads the focused window's screen; its answer arrives later.
  void refreshFocusedScreen();
  // The overlay is on screen (from show() until the panel is ordered out); hidden views pause.
  bool isOnScreen() const { return onScreen_; }

 signals:
  void onScreenChanged(bool onScreen);

 private:
  struct Seen {
    DictationPhase::Kind phase = DictationPhase::Kind::idle;
    bool livePreviewEnabled = false;
    bool notchPeekVisible = false;
    QString transcript;
    std::optional<QString> listeningHint;
    std::optional<QString> badge;
  };

  bool isPanelOnActiveSpace();
  void orderFrontOnEveryDesktop();
  void scheduleSpaceReassertions();
  void cancelPendingReassertions();
  void setOnScreen(bool onScreen);
  void stateChanged();
  void schedulePreviewOrPhase();
  void previewOrPhaseChanged();
  void notchPeekChanged();
  // The live words or the hint before them changed: the capsule follows what the row shows.
  void listeningRowChanged();
  void updateMouseHandling(DictationPhase::Kind phase);
  void focusAnswered(int query, std::optional<platform::FocusedWindow> window);
  CapsuleWidthInputs widthInputs() const;
  // The language badge's label while the listening row shows one.
  std::optional<QString> listeningBadge() const;
  void apply(const OverlayPlacement::Placement& placement, double primaryHeight);
  void setFrame(const OverlayRect& frame, bool animated, double primaryHeight);

  Services services_;
  OverlayKind kind_;
  bool reduceMotion_;
  bool isShowing_ = false;
  std::unique_ptr<DictationClock::Scheduled> pendingOrderOut_;
  std::unique_ptr<DictationClock::Scheduled> pendingFloatingShrink_;
  std::vector<std::unique_ptr<DictationClock::Scheduled>> reassertWorkItems_;
  // The reactions to the state that run on a later turn of the main loop, and the refresh after
  // another window became active.
  std::unique_ptr<DictationClock::Scheduled> pendingPreviewOrPhase_;
  std::unique_ptr<DictationClock::Scheduled> pendingNotchPeek_;
  std::unique_ptr<DictationClock::Scheduled> pendingActivation_;
  bool onScreen_ = false;
  std::optional<FocusedScreen> focusedScreen_;
  int focusedScreenQuery_ = 0;
  std::optional<OverlayRect> positionedScreen_;
  std::optional<OverlayRect> notchPeekScreen_;
  std::optional<WidthRange> liveWidthBounds_;
  Seen seen_;
  // The panel took the keyboard for a review, from this process.
  bool holdsKeyboard_ = false;
  std::optional<qint64> keyboardTakenFrom_;
};

}  // namespace pellumar::app
