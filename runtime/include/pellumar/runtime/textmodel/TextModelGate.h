#pragma once

#include <condition_variable>
#include <mutex>
#include <optional>
#include <stop_token>

namespace pellumar {

// Lets one text-model generation run at a time, for every role and every runner that shares the
// gate: two generations at once would each take the processors and the memory the other needs.
// Safe to share between threads.
class TextModelGate {
 public:
  // Holding one is the right to generate; it opens the gate again when it goes.
  class Pass {
   public:
    Pass(Pass&& other) noexcept : gate_(other.gate_) { other.gate_ = nullptr; }
    Pass& operator=(Pass&&) = delete;
    Pass(const Pass&) = delete;
    ~Pass();

   private:
    friend class TextModelGate;
    explicit Pass(TextModelGate& gate) : gate_(&gate) {}
    TextModelGate* gate_;
  };

  // Waits until no generation runs; none when `stop` is stopped first.
  std::optional<Pass> enter(std::stop_token stop);

 private:
  void leave();

  std::mutex mutex_;
  std::condition_variable_any opened_;
  bool taken_ = false;
};

}  // namespace pellumar
