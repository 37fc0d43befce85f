#include "pulse/PulseCaptureConnection.h"

#include "pellumar/core/concurrency/QueueAssertion.h"
#include "pulse/PulseServerReach.h"

#include <atomic>

namespace pellumar::pulse_capture {

Expected<std::shared_ptr<Connection>, AudioCaptureError> Connection::connect(const QString& server) {
  static std::atomic<std::uint64_t> made{0};
  std::shared_ptr<Connection> connection(new Connection());
  connection->serial_ = ++made;
  connection->loop_ = pa_threaded_mainloop_new();
  if (!connection->loop_) {
    return unexpected(AudioCaptureError::soundSystemUnavailable());
  }
  pa_proplist* properties = pa_proplist_new();
  pa_proplist_sets(properties, PA_PROP_APPLICATION_NAME, "Pellumar");
  pa_proplist_sets(properties, PA_PROP_APPLICATION_ID, "com.pellumar.app");
  connection->context_ =
      pa_context_new_with_proplist(pa_threaded_mainloop_get_api(connection->loop_), "Pellumar", properties);
  pa_proplist_free(properties);
  if (!connection->context_) {
    return unexpected(AudioCaptureError::soundSystemUnavailable());
  }
  // The queue exists before the first notice can look for it (notices come on the loop's thread).
  connection->notices_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.microphones"));
  pa_context_set_state_callback(connection->context_, &Connection::onContextState, connection.get());
  const QByteArray serverName = server.toUtf8();
  Locked lock(*connection);
  // The callers are on the main thread (the launch, each microphone check) or the keeper's queue,
  // which must not be held by a server that has stopped answering either: the server's own
  // answers are not waited for here.
  if (pa_context_connect(connection->context_, server.isEmpty() ? nullptr : serverName.constData(),
                         PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0 ||
      pa_threaded_mainloop_start(connection->loop_) < 0 ||
      !platform::waitUntilServerReached(connection->loop_, connection->context_)) {
    return unexpected(AudioCaptureError::noSoundServer());
  }
  return connection;
}

Connection::~Connection() {
  if (loop_ && context_) {
    Locked lock(*this);
    closing_ = true;
    pa_context_set_subscribe_callback(context_, nullptr, nullptr);
    // Ends the server's operations at once: a notice still waiting for one of them (the server
    // has stopped answering) is woken by the state change and finds the context gone, so the
    // wait below is short even for a server that never answers again.
    pa_context_disconnect(context_);
  }
  // No notice is queued any more; let the queued ones finish before the context goes, while the
  // queue they check they run on is still there (reset() empties the pointer before it drains).
  if (notices_) notices_->runAndWait([] {});
  notices_.reset();
  if (loop_) {
    if (context_) {
      Locked lock(*this);
      pa_context_set_state_callback(context_, nullptr, nullptr);
    }
    pa_threaded_mainloop_stop(loop_);
    if (context_) pa_context_unref(context_);
    pa_threaded_mainloop_free(loop_);
  }
}

bool Connection::isReady() const { return pa_context_get_state(context_) == PA_CONTEXT_READY; }

bool Connection::isGood() const {
  Locked lock(*this);
  return PA_CONTEXT_IS_GOOD(pa_context_get_state(context_));
}

bool Connection::hasSettled() const {
  Locked lock(*this);
  const pa_context_state_t state = pa_context_get_state(context_);
  return state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state);
}

void Connection::waitUntilSettled() const {
  Locked lock(*this);
  for (;;) {
    const pa_context_state_t state = pa_context_get_state(context_);
    if (state == PA_CONTEXT_READY || !PA_CONTEXT_IS_GOOD(state)) return;
    // The state callback signals the loop at each change.
    pa_threaded_mainloop_wait(loop_);
  }
}

void Connection::wait(pa_operation* operation) const {
  if (!operation) return;
  while (pa_operation_get_state(operation) == PA_OPERATION_RUNNING) pa_threaded_mainloop_wait(loop_);
  pa_operation_unref(operation);
}

void Connection::setChangeHandler(std::function<void()> handler) {
  std::lock_guard lock(handlerMutex_);
  changeHandler_ = std::move(handler);
}

void Connection::postChangeNotice() {
  notices_->post([this] { deliverChangeNotice(); });
}

// On the loop's thread, or inside pa_context_connect on the caller's, with the lock held.
void Connection::onContextState(pa_context* context, void* self) {
  auto* connection = static_cast<Connection*>(self);
  pa_threaded_mainloop_signal(connection->loop_, 0);
  if (connection->closing_) return;
  const pa_context_state_t state = pa_context_get_state(context);
  if (state == PA_CONTEXT_READY) {
    connection->notices_->post([connection] {
      connection->subscribe();
      connection->deliverChangeNotice();
    });
  } else if (!PA_CONTEXT_IS_GOOD(state)) {
    connection->notices_->post([connection] { connection->deliverChangeNotice(); });
  }
}

void Connection::subscribe() {
  PELLUMAR_ASSERT_ON_QUEUE(*notices_);
  Locked lock(*this);
  if (!isReady()) return;
  pa_context_set_subscribe_callback(context_, &Connection::onSubscription, this);
  pa_operation* subscribed = pa_context_subscribe(
      context_, static_cast<pa_subscription_mask_t>(PA_SUBSCRIPTION_MASK_SOURCE | PA_SUBSCRIPTION_MASK_SERVER),
      [](pa_context*, int, void* loop) { pa_threaded_mainloop_signal(static_cast<pa_threaded_mainloop*>(loop), 0); }, loop_);
  wait(subscribed);
}

void Connection::onSubscription(pa_context*, pa_subscription_event_type_t type, uint32_t, void* self) {
  auto* connection = static_cast<Connection*>(self);
  PELLUMAR_ASSERT_ON_THREAD(pa_threaded_mainloop_in_thread(connection->loop_), "the PulseAudio loop's thread");
  const auto facility = type & PA_SUBSCRIPTION_EVENT_FACILITY_MASK;
  if (facility != PA_SUBSCRIPTION_EVENT_SOURCE && facility != PA_SUBSCRIPTION_EVENT_SERVER) return;
  if (!connection->notices_) return;
  connection->notices_->post([connection] { connection->deliverChangeNotice(); });
}

void Connection::deliverChangeNotice() {
  PELLUMAR_ASSERT_ON_QUEUE(*notices_);
  std::function<void()> handler;
  {
    std::lock_guard lock(handlerMutex_);
    handler = changeHandler_;
  }
  if (handler) handler();
}

}  // namespace pellumar::pulse_capture
