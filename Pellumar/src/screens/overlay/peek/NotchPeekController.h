#pragma once

#include <QDateTime>
#include <QObject>
#include <QRectF>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

#include "flow/dictation/recording/DictationClock.h"
#include "screens/overlay/OverlayGeometry.h"
#include "screens/overlay/panel/OverlayScreens.h"
#include "screens/overlay/peek/HotZonePanel.h"
#include "pellumar/core/base/RequiredHook.h"
#include "pellumar/platform/overlay/PointerZone.h"

namespace pellumar::app {

// The peek at the last dictation: while enabled, an invisible hot zone lies over the camera
// housing of every screen that has one; resting the pointer in a zone for `dwellSeconds` opens
// the peek, and once open it closes `exitAfterSeconds` after the pointer has left both the zones
// and the shown peek (checked every `exitTickSeconds`), or at once when it may no longer be open.
// Opening and closing are told through `onOpen` and `onClose`. Main thread; every timer runs on
// the clock and dies with the controller.
class NotchPeekController final : public QObject {
 public:
  static constexpr double dwellSeconds = 0.4;
  static constexpr double exitTickSeconds = 0.1;
  static constexpr double exitAfterSeconds = 0.3;

  // Where the zones go and where the pointer is.
  struct Desktop {
    // The screens with their camera housings, and the pointer, in the placement space.
    RequiredHook<OverlayScreenSet()> screens{"NotchPeekController.Desktop.screens"};
    // An invisible zone over a rectangle of the desktop's pixels.
    RequiredHook<std::unique_ptr<platform::PointerZone>(const QRect& pixels)> makeZone{
        "NotchPeekController.Desktop.makeZone"};
  };
  // Qt's screens with the housings `housings` reports (none on this desktop) and the window
  // system's zones.
  static Desktop thisDesktop(ScreenCameraHousingSource housings);

  // Zones follow every change of the screens from then on.
  NotchPeekController(DictationClock& clock, Desktop desktop, QObject* parent = nullptr);
  ~NotchPeekController() override;

  // Called with the screen of the zone the pointer rests in when the peek opens.
  RequiredHook<void(const OverlayScreen& screen)> onOpen{"NotchPeekController.onOpen"};
  RequiredHook<void()> onClose{"NotchPeekController.onClose"};
  // Asked before opening and at every check while open.
  RequiredHook<bool()> canOpen{"NotchPeekController.canOpen"};
  // The shown peek's frame in Qt's screen coordinates, which counts as inside.
  RequiredHook<std::optional<QRectF>()> openFrame{"NotchPeekController.openFrame"};

  // Whether any of the screens has a camera housing for a zone.
  static bool isAvailable(const OverlayScreenSet& screens);

  bool isEnabled() const { return isEnabled_; }
  // The setting's value: a change rebuilds the zones, and turning it off closes the peek first.
  void setEnabled(bool enabled);
  bool isOpen() const { return isOpen_; }
  // Ends a pending dwell and an open peek; telling `onClose` only when it was open.
  void close();
  // One zone per screen with a camera housing while enabled, none otherwise; an open peek stays.
  void rebuildZones();

  const std::vector<std::unique_ptr<HotZonePanel>>& zones() const { return zones_; }

 private:
  void observeScreens();
  void pointerEntered(const OverlayScreen& screen);
  void open(const OverlayScreen& screen);
  void scheduleExitCheck();
  void checkPointer();

  DictationClock& clock_;
  Desktop desktop_;
  bool isEnabled_ = false;
  bool isOpen_ = false;
  std::vector<std::unique_ptr<HotZonePanel>> zones_;
  std::unique_ptr<DictationClock::Scheduled> dwellWork_;
  std::unique_ptr<DictationClock::Scheduled> exitTimer_;
  std::optional<QDateTime> outsideSince_;
};

}  // namespace pellumar::app
