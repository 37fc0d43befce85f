#pragma once

#include <QObject>
#include <QtGlobal>
#include <optional>

#include "flow/trigger/TriggerClock.h"

namespace pellumar::app {

// The hold key where the desktop binds it itself (its GlobalShortcuts portal, on Wayland): the
// shortcut's Activated and Deactivated are the key going down and up, told as the hold key's
// watcher tells them, so that the same hold handler and gesture rules apply. The desktop's times
// are milliseconds on a clock of its own; the press counts at the moment it arrives and the
// release as long after it as the desktop measured, so that a tap is a tap even when the two
// signals reach us late or together. Main thread.
class DesktopHoldShortcut final : public QObject {
  Q_OBJECT

 public:
  explicit DesktopHoldShortcut(TriggerClock clock = monotonicSeconds, QObject* parent = nullptr);

  // While off, the shortcut does nothing; turned off while held, the hold is given up.
  void setEnabled(bool enabled);
  bool isEnabled() const { return enabled_; }
  bool isDown() const { return pressedAt_.has_value(); }

  // The desktop's signals for the hold shortcut; `desktopMs` 0 means it gave no time.
  void desktopActivated(quint64 desktopMs);
  void desktopDeactivated(quint64 desktopMs);
  // The desktop's shortcut went away (bound anew, its session gone): a held press is lost.
  void lost();

 signals:
  // On the trigger clock, as the hold key's watcher reports them.
  void pressed(double at);
  void released(double at);
  void cancelled();

 private:
  TriggerClock clock_;
  bool enabled_ = false;
  std::optional<double> pressedAt_;
  quint64 pressedDesktopMs_ = 0;
};

}  // namespace pellumar::app
