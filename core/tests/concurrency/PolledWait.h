#pragma once

#include <chrono>
#include <functional>
#include <thread>

namespace pellumar {

// Asks the condition every few milliseconds until it holds or the limit has passed; answers whether
// it held. The limit is generous: the wait ends as soon as the condition holds, and a busy machine
// must not turn a slow success into a failure.
inline bool waitFor(const std::function<bool()>& condition,
                    std::chrono::milliseconds limit = std::chrono::milliseconds(30'000)) {
  using Clock = std::chrono::steady_clock;
  const auto end = Clock::now() + limit;
  while (Clock::now() < end) {
    if (condition()) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
  return condition();
}

}  // namespace pellumar
