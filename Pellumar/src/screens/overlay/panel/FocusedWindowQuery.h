#pragma once

#include <QObject>
#include <QThread>
#include <functional>
#include <memory>
#include <optional>

#include "pellumar/platform/overlay/FocusedWindowProbe.h"

namespace pellumar::app {

// Asks for the desktop's focused window off the main thread; the answer comes back on the main
// thread, later. A probe that has not answered within `limitSeconds` answers none, and its late
// answer is dropped, so a hung window manager never stalls the overlay.
class FocusedWindowQuery {
 public:
  static constexpr double limitSeconds = 0.25;
  using Answer = std::function<void(std::optional<platform::FocusedWindow>)>;

  virtual ~FocusedWindowQuery() = default;
  virtual void query(Answer answer) = 0;
};

// The probe on a thread of its own ("com.pellumar.app.overlayFocus"), the limit on a main-thread timer.
class ThreadedFocusedWindowQuery final : public QObject, public FocusedWindowQuery {
 public:
  explicit ThreadedFocusedWindowQuery(std::unique_ptr<platform::FocusedWindowProbe> probe, QObject* parent = nullptr);
  ~ThreadedFocusedWindowQuery() override;

  void query(Answer answer) override;

 private:
  QThread thread_;
  // Lives on `thread_`, where the probe runs.
  QObject* worker_ = nullptr;
  std::shared_ptr<platform::FocusedWindowProbe> probe_;
};

}  // namespace pellumar::app
