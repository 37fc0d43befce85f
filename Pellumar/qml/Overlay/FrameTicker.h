#pragma once

#include <QAbstractAnimation>
#include <functional>

namespace pellumar::app {

// A clock that calls `tick` on every step of Qt's animation timer while it runs: the step every
// running animation of the thread takes, paced by the display where the render loop follows it.
// Drawing on it puts a painted item's new picture into the same window frame as whatever else
// moves, so a window never draws more often than its animations step. It runs until stopped.
class FrameTicker final : public QAbstractAnimation {
  Q_OBJECT

 public:
  explicit FrameTicker(std::function<void()> tick, QObject* parent = nullptr);

  int duration() const override { return -1; }

 protected:
  void updateCurrentTime(int currentTime) override;

 private:
  std::function<void()> tick_;
};

}  // namespace pellumar::app
