#pragma once

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/platform/audio/AudioCapture.h"

#include <QString>
#include <functional>
#include <memory>
#include <mutex>
#include <pulse/pulseaudio.h>

namespace pellumar::pulse_capture {

// One libpulse context on a threaded main loop. Callers take the loop's lock with Locked while
// they touch the context; callbacks run on the loop's thread with the lock held.
class Connection {
 public:
  // Connects to `server` (the default server when empty) and waits until the context is ready.
  static Expected<std::shared_ptr<Connection>, AudioCaptureError> connect(const QString& server);
  ~Connection();

  pa_threaded_mainloop* loop() const { return loop_; }
  pa_context* context() const { return context_; }
  bool isReady() const;

  // Waits, with the lock held, until the operation is done (its callback signals the loop).
  void wait(pa_operation* operation) const;

  // Notices of source and server changes arrive on a queue of their own, off the loop's thread,
  // so a handler may query the server again.
  void setChangeHandler(std::function<void()> handler);

  class Locked {
   public:
    explicit Locked(const Connection& connection) : loop_(connection.loop_) { pa_threaded_mainloop_lock(loop_); }
    ~Locked() { pa_threaded_mainloop_unlock(loop_); }
    Locked(const Locked&) = delete;
    Locked& operator=(const Locked&) = delete;

   private:
    pa_threaded_mainloop* loop_;
  };

 private:
  Connection() = default;
  static void onContextState(pa_context* context, void* self);
  static void onSubscription(pa_context* context, pa_subscription_event_type_t type, uint32_t index, void* self);
  // Runs on notices_ only.
  void deliverChangeNotice();

  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::mutex handlerMutex_;
  std::function<void()> changeHandler_;
  std::unique_ptr<SerialDispatchQueue> notices_;
};

}  // namespace pellumar::pulse_capture
