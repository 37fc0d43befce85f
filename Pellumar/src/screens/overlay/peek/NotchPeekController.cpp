/*
 * Turns pointer entries into a peek that opens and closes. An entry starts a dwell timer; when it
 * fires, the pointer is read afresh and the peek opens if a zone holds it. While open, a timer
 * that rearms itself samples the pointer and closes the peek once it has stayed outside long
 * enough. The controller holds the handles of both timers, and resetting a handle cancels its
 * timer.
 */
#include "screens/overlay/peek/NotchPeekController.h"

#include <QGuiApplication>
#include <QScreen>
#include <algorithm>
#include <cmath>

namespace pellumar::app {

namespace {

// Half-open on both axes, so a point on the edge two adjoining rectangles share belongs to only
// one of them.
bool contains(const OverlayRect& rect, double x, double y) {
  return x >= rect.minX() && x < rect.maxX() && y >= rect.minY() && y < rect.maxY();
}

}  // namespace

NotchPeekController::Desktop NotchPeekController::thisDesktop(ScreenCameraHousingSource housings) {
  Desktop desktop;
  desktop.screens = [housings = std::move(housings)] { return readOverlayScreens(housings); };
  desktop.makeZone = [](const QRect& pixels) { return platform::makePointerZone(pixels); };
  return desktop;
}

NotchPeekController::NotchPeekController(DictationClock& clock, Desktop desktop, QObject* parent)
    : QObject(parent), clock_(clock), desktop_(std::move(desktop)) {
  observeScreens();
}

NotchPeekController::~NotchPeekController() {
  // Nothing pending may run into the zones as they go.
  dwellWork_.reset();
  exitTimer_.reset();
}

void NotchPeekController::observeScreens() {
  auto* gui = qobject_cast<QGuiApplication*>(QCoreApplication::instance());
  // Without a GUI application there are no screens to follow, and zones change only through
  // setEnabled() or a direct rebuildZones().
  if (!gui) return;
  const auto watch = [this](QScreen* screen) {
    connect(screen, &QScreen::geometryChanged, this, &NotchPeekController::rebuildZones);
    connect(screen, &QScreen::availableGeometryChanged, this, &NotchPeekController::rebuildZones);
  };
  for (QScreen* screen : QGuiApplication::screens()) watch(screen);
  connect(gui, &QGuiApplication::screenAdded, this, [this, watch](QScreen* screen) {
    watch(screen);
    rebuildZones();
  });
  connect(gui, &QGuiApplication::screenRemoved, this, &NotchPeekController::rebuildZones);
  connect(gui, &QGuiApplication::primaryScreenChanged, this, &NotchPeekController::rebuildZones);
}

bool NotchPeekController::isAvailable(const OverlayScreenSet& screens) {
  return std::any_of(screens.screens.begin(), screens.screens.end(),
                     [](const OverlayScreen& screen) { return screen.cameraHousing.has_value(); });
}

void NotchPeekController::setEnabled(bool enabled) {
  if (enabled == isEnabled_) return;
  isEnabled_ = enabled;
  if (!enabled) close();
  rebuildZones();
}

void NotchPeekController::rebuildZones() {
  for (auto& zone : zones_) zone->orderOut();
  zones_.clear();
  if (!isEnabled_) return;
  const OverlayScreenSet set = desktop_.screens();
  const double ratio = set.devicePixelRatio > 0 ? set.devicePixelRatio : 1;
  for (const OverlayScreen& screen : set.screens) {
    if (!screen.cameraHousing) continue;
    const QRectF geometry = toWindowGeometry(*screen.cameraHousing, set.primaryHeight);
    // Rounds outward to whole pixels so that no part of the housing is left uncovered: at ratio
    // 1.5, x from 101 to 200 scales to 151.5 to 300 and becomes 151 to 300.
    const QRect pixels = QRectF(geometry.topLeft() * ratio, geometry.size() * ratio).toAlignedRect();
    auto zone = std::make_unique<HotZonePanel>(*screen.cameraHousing, screen, desktop_.makeZone(pixels));
    zone->onEnter = [this](const OverlayScreen& entered) { pointerEntered(entered); };
    zone->onExit = [this] {
      // Leaving a zone ends only a dwell. An open peek is left to the timed check, which lets the
      // pointer travel from the zone into the peek.
      if (!isOpen_) dwellWork_.reset();
    };
    zone->orderFront();
    zones_.push_back(std::move(zone));
  }
}

void NotchPeekController::pointerEntered(const OverlayScreen&) {
  if (isOpen_) return;
  // Replacing the handle restarts the dwell, so entering another zone counts the full time again.
  dwellWork_ = clock_.schedule(dwellSeconds, [this] {
    dwellWork_.reset();
    if (isOpen_ || !canOpen()) return;
    // The zone the pointer rests in now, which need not be the one it entered first.
    const OverlayScreenSet set = desktop_.screens();
    for (const auto& zone : zones_) {
      if (contains(zone->frame(), set.pointerX, set.pointerY)) return open(zone->zoneScreen());
    }
  });
}

void NotchPeekController::open(const OverlayScreen& screen) {
  isOpen_ = true;
  outsideSince_.reset();
  onOpen(screen);
  // onOpen may have closed it again.
  if (isOpen_) scheduleExitCheck();
}

void NotchPeekController::scheduleExitCheck() {
  exitTimer_ = clock_.schedule(exitTickSeconds, [this] {
    checkPointer();
    if (isOpen_) scheduleExitCheck();
  });
}

void NotchPeekController::checkPointer() {
  if (!canOpen()) return close();
  const OverlayScreenSet set = desktop_.screens();
  bool inside = std::any_of(zones_.begin(), zones_.end(),
                            [&](const auto& zone) { return contains(zone->frame(), set.pointerX, set.pointerY); });
  if (const auto frame = openFrame(); frame && !inside) {
    // The frame comes in Qt's y-down coordinates and is flipped into the placement space, where
    // the pointer is given.
    inside = contains(fromWindowGeometry(*frame, set.primaryHeight), set.pointerX, set.pointerY);
  }
  if (inside) {
    outsideSince_.reset();
    return;
  }
  const QDateTime now = clock_.now();
  // The first check outside only notes the time. With a check every 0.1 s and a limit of 0.3 s,
  // the peek closes about three checks later; a single check inside starts the count over.
  if (!outsideSince_) {
    outsideSince_ = now;
    return;
  }
  if (outsideSince_->msecsTo(now) >= std::llround(exitAfterSeconds * 1000)) close();
}

void NotchPeekController::close() {
  dwellWork_.reset();
  exitTimer_.reset();
  outsideSince_.reset();
  if (!isOpen_) return;
  // The flag falls before the hook runs, so a close() called from within onClose returns early and
  // does not tell it twice.
  isOpen_ = false;
  onClose();
}

}  // namespace pellumar::app
