#pragma once

#include <QQmlEngine>
#include <QQmlIncubationController>

namespace pellumar::app {

// Builds the window's pages only when told, a step at a time, in place of the window's own
// building a little each frame; the window's own is back when it ends.
class SteppedBuilding : public QQmlIncubationController {
 public:
  explicit SteppedBuilding(QQmlEngine* engine) : engine_(engine), frames_(engine->incubationController()) {
    engine_->setIncubationController(this);
  }
  ~SteppedBuilding() override { engine_->setIncubationController(frames_); }
  SteppedBuilding(const SteppedBuilding&) = delete;
  SteppedBuilding& operator=(const SteppedBuilding&) = delete;

  void step() { incubateFor(0); }
  // A millisecond's building, as a frame on a loaded machine has room for.
  void slice() { incubateFor(1); }
  // All that waits to be built, in one go, as in a page built at once.
  void whole() { incubateFor(60'000); }

 private:
  QQmlEngine* engine_;
  QQmlIncubationController* frames_;
};

}  // namespace pellumar::app
