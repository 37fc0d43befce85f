#include "flow/trigger/DesktopHoldShortcut.h"

#include <algorithm>
#include <utility>

namespace pellumar::app {

DesktopHoldShortcut::DesktopHoldShortcut(TriggerClock clock, QObject* parent) : QObject(parent), clock_(std::move(clock)) {}

void DesktopHoldShortcut::setEnabled(bool enabled) {
  if (enabled == enabled_) return;
  enabled_ = enabled;
  if (!enabled) lost();
}

void DesktopHoldShortcut::desktopActivated(quint64 desktopMs) {
  // A desktop repeats Activated while the keys stay down on some setups: one press only.
  if (!enabled_ || pressedAt_) return;
  pressedAt_ = clock_();
  pressedDesktopMs_ = desktopMs;
  emit pressed(*pressedAt_);
}

void DesktopHoldShortcut::desktopDeactivated(quint64 desktopMs) {
  if (!pressedAt_) return;
  const double now = clock_();
  const double pressedAt = *std::exchange(pressedAt_, std::nullopt);
  double at = now;
  // The desktop's own measure of the hold, when both times are there and agree with ours: a
  // release can never come before its press nor after the moment it arrived.
  if (desktopMs != 0 && pressedDesktopMs_ != 0 && desktopMs >= pressedDesktopMs_) {
    at = std::clamp(pressedAt + double(desktopMs - pressedDesktopMs_) / 1000.0, pressedAt, now);
  }
  emit released(at);
}

void DesktopHoldShortcut::lost() {
  if (!std::exchange(pressedAt_, std::nullopt)) return;
  emit cancelled();
}

}  // namespace pellumar::app

// The meta-object code is compiled with the class (Pellumar/CMakeLists.txt says why).
#include "moc_DesktopHoldShortcut.cpp"
