#pragma once

#include <QAbstractAnimation>
#include <QtQml/qqmlregistration.h>

namespace pellumar::app {

// Tells `stepped` once, on the next step of Qt's animation timer after `request()`: a change made
// then lands in the frame that step draws anyway, together with everything else that moves,
// rather than asking the window for a frame of its own a few milliseconds before it. Requests
// made before that step are told together, once.
//
//   NextAnimationStep { id: nextStep; onStepped: words.transcript = strip.transcript }
//   onTranscriptChanged: nextStep.request()
class NextAnimationStep : public QAbstractAnimation {
  Q_OBJECT
  QML_ELEMENT
  Q_PROPERTY(bool pending READ pending NOTIFY pendingChanged)

 public:
  explicit NextAnimationStep(QObject* parent = nullptr);

  int duration() const override { return -1; }
  // Whether a request waits for its step.
  bool pending() const { return armed_; }

  Q_INVOKABLE void request();

 signals:
  void stepped();
  void pendingChanged();

 protected:
  void updateCurrentTime(int currentTime) override;

 private:
  // Set once the animation runs: the time it is given while it starts is not a step.
  bool armed_ = false;
};

}  // namespace pellumar::app
