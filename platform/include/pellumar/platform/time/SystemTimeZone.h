#pragma once

#include <QTimeZone>
#include <functional>
#include <memory>

namespace pellumar::platform {

// The time zone the user's clock is set to, read afresh on each call, and word when it may have
// changed. A running process's C library keeps the zone it read first, so whatever counts days
// asks here rather than trusting local time.
class SystemTimeZone {
 public:
  virtual ~SystemTimeZone() = default;

  // Any thread.
  virtual QTimeZone current() const = 0;
  // `changed` runs on the thread that made this object, once for each change seen.
  virtual void onChange(std::function<void()> changed) = 0;
};

// Watches /etc/localtime and the zone file that TZ named when the process started.
std::unique_ptr<SystemTimeZone> makeSystemTimeZone();

}  // namespace pellumar::platform
