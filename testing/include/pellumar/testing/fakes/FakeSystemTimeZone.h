#pragma once

#include <mutex>

#include "pellumar/platform/time/SystemTimeZone.h"

namespace pellumar::platform {

// A time zone the test sets; change() moves the clock to another zone and tells the watcher.
class FakeSystemTimeZone final : public SystemTimeZone {
 public:
  explicit FakeSystemTimeZone(QTimeZone zone) : zone_(std::move(zone)) {}

  QTimeZone current() const override {
    std::lock_guard lock(mutex_);
    return zone_;
  }
  void onChange(std::function<void()> changed) override { changed_ = std::move(changed); }

  void change(QTimeZone zone) {
    {
      std::lock_guard lock(mutex_);
      zone_ = std::move(zone);
    }
    if (changed_) changed_();
  }

 private:
  mutable std::mutex mutex_;
  QTimeZone zone_;
  std::function<void()> changed_;
};

}  // namespace pellumar::platform
