#pragma once

#include "pellumar/core/base/Expected.h"
#include "pellumar/core/concurrency/SerialDispatchQueue.h"
#include "pellumar/platform/audio/AudioCapture.h"

#include <QString>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <pulse/pulseaudio.h>

namespace pellumar::pulse_capture {

// One libpulse context on a threaded main loop. Callers take the loop's lock with Locked while
// they touch the context; callbacks run on the loop's thread with the lock held.
class Connection {
 public:
  // Connects to `server` (the default server when empty) and waits only until the connection has
  // reached a server (the socket's connection, which the kernel makes, not the server's answer):
  // no server at all is said at once. The server's answers come on the loop's thread, and once
  // the context is ready (or has failed) a change notice says so.
  static Expected<std::shared_ptr<Connection>, AudioCaptureError> connect(const QString& server);
  ~Connection();

  pa_threaded_mainloop* loop() const { return loop_; }
  // Counts the connections of the process in the order they were made: a later connection's
  // answers are newer than an earlier one's.
  std::uint64_t serial() const { return serial_; }
  pa_context* context() const { return context_; }
  bool isReady() const;
  // Connecting or ready: not failed. Takes the loop's lock.
  bool isGood() const;
  // Ready, or failed for good: no answer of the server is still to come. Takes the loop's lock.
  bool hasSettled() const;

  // Off the main thread: waits until the context is ready or has failed. Takes the loop's lock.
  void waitUntilSettled() const;

  // Waits, with the lock held, until the operation is done (its callback signals the loop).
  void wait(pa_operation* operation) const;

  // Notices of source and server changes arrive on a queue of their own, off the loop's thread,
  // so a handler may query the server again.
  void setChangeHandler(std::function<void()> handler);
  // Queues a change notice, as if the server had told of one.
  void postChangeNotice();
  bool onNoticeQueue() const { return notices_->isCurrent(); }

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
  // Runs on notices_ only, once the context is ready: asks the server for its changes.
  void subscribe();

  std::uint64_t serial_ = 0;
  pa_threaded_mainloop* loop_ = nullptr;
  pa_context* context_ = nullptr;
  std::mutex handlerMutex_;
  std::function<void()> changeHandler_;
  std::unique_ptr<SerialDispatchQueue> notices_;
  // Set, under the loop's lock, once the connection is being let go of: no notice is queued after.
  bool closing_ = false;
};

}  // namespace pellumar::pulse_capture
