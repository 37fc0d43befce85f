#pragma once

#include <QObject>
#include <QPointer>
#include <QWindow>

namespace pellumar::app {

// Whether one window can be seen: it is visible, not minimised and exposed. A window wholly
// covered by others still counts as seen on X11, which does not tell that apart. Views that
// animate without end pause while it is false; dictation data is reloaded only while it is true.
// Main thread only.
class WindowPresence final : public QObject {
  Q_OBJECT
  Q_PROPERTY(bool isOnScreen READ isOnScreen NOTIFY isOnScreenChanged)

 public:
  using QObject::QObject;

  // Follows `window` from now on (and no other window); the flag is recomputed at once.
  void track(QWindow* window);
  bool isOnScreen() const { return isOnScreen_; }

  // The flag for a window in the given state.
  static bool counts(bool visible, Qt::WindowStates states, bool exposed);

 signals:
  // Only on a change of the flag.
  void isOnScreenChanged(bool isOnScreen);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void scheduleRecompute();
  void recompute();

  QPointer<QWindow> window_;
  bool isOnScreen_ = false;
  bool recomputeScheduled_ = false;
};

}  // namespace pellumar::app
