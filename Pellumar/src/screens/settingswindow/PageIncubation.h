#pragma once

#include <QObject>
#include <QQmlIncubationController>
#include <QTimer>
#include <chrono>

namespace pellumar::app {

// Builds what the settings window's QML makes asynchronously (a clicked section's page, the lists
// a page fills after it shows) in short turns of the main loop, one after the other. The window's
// own controller builds for 10 ms and then rests 5 ms; an object that runs over its 10 ms turned
// that into gaps of 12 to 16 ms in the main thread's ticks, about a frame each. Short turns keep
// each gap well under a frame, and turns that follow each other at once still finish the page
// as soon as before. Main thread only.
class PageIncubation final : public QObject, public QQmlIncubationController {
 public:
  static constexpr std::chrono::milliseconds defaultTurn{4};

  explicit PageIncubation(std::chrono::milliseconds turn = defaultTurn, QObject* parent = nullptr);

  std::chrono::milliseconds turn() const { return turn_; }
  // The turns taken so far, each one pass of the main loop.
  int turnsTaken() const { return turnsTaken_; }

 protected:
  void incubatingObjectCountChanged(int count) override;

 private:
  void takeTurn();

  std::chrono::milliseconds turn_;
  QTimer next_;
  int turnsTaken_ = 0;
};

}  // namespace pellumar::app
