#include "pulse/PulseConnectionKeeper.h"

#include "pellumar/core/concurrency/QueueAssertion.h"

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <utility>

namespace pellumar::pulse_capture {

namespace {

using Clock = std::chrono::steady_clock;

// While no server answers: the first retry soon after (a restart takes the server a moment), then
// less and less often, never less often than this, so that a server started much later is found.
constexpr std::chrono::milliseconds firstDelay{250};
constexpr std::chrono::milliseconds longestDelay{10'000};
// How soon after an attempt the main thread's asking brings the next one: the settings' list asks
// on every look, and each attempt starts a thread of libpulse's.
constexpr std::chrono::milliseconds mainThreadGap{250};

thread_local bool inNotice = false;

}  // namespace

// What the connections' notices and the keeper share. It holds no connection, so that a notice of
// a connection (whose handler holds the hub) never keeps a connection alive.
struct ConnectionKeeper::Hub {
  std::mutex mutex;
  std::condition_variable changed;
  bool stopping = false;
  // The connection held has failed, or there is none.
  bool wanted = false;
  // The main thread asked for a connection: the next attempt comes within mainThreadGap.
  bool hurried = false;
  // A connection has become ready since the back-off last grew: a later failure starts it afresh.
  bool reachedReady = false;
  // Callers off the main thread waiting for an attempt that started after they asked: the number
  // that asked, and the number whose attempt is over.
  std::uint64_t asked = 0;
  std::uint64_t answered = 0;
  Clock::time_point lastAttempt{};
  Clock::time_point nextAttempt{};

  std::mutex handlerMutex;
  NoticeHandler handler;

  // On `connection`'s notice queue, no lock held.
  void deliver(const Connection& connection) {
    if (connection.hasSettled()) {
      const bool ready = connection.isGood();
      std::lock_guard lock(mutex);
      (ready ? reachedReady : wanted) = true;
      changed.notify_all();
    }
    NoticeHandler told;
    {
      std::lock_guard lock(handlerMutex);
      told = handler;
    }
    if (!told) return;
    inNotice = true;
    told(connection);
    inNotice = false;
  }
};

ConnectionKeeper::ConnectionKeeper(QString server, std::shared_ptr<Connection> first)
    : server_(std::move(server)), hub_(std::make_shared<Hub>()), current_(std::move(first)) {
  if (current_) {
    current_->setChangeHandler([hub = hub_, connection = current_.get()] { hub->deliver(*connection); });
  } else {
    // The caller's attempt has just failed: the first retry comes after the first delay.
    hub_->wanted = true;
    hub_->lastAttempt = Clock::now();
    hub_->nextAttempt = hub_->lastAttempt + firstDelay;
  }
  queue_ = std::make_unique<SerialDispatchQueue>(QStringLiteral("com.pellumar.app.soundServer"));
  queue_->post([this] { keepConnected(); });
}

ConnectionKeeper::~ConnectionKeeper() {
  {
    std::lock_guard lock(hub_->mutex);
    hub_->stopping = true;
    hub_->changed.notify_all();
  }
  // keepConnected() returns at once (an attempt under way is a socket's connection, not a wait for
  // the server), and the queue ends with it.
  queue_.reset();
  std::shared_ptr<Connection> last;
  {
    std::lock_guard lock(hub_->mutex);
    last = std::move(current_);
  }
  if (last) last->setChangeHandler(nullptr);
}

bool ConnectionKeeper::holdsGoodConnection() const { return current_ && current_->isGood(); }

std::shared_ptr<Connection> ConnectionKeeper::connection() {
  std::unique_lock lock(hub_->mutex);
  if (holdsGoodConnection()) return current_;
  hub_->wanted = true;
  if (detail::onMainThread()) {
    hub_->hurried = true;
    hub_->changed.notify_all();
    return nullptr;
  }
  const std::uint64_t ticket = ++hub_->asked;
  hub_->changed.notify_all();
  hub_->changed.wait(lock, [&] { return hub_->stopping || hub_->answered >= ticket; });
  return holdsGoodConnection() ? current_ : nullptr;
}

std::uint64_t ConnectionKeeper::usableSerial() {
  std::lock_guard lock(hub_->mutex);
  if (holdsGoodConnection()) return current_->serial();
  hub_->wanted = hub_->hurried = true;
  hub_->changed.notify_all();
  return 0;
}

void ConnectionKeeper::setNoticeHandler(NoticeHandler handler) {
  const bool told = static_cast<bool>(handler);
  {
    std::lock_guard lock(hub_->handlerMutex);
    hub_->handler = std::move(handler);
  }
  // The connection may have become ready (or failed) before the handler was there to hear it.
  std::lock_guard lock(hub_->mutex);
  if (told && current_) current_->postChangeNotice();
}

bool ConnectionKeeper::deliveringNotice() { return inNotice; }

void ConnectionKeeper::keepConnected() {
  PELLUMAR_ASSERT_ON_QUEUE(*queue_);
  Hub& hub = *hub_;
  std::chrono::milliseconds delay = firstDelay;
  std::unique_lock lock(hub.mutex);
  for (;;) {
    hub.changed.wait(lock, [&] { return hub.stopping || hub.wanted || hub.hurried || hub.asked > hub.answered; });
    if (hub.stopping) return;
    if (hub.reachedReady) {
      delay = firstDelay;
      hub.reachedReady = false;
    }
    if (holdsGoodConnection()) {
      // A failure notice of a connection already replaced, or a caller that asked meanwhile.
      hub.wanted = hub.hurried = false;
      hub.answered = hub.asked;
      hub.changed.notify_all();
      continue;
    }
    const Clock::time_point now = Clock::now();
    const Clock::time_point due = hub.asked > hub.answered ? now
                                  : hub.hurried ? std::min(hub.nextAttempt, hub.lastAttempt + mainThreadGap)
                                                : hub.nextAttempt;
    if (now < due) {
      // Woken early by a caller's asking or the keeper's end; either way the loop looks again.
      hub.changed.wait_until(lock, due);
      continue;
    }
    const std::uint64_t serving = hub.asked;
    hub.lastAttempt = now;
    hub.hurried = false;
    lock.unlock();
    std::shared_ptr<Connection> fresh;
    if (auto made = Connection::connect(server_)) {
      fresh = std::move(*made);
      fresh->setChangeHandler([hub = hub_, connection = fresh.get()] { hub->deliver(*connection); });
      // It may have become ready before its handler was there to hear it.
      fresh->postChangeNotice();
    }
    std::shared_ptr<Connection> old;
    lock.lock();
    if (fresh) {
      old = std::exchange(current_, std::move(fresh));
      hub.wanted = false;
    }
    // Also after a connection was made: a server that takes the socket and then fails every
    // sign-in is not asked again at once.
    hub.nextAttempt = Clock::now() + delay;
    delay = std::min(delay * 2, longestDelay);
    hub.answered = std::max(hub.answered, serving);
    hub.changed.notify_all();
    if (old) {
      // The old connection ends here, on this queue (or later with the recording that holds it),
      // never under the hub's lock that its notices take.
      lock.unlock();
      old.reset();
      lock.lock();
    }
  }
}

}  // namespace pellumar::pulse_capture
