/*
 * Shows the hold-to-delete machine to QML. The face's input goes through the invokable methods
 * straight into the machine, and the getters work out their values from the machine or the stored
 * settings at each read. A deletion is only asked for here: the machine learns how it ended
 * through finishDeletion().
 */
#pragma once

#include <QObject>
#include <QString>
#include <QtQml/qqmlregistration.h>
#include <memory>

#include "pellumar/core/concurrency/MainLoopOneShotTimer.h"
#include "pellumar/core/design/HoldToDeleteMachine.h"

namespace pellumar::design {

// The hold-to-delete button's state for its QML face: the machine on the main loop's timers.
// The face reports the pointer, keys and accessibility action; it runs the caller's deletion on
// deletionRequested() and reports its end with finishDeletion().
class VornHoldToDeleteState : public QObject {
  Q_OBJECT
  QML_ELEMENT

  Q_PROPERTY(double holdDuration READ holdDuration WRITE setHoldDuration NOTIFY changed)
  Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY changed)
  Q_PROPERTY(bool reduceMotion READ reduceMotion WRITE setReduceMotion NOTIFY changed)
  Q_PROPERTY(QString label MEMBER label_ NOTIFY changed)
  Q_PROPERTY(QString doneLabel MEMBER doneLabel_ NOTIFY changed)
  Q_PROPERTY(QString state READ state NOTIFY changed)
  Q_PROPERTY(bool keycapPressed READ keycapPressed NOTIFY changed)
  Q_PROPERTY(double fillTarget READ fillTarget NOTIFY changed)
  Q_PROPERTY(int fillMilliseconds READ fillMilliseconds NOTIFY changed)
  // "immediate", "linear" or "easeOut".
  Q_PROPERTY(QString fillCurve READ fillCurve NOTIFY changed)
  Q_PROPERTY(QString caption READ caption NOTIFY changed)
  Q_PROPERTY(QString accessibleName READ accessibleName NOTIFY changed)
  Q_PROPERTY(QString accessibleHint READ accessibleHint CONSTANT)
  Q_PROPERTY(QString symbol READ symbol NOTIFY changed)

 public:
  // Builds the first machine, so machine_ is set from then on and the getters use it without a
  // check.
  explicit VornHoldToDeleteState(QObject* parent = nullptr);

  double holdDuration() const { return holdDuration_; }
  // A different duration replaces the machine, and a hold under way is lost with it. The other
  // setters change the machine in place.
  void setHoldDuration(double seconds);
  bool enabled() const { return enabled_; }
  void setEnabled(bool enabled);
  bool reduceMotion() const { return reduceMotion_; }
  void setReduceMotion(bool reduceMotion);

  QString state() const;
  bool keycapPressed() const { return machine_->keycapPressed(); }
  double fillTarget() const { return machine_->fill().target; }
  // Seconds become whole milliseconds, with any fraction cut off: 0.25 gives 250 and 0.0015 gives
  // 1.
  int fillMilliseconds() const { return static_cast<int>(machine_->fill().seconds * 1000); }
  QString fillCurve() const;
  // The labels live in this class and are passed in at each call, so a new label needs no rebuild.
  QString caption() const { return machine_->caption(label_, doneLabel_); }
  QString accessibleName() const { return machine_->accessibleName(label_, doneLabel_); }
  QString accessibleHint() const { return HoldToDeleteMachine::accessibleHint(); }
  QString symbol() const { return machine_->symbol(); }

  Q_INVOKABLE void pointerMoved(double dx, double dy) { machine_->pointerMoved(dx, dy); }
  Q_INVOKABLE void pointerReleased() { machine_->pointerReleased(); }
  // Qt key code and whether the press is down (false: released) or an auto-repeat.
  Q_INVOKABLE bool handleKey(int key, bool pressed, bool autoRepeat);
  Q_INVOKABLE void accessibilityDelete() { machine_->accessibilityDelete(); }
  Q_INVOKABLE void leftScreen() { machine_->leftScreen(); }
  Q_INVOKABLE void finishDeletion(bool succeeded) { machine_->actionFinished(succeeded); }

 signals:
  // The one notify signal of the properties that can change: whichever of them changed, bindings
  // on the others are evaluated again as well.
  void changed();
  void deletionRequested();

 private:
  // Cancels both timers, makes a new machine with the current duration and gives it enabled_ and
  // reduceMotion_ again.
  void rebuild();

  double holdDuration_ = 1.1;
  // This flag and the next repeat what the machine was told, so that rebuild() can hand them to
  // its successor.
  bool enabled_ = true;
  bool reduceMotion_ = false;
  QString label_;
  QString doneLabel_;
  // Both timers must stay declared before machine_, which is built on them: members are destroyed
  // in reverse order, so the machine goes first.
  MainLoopOneShotTimer holdTimer_;
  MainLoopOneShotTimer doneTimer_;
  std::unique_ptr<HoldToDeleteMachine> machine_;
};

}  // namespace pellumar::design
