#pragma once

#include <QAbstractAnimation>
#include <QAnimationDriver>
#include <functional>
#include <memory>

namespace pellumar::app::testing {

// The clock of every Qt Quick animation in a program that draws pictures: while it is installed,
// animations move only when the program lets time pass, by whole frames, never with the wall
// clock. A picture taken after `letPass(ms)` shows what a user sees `ms` after the change, however
// loaded the machine is, and without waiting that long. QML's Timer, which Qt runs as an
// animation, keeps this clock too; C++ timers (`QTimer`) and the controls' own delays (a tool
// tip's, a press-and-hold's) keep the wall clock: a state that waits for one is waited for by its
// condition.
//
// Installed on the GUI thread, before or after the windows are made. Qt Quick must render on that
// thread (the basic render loop, which the offscreen platform and the software renderer use; a
// program on a real display asks for it with QSG_RENDER_LOOP=basic): a threaded render loop has a
// clock of its own for its animators and would not take this one.
class SteppedAnimationClock : public QAnimationDriver {
 public:
  // The frame of a 60 Hz display, the step the animations move by.
  static constexpr int frameMs = 16;

  SteppedAnimationClock();
  ~SteppedAnimationClock() override;
  SteppedAnimationClock(const SteppedAnimationClock&) = delete;
  SteppedAnimationClock& operator=(const SteppedAnimationClock&) = delete;

  // Lets `ms` of animation time pass, a frame at a time (the last one shorter when `ms` is no
  // whole number of frames): each frame the event loop handles what has been posted, the
  // animations move on, and every shown Qt Quick window polishes and renders, as a display would
  // have it do. Returns at once when `ms` is 0 or less, after the posted events are handled.
  void letPass(int ms);
  // Lets time pass a frame at a time until `condition` holds (checked before each frame), for a
  // state a motion brings about (a menu closed once its exit has run). False when it still does
  // not hold after `limitMs` of animation time.
  bool letPassUntil(const std::function<bool()>& condition, int limitMs);

  // The animation time let pass since the clock started.
  qint64 elapsed() const override;
  // One frame, for whoever advances a driver by itself.
  void advance() override;

 protected:
  void start() override;
  void stop() override;

 private:
  void step(int ms);
  static void takePosted();
  static void renderShownWindows();

  class KeepRunning;
  std::unique_ptr<KeepRunning> keepRunning_;
  qint64 elapsed_ = 0;
};

}  // namespace pellumar::app::testing
