#pragma once

#include <QObject>
#include <QSemaphore>
#include <QThread>
#include <functional>

namespace pellumar::platform {

// The one thread that hosts every event tap of the process, with its own event loop. Decisions
// made here go to the main thread by queued calls.
class EventTapThread final : public QThread {
 public:
  static constexpr const char* name = "com.pellumar.app.eventTaps";

  // The first call starts the thread and returns once its event loop runs.
  static EventTapThread& shared();

  // An object living on the thread, for socket notifiers and queued calls.
  QObject* context() const { return context_; }
  // Runs the block on the thread, after what it is doing now.
  void perform(std::function<void()> block);
  // Runs the block on the thread and waits for it (runs it at once when called on the thread).
  void performAndWait(const std::function<void()>& block);

 protected:
  void run() override;

 private:
  EventTapThread();
  QObject* context_ = nullptr;
  QSemaphore started_;
};

}  // namespace pellumar::platform
