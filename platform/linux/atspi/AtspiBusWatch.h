#pragma once

#include <atomic>
#include <chrono>
#include <memory>

namespace pellumar {
class SerialDispatchQueue;
}

namespace pellumar::platform::atspi {

// Whether the accessibility bus answers, for a thread that must not wait on it (the main thread):
// the session bus and the bus's launcher are other processes, and the first question may wait a
// second for an answer. The question is asked on a thread of the watch's own: once when the watch
// is made, and again when a caller finds the last answer older than `freshFor`. Until the first
// answer the bus counts as not answering.
class AtspiBusWatch {
 public:
  // Well under the settings' once-a-second watch: each of its ticks asks afresh, so that a bus that
  // stopped or started shows at the tick after the one that asked.
  static constexpr std::chrono::milliseconds freshFor{250};

  AtspiBusWatch();
  // Does not wait for the question under way: a thread that waits on it outlives the watch by
  // that long, and its answer goes nowhere.
  ~AtspiBusWatch();
  AtspiBusWatch(const AtspiBusWatch&) = delete;
  AtspiBusWatch& operator=(const AtspiBusWatch&) = delete;

  // The last answer, without waiting; asks again in the background when it is stale.
  bool lastAnswer();
  // Asks now on the calling thread, which may wait on the bus, and keeps the answer.
  bool askNow();

 private:
  struct State {
    std::atomic<bool> answers{false};
    std::atomic<bool> asking{false};
    // Steady-clock time of the last answer, in milliseconds; none yet: the lowest value.
    std::atomic<long long> answeredAt{0};
    std::atomic<bool> answered{false};
  };
  static void keep(State& state, bool answers);
  void askInBackground();

  std::shared_ptr<State> state_;
  std::shared_ptr<SerialDispatchQueue> queue_;
};

}  // namespace pellumar::platform::atspi
