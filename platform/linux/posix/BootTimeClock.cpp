/*
 * Tells time and sleeps on CLOCK_BOOTTIME, which keeps counting while the machine is suspended. A
 * sleep polls two descriptors at once, a timer for the deadline and an eventfd that the stop
 * callback writes to, so cancellation ends it without periodic checks. If either can't be set up,
 * the sleep runs on a condition variable instead.
 */
#include "pellumar/platform/time/BootTimeClock.h"

#include <poll.h>
#include <sys/eventfd.h>
#include <sys/timerfd.h>
#include <time.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <mutex>

namespace pellumar::platform {

namespace {

// Closes a descriptor when the sleep ends.
struct Descriptor {
  int fd = -1;
  ~Descriptor() {
    if (fd >= 0) ::close(fd);
  }
};

// Without timerfd the sleep falls back to the monotonic clock, which pauses during a suspend.
bool sleepOnMonotonicClock(double seconds, std::stop_token cancellation) {
  std::mutex mutex;
  std::condition_variable_any wake;
  std::unique_lock guard(mutex);
  const auto duration = std::chrono::duration<double>(seconds);
  // The predicate is always false, so a spurious wakeup goes back to waiting; only the timeout or
  // a stop request ends the wait, and the stop check tells them apart.
  return !wake.wait_for(guard, cancellation, std::chrono::duration_cast<std::chrono::nanoseconds>(duration),
                        [] { return false; }) &&
         !cancellation.stop_requested();
}

}  // namespace

std::int64_t BootTimeClock::nowNanoseconds() const {
  timespec now{};
  ::clock_gettime(CLOCK_BOOTTIME, &now);
  return static_cast<std::int64_t>(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

bool BootTimeClock::sleepFor(double seconds, std::stop_token cancellation) const {
  if (cancellation.stop_requested()) return false;
  // Written as a negation so that NaN, like zero and negative values, returns at once.
  if (!(seconds > 0)) return true;
  // About thirty years: longer sleeps would overflow the timer and are never meant.
  constexpr double longest = 1e9;
  if (!(seconds < longest)) seconds = longest;

  Descriptor timer{::timerfd_create(CLOCK_BOOTTIME, TFD_CLOEXEC)};
  Descriptor wake{::eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)};
  if (timer.fd < 0 || wake.fd < 0) return sleepOnMonotonicClock(seconds, cancellation);

  double whole = 0;
  // 2.5 seconds splits into 2 whole seconds and 500'000'000 nanoseconds.
  const double fraction = std::modf(seconds, &whole);
  itimerspec spec{};
  spec.it_value.tv_sec = static_cast<time_t>(whole);
  spec.it_value.tv_nsec = static_cast<long>(fraction * 1e9);
  if (spec.it_value.tv_sec == 0 && spec.it_value.tv_nsec == 0) spec.it_value.tv_nsec = 1;  // zero would disarm
  if (::timerfd_settime(timer.fd, 0, &spec, nullptr) != 0) return sleepOnMonotonicClock(seconds, cancellation);

  // Runs at once if the stop came before this line, so no request is lost. Being declared after
  // the descriptors it is destroyed first, waiting for a callback running on another thread, so
  // the write never meets a closed descriptor.
  std::stop_callback onCancel(cancellation, [fd = wake.fd] {
    const std::uint64_t one = 1;
    [[maybe_unused]] const auto written = ::write(fd, &one, sizeof one);
  });

  pollfd fds[2] = {{timer.fd, POLLIN, 0}, {wake.fd, POLLIN, 0}};
  for (;;) {
    if (cancellation.stop_requested()) return false;
    const int ready = ::poll(fds, 2, -1);
    if (ready < 0) {
      // The timer keeps running through a signal, so polling again doesn't lengthen the sleep.
      if (errno == EINTR) continue;
      return false;
    }
    // Checked before the timer: when both are ready, cancellation wins.
    if (fds[1].revents != 0) return false;
    if (fds[0].revents != 0) return !cancellation.stop_requested();
  }
}

}  // namespace pellumar::platform
